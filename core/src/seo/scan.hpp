#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
};
ContentScan scan_content(std::u16string_view content);

}  // namespace quillora::seo
