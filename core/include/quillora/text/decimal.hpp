#pragma once

#include <cstdint>
#include <string>

namespace quillora::text {

// Appends the decimal digits of a whole number, as JavaScript's String(n) writes it.
// Written straight into `out`, last digit first: the form with a local digit buffer lost
// its zeros in the WebAssembly build (-O3, link-time optimisation).
inline void append_decimal(std::u16string& out, std::uint64_t value) {
  std::size_t count = 1;
  for (std::uint64_t rest = value / 10; rest > 0; rest /= 10) ++count;
  std::size_t at = out.size() + count;
  out.resize(at);
  do {
    out[--at] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value > 0);
}

inline std::u16string decimal(std::uint64_t value) {
  std::u16string out;
  append_decimal(out, value);
  return out;
}

}  // namespace quillora::text
