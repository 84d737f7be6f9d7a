// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz); the
// score's links advice, read on the way of its one pass, is link_advice's.
#include "fuzz_input.hpp"
#include "quillora/seo/links.hpp"
#include "quillora/seo/score.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  const std::u16string keyword = input.substr(0, input.size() / 8);
  const auto result = quillora::seo::score_article({input, input, keyword, {input.substr(0, 4)}, input, u"a.vn"});
  if (result.advice != quillora::seo::link_advice(input, keyword, u"a.vn")) __builtin_trap();
  return 0;
}
