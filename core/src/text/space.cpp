#include "quillora/text/space.hpp"

namespace quillora::text {

std::u16string_view trim_start(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  return text.substr(i);
}

std::u16string_view trim_end(std::u16string_view text) {
  std::size_t n = text.size();
  while (n > 0 && is_space(text[n - 1])) --n;
  return text.substr(0, n);
}

std::u16string_view trim(std::u16string_view text) { return trim_end(trim_start(text)); }

std::size_t count_words(std::u16string_view text) {
  // Counts the starts of pieces: a non-space unit after a space (or at the start).
  std::size_t count = 0;
  bool in_word = false;
  for (const char16_t c : text) {
    const bool word = !is_space(c);
    count += static_cast<std::size_t>(word && !in_word);
    in_word = word;
  }
  return count;
}

}  // namespace quillora::text
