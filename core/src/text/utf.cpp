#include "quillora/text/utf.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace quillora::text {

namespace {

// The WHATWG decoder's slow path for one sequence that is not a well-formed 1-, 2- or
// 3-byte form: bounds of the second byte rule out overlong forms and surrogates, and a
// failed byte ends the maximal subpart, which becomes one U+FFFD. Returns the bytes used.
std::size_t decode_rare(const unsigned char* bytes, std::size_t size, char16_t*& out, bool& replaced) {
  const unsigned char lead = bytes[0];
  std::size_t needed = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    cp = lead & 0x07u;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    *out++ = u'\uFFFD';
    replaced = true;
    return 1;
  }
  std::size_t j = 1;
  for (std::size_t k = 0; k < needed; ++k, ++j) {
    if (j >= size || bytes[j] < lower || bytes[j] > upper) {
      *out++ = u'\uFFFD';
      replaced = true;
      return j;
    }
    cp = (cp << 6) | (bytes[j] & 0x3Fu);
    lower = 0x80;
    upper = 0xBF;
  }
  if (cp < 0x10000) {
    *out++ = static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
  return j;
}

#if defined(__wasm_simd128__)
// For each 8-bit mask of 16-bit lanes to keep, the byte indices that move them to the front.
struct KeepShuffles {
  std::uint8_t indices[256][16] = {};
  constexpr KeepShuffles() {
    for (int mask = 0; mask < 256; ++mask) {
      int at = 0;
      for (int lane = 0; lane < 8; ++lane) {
        if (mask & (1 << lane)) {
          indices[mask][2 * at] = static_cast<std::uint8_t>(2 * lane);
          indices[mask][2 * at + 1] = static_cast<std::uint8_t>(2 * lane + 1);
          ++at;
        }
      }
    }
  }
};
constexpr KeepShuffles kKeep;

// The code unit of the character that starts in each of eight lanes (x0 its first byte,
// x1 and x2 the next two), kept only where a character starts; returns the units written.
int put_starts(v128_t x0, v128_t x1, v128_t x2, std::uint32_t starts, char16_t* out) {
  const v128_t six = wasm_i16x8_splat(0x3F);
  const v128_t middle = wasm_i16x8_shl(wasm_v128_and(x1, six), 6);
  const v128_t two = wasm_v128_or(wasm_i16x8_shl(wasm_v128_and(x0, wasm_i16x8_splat(0x1F)), 6), wasm_v128_and(x1, six));
  const v128_t three = wasm_v128_or(wasm_v128_or(wasm_i16x8_shl(x0, 12), middle), wasm_v128_and(x2, six));
  const v128_t units =
      wasm_v128_bitselect(x0, wasm_v128_bitselect(three, two, wasm_i16x8_ge(x0, wasm_i16x8_splat(0xE0))),
                          wasm_i16x8_lt(x0, wasm_i16x8_splat(0x80)));
  wasm_v128_store(out, wasm_i8x16_swizzle(units, wasm_v128_load(kKeep.indices[starts])));
  return __builtin_popcount(starts);
}

// Sixteen bytes a step while they hold only ASCII and well-formed two- and three-byte
// characters (all Vietnamese letters): each byte is classified at once, the structure
// checked on bit masks, and the units of the characters that start in the block moved
// together. Stops before a block it cannot take, or 18 bytes from the end (a character
// starting in the block may use two more), always at a character boundary; returns the
// bytes used.
std::size_t decode_blocks(const unsigned char* bytes, std::size_t size, char16_t*& out, bool& replaced) {
  std::size_t i = 0;
  // Continuation bytes at this block's first two positions that belong to characters
  // the block before wrote: 0, 1 (the first) or 3 (both).
  std::uint32_t carry = 0;
  auto is_continuation = [](v128_t x) {
    return wasm_i8x16_eq(wasm_v128_and(x, wasm_i8x16_splat(static_cast<std::int8_t>(0xC0))),
                         wasm_i8x16_splat(static_cast<std::int8_t>(0x80)));
  };
  auto byte = [](int value) { return wasm_u8x16_splat(static_cast<std::uint8_t>(value)); };
  while (i + 18 <= size) {
    const v128_t b0 = wasm_v128_load(bytes + i);
    const std::uint32_t high = wasm_i8x16_bitmask(b0);
    if (high == 0 && carry == 0) {
      wasm_v128_store(out, wasm_u16x8_extend_low_u8x16(b0));
      wasm_v128_store(out + 8, wasm_u16x8_extend_high_u8x16(b0));
      out += 16;
      i += 16;
      continue;
    }
    const v128_t b1 = wasm_v128_load(bytes + i + 1);
    const v128_t b2 = wasm_v128_load(bytes + i + 2);
    const std::uint32_t cont = wasm_i8x16_bitmask(is_continuation(b0));
    const std::uint32_t next_cont = wasm_i8x16_bitmask(is_continuation(b1));
    const std::uint32_t after_cont = wasm_i8x16_bitmask(is_continuation(b2));
    const std::uint32_t two =
        wasm_i8x16_bitmask(wasm_v128_and(wasm_u8x16_ge(b0, byte(0xC2)), wasm_u8x16_le(b0, byte(0xDF))));
    const std::uint32_t three =
        wasm_i8x16_bitmask(wasm_v128_and(wasm_u8x16_ge(b0, byte(0xE0)), wasm_u8x16_le(b0, byte(0xEF))));
    const std::uint32_t leads = two | three;
    const std::uint32_t expected = (leads << 1) | (three << 2) | carry;
    bool well_formed = ((~high | cont | leads) & 0xFFFF) == 0xFFFF && (leads & ~next_cont) == 0 &&
                       (three & ~after_cont) == 0 && (expected & 0xFFFF) == cont;
    // After E0 the second byte is at least A0, after ED at most 9F (no overlong forms,
    // no surrogates). Both leads are rare, so the exact test waits for one.
    const v128_t e0 = wasm_i8x16_eq(b0, byte(0xE0)), ed = wasm_i8x16_eq(b0, byte(0xED));
    if (wasm_v128_any_true(wasm_v128_or(e0, ed))) {
      well_formed &= !wasm_v128_any_true(wasm_v128_or(wasm_v128_and(e0, wasm_u8x16_lt(b1, byte(0xA0))),
                                                      wasm_v128_and(ed, wasm_u8x16_gt(b1, byte(0x9F)))));
    }
    if (!well_formed) break;
    // U+FFFD is EF BF BD; EF is a rare lead too.
    const v128_t ef = wasm_i8x16_eq(b0, byte(0xEF));
    if (wasm_v128_any_true(ef)) {
      replaced |= wasm_v128_any_true(
          wasm_v128_and(ef, wasm_v128_and(wasm_i8x16_eq(b1, byte(0xBF)), wasm_i8x16_eq(b2, byte(0xBD)))));
    }
    carry = expected >> 16;
    const std::uint32_t starts = ~cont & 0xFFFF;
    out += put_starts(wasm_u16x8_extend_low_u8x16(b0), wasm_u16x8_extend_low_u8x16(b1), wasm_u16x8_extend_low_u8x16(b2),
                      starts & 0xFF, out);
    out += put_starts(wasm_u16x8_extend_high_u8x16(b0), wasm_u16x8_extend_high_u8x16(b1),
                      wasm_u16x8_extend_high_u8x16(b2), starts >> 8, out);
    i += 16;
  }
  return i + (carry == 3 ? 2 : carry);
}
#else
// Copies a run of ASCII bytes, eight at a time; returns the bytes copied.
std::size_t decode_blocks(const unsigned char* bytes, std::size_t size, char16_t*& out, bool&) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (word & 0x8080808080808080ull) break;
    for (std::size_t k = 0; k < 8; ++k) out[k] = static_cast<char16_t>(bytes[i + k]);
    out += 8;
  }
  return i;
}
#endif

}  // namespace

DecodedUtf8 decode_utf8(std::string_view utf8) {
  DecodedUtf8 result;
  // Never more units than bytes: written into a buffer of the input's size.
  result.text.resize(utf8.size());
  char16_t* out = result.text.data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  bool replaced = false;
  std::size_t i = 0;
  while (i < size) {
    i += decode_blocks(bytes + i, size - i, out, replaced);
    // Then a block's worth of characters one by one, from a character boundary: the end,
    // or what the blocks could not take.
    const std::size_t stop = std::min(size, i + 16);
    while (i < stop) {
      const unsigned char lead = bytes[i];
      if (lead < 0x80) {
        *out++ = lead;
        ++i;
      } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
        *out++ = static_cast<char16_t>(((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu));
        i += 2;
      } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && i + 2 < size && (bytes[i + 1] & 0xC0) == 0x80 &&
                 (bytes[i + 2] & 0xC0) == 0x80) {
        const auto unit =
            static_cast<char16_t>(((lead & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu));
        replaced |= unit == u'\uFFFD';
        *out++ = unit;
        i += 3;
      } else {
        i += decode_rare(bytes + i, size - i, out, replaced);
      }
    }
  }
  result.text.resize(static_cast<std::size_t>(out - result.text.data()));
  result.has_replacement = replaced;
  return result;
}

std::u16string utf8_to_utf16(std::string_view utf8) { return decode_utf8(utf8).text; }

std::string utf16_to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() + utf16.size() / 2);
  const std::size_t size = utf16.size();
  for (std::size_t i = 0; i < size; ++i) {
    char32_t cp = utf16[i];
    if (is_high_surrogate(utf16[i]) && i + 1 < size && is_low_surrogate(utf16[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace quillora::text
