// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz).
#include "fuzz_input.hpp"
#include "quillora/answers/channels.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  (void)quillora::answers::extract_json_block(input);
  return 0;
}
