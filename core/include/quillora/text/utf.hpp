#pragma once

#include <string>
#include <string_view>

// The engine works on UTF-16 code units, as the page's JavaScript does: lengths,
// cuts and comparisons are per code unit, and unpaired surrogates are kept.
namespace quillora::text {

// Decodes UTF-8; every ill-formed sequence becomes U+FFFD per maximal subpart,
// as the WHATWG TextDecoder does. Never throws except std::bad_alloc.
std::u16string utf8_to_utf16(std::string_view utf8);

// Encodes UTF-16; an unpaired surrogate becomes U+FFFD, as TextEncoder does.
// The returned string is valid UTF-8.
std::string utf16_to_utf8(std::u16string_view utf16);

// Short names for tests and tools.
inline std::u16string u16(std::string_view utf8) { return utf8_to_utf16(utf8); }
inline std::string u8(std::u16string_view utf16) { return utf16_to_utf8(utf16); }

constexpr bool is_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The supplementary code point of a high and a low surrogate.
constexpr char32_t combine_surrogates(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}
// The two units of a supplementary code point (U+10000 to U+10FFFF).
constexpr char16_t high_surrogate_of(char32_t cp) { return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)); }
constexpr char16_t low_surrogate_of(char32_t cp) { return static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)); }
// A code point's one unit, or its two surrogates, at the end of `out`.
inline void append_code_point(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    out += high_surrogate_of(cp);
    out += low_surrogate_of(cp);
  } else {
    out += static_cast<char16_t>(cp);
  }
}

// Whether every surrogate is one of a pair: what encodeURIComponent accepts and what
// TextDecoder gives back unchanged.
bool is_well_formed(std::u16string_view text);

}  // namespace quillora::text
