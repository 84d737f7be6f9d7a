// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz).
#include "fuzz_input.hpp"
#include "quillora/markdown/convert.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  (void)quillora::markdown::html_to_markdown(input);
  (void)quillora::markdown::inline_html_to_markdown(input);
  return 0;
}
