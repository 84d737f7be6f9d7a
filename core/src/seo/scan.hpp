#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/seo/score.hpp"

namespace quillora::seo {

// What the scorer needs of stripMarkdown(content): its lower case, its word count and
// its first 100 words joined by single spaces, lower-cased. Usually one pass that never
// builds the stripped text, links and image lines included; content with "Σ" (whose
// lower case depends on its neighbours in the stripped text), "İ" (two units in lower
// case) or a line break inside a link takes the separate steps.
struct ContentScan {
  std::u16string lower;
  std::size_t words = 0;
  std::u16string opening_lower;
  bool without_brackets = false;  // no "[" at all, so no link and no image
  // What the one pass read on the way: each link's target and each image line's
  // alternative text, as the inline reader and the line reader read them. Only when
  // `links_read`: a bracket that makes no link, or a link the readers might read
  // otherwise, leaves it false.
  bool links_read = false;
  std::vector<std::u16string_view> link_targets;
  std::vector<std::u16string_view> image_alts;
};
ContentScan scan_content(std::u16string_view content);

KeywordAnalysis analyze_scan(const ContentScan& scan, std::u16string_view focus_keyword,
                             const std::vector<std::u16string>& lsi_keywords);

// link_advice (links.hpp), from what the scan read where it can.
std::vector<SeoAdvice> link_advice_of(std::u16string_view content, const ContentScan* scan,
                                      std::u16string_view focus_keyword, std::u16string_view site_address);

}  // namespace quillora::seo
