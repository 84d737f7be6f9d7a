#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "quillora/text/utf.hpp"

// The first byte picks how the rest becomes text: as UTF-8 (the common case, invalid
// sequences included) or as raw UTF-16 code units, which reaches unpaired surrogates.
inline std::u16string fuzz_text(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  const std::uint8_t* rest = data + 1;
  const std::size_t length = size - 1;
  if (data[0] & 1) {
    std::u16string units(length / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(rest[2 * i] | (rest[2 * i + 1] << 8));
    }
    return units;
  }
  return quillora::text::utf8_to_utf16(std::string(reinterpret_cast<const char*>(rest), length));
}
