// libFuzzer harness: wherever the one-walk conversion accepts an input, it gives what
// the general passes give (a differential oracle), besides no crash and no report.
#include "fuzz_input.hpp"
#include "quillora/markdown/detail.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  const auto simple = quillora::markdown::detail::html_to_markdown_simple(input);
  if (simple && *simple != quillora::markdown::detail::html_to_markdown_general(input)) __builtin_trap();
  return 0;
}
