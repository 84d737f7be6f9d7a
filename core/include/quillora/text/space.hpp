#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// White space is exactly the scorer's set, which is also JavaScript's \s and
// the set String.prototype.trim removes.
namespace quillora::text {

constexpr bool is_space_slow(char16_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

// Units below U+2000 (ASCII and the Vietnamese letters) are answered by a table, so
// that word counting does not branch on every character.
struct SpaceTable {
  bool below_2000[0x2000];
  constexpr SpaceTable() : below_2000() {
    for (char16_t c = 0; c < 0x2000; ++c) below_2000[c] = is_space_slow(c);
  }
};
inline constexpr SpaceTable kSpaceTable{};

constexpr bool is_space(char16_t c) { return c < 0x2000 ? kSpaceTable.below_2000[c] : is_space_slow(c); }

// JavaScript's line terminators: where a multiline "^" matches after and "." stops.
constexpr bool is_line_terminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

std::u16string_view trim(std::u16string_view text);
std::u16string_view trim_start(std::u16string_view text);
std::u16string_view trim_end(std::u16string_view text);

// Calls visit(piece) for every non-empty piece between runs of white space.
template <typename Visit>
void for_each_word(std::u16string_view text, Visit&& visit) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && is_space(text[i])) ++i;
    std::size_t start = i;
    while (i < n && !is_space(text[i])) ++i;
    if (i > start) {
      if (!visit(text.substr(start, i - start))) return;
    }
  }
}

// countWords: the non-empty pieces between runs of white space.
std::size_t count_words(std::u16string_view text);

}  // namespace quillora::text
