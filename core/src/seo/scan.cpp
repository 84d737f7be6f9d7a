#include "scan.hpp"

#include <optional>

#include "../text/lower_table.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::seo {

namespace {

bool is_line_terminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
bool is_emphasis(char16_t c) { return c == u'*' || c == u'_' || c == u'~' || c == u'`'; }

std::optional<ContentScan> scan_in_one_pass(std::u16string_view content) {
  if (text::find_unit(content, u'[') != std::u16string_view::npos) return std::nullopt;
  const std::size_t n = content.size();
  ContentScan scan;
  scan.stripped.resize(n);
  scan.lower.resize(n);
  char16_t* __restrict stripped = scan.stripped.data();
  char16_t* __restrict lower = scan.lower.data();
  std::size_t w = 0, words = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < n;) {
    const char16_t c = content[i];
    char16_t lowered;
    if (c < 0x80) {
      ++i;
      if (c == u'#' && (i == 1 || is_line_terminator(content[i - 2]))) {
        std::size_t j = i;
        while (j < n && content[j] == u'#') ++j;
        if (j < n && text::is_space(content[j])) {
          while (j < n && text::is_space(content[j])) ++j;
          i = j;
          continue;
        }
        // Not a heading mark: the "#"-run stays as text.
        for (; i < j; ++i) {
          stripped[w] = u'#';
          lower[w++] = u'#';
        }
        lowered = u'#';
      } else if (is_emphasis(c)) {
        continue;
      } else {
        lowered = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
      }
    } else if (c == 0x03A3 || c == 0x0130) {
      return std::nullopt;  // "Σ" depends on its neighbours in S; "İ" becomes two units
    } else if (text::is_high_surrogate(c) && i + 1 < n && text::is_low_surrogate(content[i + 1])) {
      const char16_t low = content[i + 1];
      char32_t cp = text::simple_lower(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00u));
      cp -= 0x10000;
      stripped[w] = c;
      lower[w++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      stripped[w] = low;
      lower[w++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      words += static_cast<std::size_t>(!in_word);
      in_word = true;
      i += 2;
      continue;
    } else {
      ++i;
      lowered = text::table::lower_bmp(c);
    }
    const char16_t unit = c == u'#' ? u'#' : c;
    stripped[w] = unit;
    lower[w++] = lowered;
    const bool word = !text::is_space(unit);
    words += static_cast<std::size_t>(word && !in_word);
    in_word = word;
  }
  // Trimming S trims its lower case by the same units (lower-casing keeps white space).
  std::size_t end = w;
  while (end > 0 && text::is_space(stripped[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && text::is_space(stripped[begin])) ++begin;
  scan.stripped.resize(end);
  scan.lower.resize(end);
  scan.stripped.erase(0, begin);
  scan.lower.erase(0, begin);
  scan.words = words;
  return scan;
}

}  // namespace

ContentScan scan_content(std::u16string_view content) {
  if (auto scan = scan_in_one_pass(content)) return std::move(*scan);
  ContentScan scan;
  scan.stripped = strip_markdown(content);
  scan.lower = text::to_lower(scan.stripped);
  scan.words = text::count_words(scan.stripped);
  return scan;
}

}  // namespace quillora::seo
