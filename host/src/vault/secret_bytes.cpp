/*
 * Overwrites memory with volatile zero stores, then fences so the compiler cannot move them past
 * what follows; size zero writes nothing.
 */
#include "vault/secret_bytes.hpp"

#include <atomic>

namespace quillora::host {

void wipe_bytes(void* memory, std::size_t size) noexcept {
  auto* bytes = static_cast<volatile unsigned char*>(memory);
  for (std::size_t index = 0; index < size; ++index) bytes[index] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace quillora::host
