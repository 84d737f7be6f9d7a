#pragma once

#include <string>
#include <string_view>

#include "quillora/text/utf.hpp"

// Tests write UTF-8 literals and compare UTF-8, so failures print readably.
namespace quillora::testing_support {

inline std::u16string U(std::string_view utf8) { return text::utf8_to_utf16(utf8); }
inline std::string S(std::u16string_view utf16) { return text::utf16_to_utf8(utf16); }

}  // namespace quillora::testing_support
