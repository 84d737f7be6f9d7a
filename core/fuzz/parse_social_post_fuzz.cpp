// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz).
#include "edge/records.hpp"
#include "fuzz_input.hpp"
#include "quillora/answers/channels.hpp"
#include "quillora/json/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  const std::u16string record = quillora::edge::social_post_to_json(quillora::answers::parse_social_post(input));
  // The record is always valid JSON.
  if (!quillora::json::Document::parse(record)) __builtin_trap();
  return 0;
}
