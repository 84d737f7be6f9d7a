// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz).
#include "edge/records.hpp"
#include "fuzz_input.hpp"
#include "quillora/answers/outline.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  const auto outline = quillora::answers::parse_outline_response(input);
  (void)quillora::edge::outline_to_json(outline);
  (void)quillora::answers::repair_truncated_json(input);
  return 0;
}
