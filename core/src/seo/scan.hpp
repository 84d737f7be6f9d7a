#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/seo/score.hpp"

namespace quillora::seo {

// What the scorer needs of stripMarkdown(content): its lower case, its word count and
// its first 100 words joined by single spaces, lower-cased. Usually one pass that never
// builds the stripped text, links, image lines and opaque blocks' lines included;
// content with "Σ" (whose lower case depends on its neighbours in the stripped text),
// "İ" (two units in lower case) or a line break inside a link takes the separate steps.
struct ContentScan {
  std::u16string lower;
  std::size_t words = 0;
  std::u16string opening_lower;
  bool without_brackets = false;  // no "[" at all, so no link and no image
  bool without_opaque = false;    // no opaque block's line (known only to the one pass)
  // The image lines, as the block reader reads them: [start, end) up to the line feed.
  // Only when `images_read` (the one pass; the separate steps read none).
  bool images_read = false;
  struct ImageLine {
    std::size_t start = 0, end = 0;
    std::u16string_view alt;
  };
  std::vector<ImageLine> images;
};
ContentScan scan_content(std::u16string_view content);

KeywordAnalysis analyze_scan(const ContentScan& scan, std::u16string_view focus_keyword,
                             const std::vector<std::u16string>& lsi_keywords);

// link_advice (links.hpp), from what the scan read where it can.
std::vector<SeoAdvice> link_advice_of(std::u16string_view content, const ContentScan* scan,
                                      std::u16string_view focus_keyword, std::u16string_view site_address);

}  // namespace quillora::seo
