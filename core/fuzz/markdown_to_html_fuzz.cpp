// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz).
#include "fuzz_input.hpp"
#include "quillora/markdown/convert.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  const std::u16string html = quillora::markdown::markdown_to_html(input);
  if (html.empty()) __builtin_trap();  // at least "<p></p>"
  (void)quillora::markdown::html_to_markdown(html);
  return 0;
}
