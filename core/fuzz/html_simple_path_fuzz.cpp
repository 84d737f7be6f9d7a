// libFuzzer harness: wherever the one-walk conversion accepts an input, it gives what
// the general passes give (a differential oracle), and wherever both halves of the
// input have their block Markdown, the halves' joined and trimmed is the whole's;
// besides no crash and no report.
#include "fuzz_input.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/detail.hpp"
#include "quillora/text/space.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  const auto simple = quillora::markdown::detail::html_to_markdown_simple(input);
  if (simple && *simple != quillora::markdown::detail::html_to_markdown_general(input)) __builtin_trap();

  const std::u16string_view view(input);
  const std::size_t split = size > 1 ? data[size - 1] % (input.size() + 1) : 0;
  const auto first = quillora::markdown::block_html_to_markdown(view.substr(0, split));
  const auto second = quillora::markdown::block_html_to_markdown(view.substr(split));
  if (first && second && quillora::text::trim(*first + *second) != quillora::markdown::html_to_markdown(input)) {
    __builtin_trap();
  }
  return 0;
}
