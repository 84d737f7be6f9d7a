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

inline bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace quillora::text
