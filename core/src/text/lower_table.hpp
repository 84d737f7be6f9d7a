#pragma once

#include <cstdint>

// The generated lower-case table (lower_table.inc) for the few files that look units
// up directly in their inner loops.
namespace quillora::text::table {

struct SupplementaryMapping {
  std::uint32_t from;
  std::uint32_t to;
};
struct SpecialMapping {
  std::uint16_t from;
  std::uint8_t length;
  std::uint16_t units[3];
};
struct CodePointRange {
  std::uint32_t first;
  std::uint32_t last;
};

#include "lower_table.inc"

// The simple lower case of a BMP unit, or the unit itself when its mapping is longer
// (İ); unpaired surrogates map to themselves.
inline char16_t lower_bmp(char16_t unit) {
  const std::int32_t delta = kBmpDeltas[kBmpStage1[unit >> 8]][unit & 0xFF];
  return delta == kSpecialMarker ? unit : static_cast<char16_t>(static_cast<std::int32_t>(unit) + delta);
}

}  // namespace quillora::text::table
