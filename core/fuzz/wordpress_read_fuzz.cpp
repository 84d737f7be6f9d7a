// libFuzzer harness: any text read as a post gives its markup back byte for byte when
// written over itself, and the Markdown the block writer makes of the article reads back
// as the same article: read, write and read again is stable.
#include "fuzz_input.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/wordpress/blocks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillora;
  const std::u16string input = fuzz_text(data, size);
  const std::u16string markdown = wordpress::wordpress_to_markdown(input);
  if (wordpress::to_wordpress_blocks(markdown, {}, input) != input) __builtin_trap();
  const std::u16string written = wordpress::to_wordpress_blocks(markdown);
  const std::u16string again = wordpress::wordpress_to_markdown(written);
  if (wordpress::to_wordpress_blocks(again) != written) __builtin_trap();
  if (wordpress::to_wordpress_blocks(again, {}, written) != written) __builtin_trap();
  (void)markdown::markdown_to_html(markdown);
  return 0;
}
