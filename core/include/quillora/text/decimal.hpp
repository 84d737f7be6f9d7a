#pragma once

#include <cstdint>
#include <string>

namespace quillora::text {

// Appends the decimal digits of a whole number, as JavaScript's String(n) writes it.
inline void append_decimal(std::u16string& out, std::uint64_t value) {
  char16_t digits[20];
  std::size_t at = sizeof digits / sizeof digits[0];
  do {
    digits[--at] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value > 0);
  out.append(digits + at, sizeof digits / sizeof digits[0] - at);
}

inline std::u16string decimal(std::uint64_t value) {
  std::u16string out;
  append_decimal(out, value);
  return out;
}

}  // namespace quillora::text
