#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/seo/score.hpp"

namespace quillora::seo {

// What the scorer needs of stripMarkdown(content): its lower case, its word count and
// its first 100 words joined by single spaces, lower-cased. Usually one pass that never
// builds the stripped text; content with links, "Σ" (whose lower case depends on its
// neighbours in the stripped text) or "İ" (two units in lower case) takes the separate
// steps.
struct ContentScan {
  std::u16string lower;
  std::size_t words = 0;
  std::u16string opening_lower;
  bool without_brackets = false;  // the one pass read it: no "[", so no link and no image
};
ContentScan scan_content(std::u16string_view content);

KeywordAnalysis analyze_scan(const ContentScan& scan, std::u16string_view focus_keyword,
                             const std::vector<std::u16string>& lsi_keywords);

// link_advice (links.hpp), told whether the content may hold a "[" at all.
std::vector<SeoAdvice> link_advice_of(std::u16string_view content, bool may_have_brackets,
                                      std::u16string_view focus_keyword, std::u16string_view site_address);

}  // namespace quillora::seo
