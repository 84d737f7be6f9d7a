#pragma once

#include <string>
#include <string_view>

namespace quillora::text {

// The Unicode default lower-case mapping with full mappings and the Final_Sigma
// condition, independent of locale: what JavaScript's toLowerCase returns ("Đ" -> "đ",
// "İ" -> "i̇", a word-final "Σ" -> "ς"). Unpaired surrogates pass through. Linear;
// never throws except std::bad_alloc. The table comes from tools/make_lower_table.cpp.
std::u16string to_lower(std::u16string_view text);

// Lower case of one code point when it maps to one code point (testing aid);
// returns the code point itself when its mapping is longer or absent.
char32_t simple_lower(char32_t code_point);
bool is_cased(char32_t code_point);
bool is_case_ignorable(char32_t code_point);

}  // namespace quillora::text
