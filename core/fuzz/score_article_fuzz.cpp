// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz).
#include "fuzz_input.hpp"
#include "quillora/seo/score.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  quillora::seo::score_article({input, input, input.substr(0, input.size() / 8), {input.substr(0, 4)}, input});
  return 0;
}
