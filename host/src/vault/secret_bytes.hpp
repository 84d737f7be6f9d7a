#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quillora::host {

// Overwrites `size` bytes with zeros through volatile stores, so the compiler
// cannot drop the writes as dead before the memory is released.
void wipe_bytes(void* memory, std::size_t size) noexcept;

// An allocator that zeroes every block before handing it back, so neither the
// final buffer nor the ones left behind by growth keep a secret.
template <typename T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) { return std::allocator<T>{}.allocate(count); }
  void deallocate(T* memory, std::size_t count) noexcept {
    wipe_bytes(memory, count * sizeof(T));
    std::allocator<T>{}.deallocate(memory, count);
  }
  template <typename U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

using SecretText = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

// Serialised secrets: the keychain item's data and the JSON texts written to
// it. Short texts live inside the string object itself, so the destructor
// clears that too.
struct SecretBytes {
  SecretText text;

  SecretBytes() = default;
  explicit SecretBytes(std::string_view bytes) : text(bytes) {}
  SecretBytes(SecretBytes&&) noexcept = default;
  SecretBytes& operator=(SecretBytes&&) noexcept = default;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() { wipe(); }

  void wipe() noexcept {
    text.resize(text.capacity());
    wipe_bytes(text.data(), text.size());
    text.clear();
  }
  std::string_view view() const noexcept { return {text.data(), text.size()}; }
};

}  // namespace quillora::host
