#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillora::seo {

// stripMarkdown of the content, its lower case and its word count. Usually one pass;
// content with links, "Σ" (whose lower case depends on its neighbours in the stripped
// text) or "İ" (two units in lower case) takes the three separate steps.
struct ContentScan {
  std::u16string stripped;
  std::u16string lower;
  std::size_t words = 0;
};
ContentScan scan_content(std::u16string_view content);

}  // namespace quillora::seo
