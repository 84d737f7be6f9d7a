#pragma once

// The one calling convention of the engine's bindings: texts cross exactly, as UTF-16
// code units. The way in for long texts: the wrapper writes the string's units straight
// into inputBuffer() and passes their count, and the engine reads them where they lie
// (take); short ones (titles, keywords) go as plain string arguments. The way out:
// every text result stays in one slot and the call returns a view of its UTF-16 bytes
// (give), which the wrapper decodes with TextDecoder, or unit by unit when
// lastResultWasIllFormed(). Both views are valid until the next call. Lists and
// records cross as JSON text. Every binding file uses these; bindings.cpp registers
// inputBuffer and lastResultWasIllFormed once for all.
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quillora/text/utf.hpp"

namespace quillora::wasm {

struct Slot {
  std::u16string units;
  bool ill_formed = false;
};

inline Slot& slot() {
  static Slot value;
  return value;
}

inline std::u16string& input() {
  static std::u16string units;
  return units;
}

// Keeps the result and hands out a view of its bytes.
inline emscripten::val give(std::u16string result) {
  Slot& kept = slot();
  kept.ill_formed = !text::is_well_formed(result);
  kept.units = std::move(result);
  return emscripten::val(
      emscripten::typed_memory_view(kept.units.size() * 2, reinterpret_cast<const unsigned char*>(kept.units.data())));
}

inline bool last_result_was_ill_formed() { return slot().ill_formed; }

inline emscripten::val input_buffer(std::size_t units) {
  input().resize(units);
  return emscripten::val(emscripten::typed_memory_view(units, reinterpret_cast<std::uint16_t*>(input().data())));
}

// The first `used` units the wrapper wrote into the input buffer.
inline std::u16string_view take(std::size_t used) { return std::u16string_view(input()).substr(0, used); }

}  // namespace quillora::wasm
