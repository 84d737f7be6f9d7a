// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz); the
// score's links advice, read on the way of its one pass, is link_advice's on the
// composed text; and the text decomposed (NFD) scores the same.
#include "fuzz_input.hpp"
#include "quillora/seo/links.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/normalize.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillora::text::to_nfc;
  using quillora::text::to_nfd;
  const std::u16string input = fuzz_text(data, size);
  const std::u16string keyword = input.substr(0, input.size() / 8);
  const auto result = quillora::seo::score_article({input, input, keyword, {input.substr(0, 4)}, input, u"a.vn"});
  if (result.advice != quillora::seo::link_advice(to_nfc(input), to_nfc(keyword), u"a.vn")) __builtin_trap();
  // Decomposing the same cut keeps the keyword and the LSI cut canonically equal.
  const std::u16string lsi = input.substr(0, 4);
  const auto decomposed = quillora::seo::score_article(
      {to_nfd(input), to_nfd(input), to_nfd(keyword), {to_nfd(lsi)}, to_nfd(input), u"a.vn"});
  if (decomposed.total_score != result.total_score || decomposed.advice != result.advice) __builtin_trap();
  for (std::size_t i = 0; i < result.checklist.size(); ++i) {
    if (decomposed.checklist[i].points != result.checklist[i].points ||
        decomposed.checklist[i].feedback != result.checklist[i].feedback)
      __builtin_trap();
  }
  return 0;
}
