#include "scan.hpp"

#include <cstdint>
#include <optional>

#include "../text/lower_table.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::seo {

namespace {

bool is_emphasis(char16_t c) { return c == u'*' || c == u'_' || c == u'~' || c == u'`'; }

// Per unit: its simple lower case and its class, one load each in the scan's inner
// loop instead of the two-stage lookup, the white-space test and the mark tests.
constexpr std::uint8_t kSpace = 1, kSpecial = 2;
struct UnitTable {
  char16_t lower[0x10000];
  std::uint8_t kind[0x10000];
  UnitTable() {
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
      const auto unit = static_cast<char16_t>(c);
      lower[c] = text::table::lower_bmp(unit);
      const bool special = unit == u'#' || unit == u'[' || is_emphasis(unit) || unit == 0x03A3 || unit == 0x0130 ||
                           text::is_surrogate(unit);
      kind[c] = static_cast<std::uint8_t>((text::is_space(unit) ? kSpace : 0) | (special ? kSpecial : 0));
    }
  }
};
const UnitTable& unit_table() {
  static const UnitTable* const table = new UnitTable();  // never freed: used until exit
  return *table;
}

constexpr std::size_t kOpeningWords = 100;

std::u16string first_words(std::u16string_view text) {
  std::u16string joined;
  std::size_t taken = 0;
  text::for_each_word(text, [&](std::u16string_view word) {
    if (taken > 0) joined += u' ';
    joined.append(word);
    return ++taken < kOpeningWords;
  });
  return joined;
}

std::optional<ContentScan> scan_in_one_pass(std::u16string_view content) {
  const UnitTable& table = unit_table();
  const std::size_t n = content.size();
  ContentScan scan;
  scan.lower.resize(n);
  const char16_t* const in = content.data();
  char16_t* __restrict lower = scan.lower.data();
  std::size_t w = 0, words = 0;
  // The kind of the unit written last, white space at the start: a word begins at a
  // written non-space unit after a space. Kept as a kind, not a flag, so that the inner
  // loop carries one register and no branch.
  std::uint32_t previous = kSpace;
  std::size_t i = 0;
  while (i < n) {
    // Plain units, the bulk of the text.
    while (i < n) {
      const char16_t c = in[i];
      const std::uint32_t kind = table.kind[c];
      if (kind & kSpecial) break;
      lower[w++] = table.lower[c];
      ++i;
      words += previous & ~kind & kSpace;
      previous = kind;
    }
    if (i >= n) break;
    const char16_t c = in[i];
    if (c == u'[' || c == 0x03A3 || c == 0x0130) {
      return std::nullopt;  // links; "Σ" depends on its neighbours in S; "İ" becomes two units
    }
    if (is_emphasis(c)) {
      ++i;
      continue;
    }
    if (c == u'#') {
      ++i;
      if (i == 1 || text::is_line_terminator(in[i - 2])) {
        std::size_t j = i;
        while (j < n && in[j] == u'#') ++j;
        if (j < n && text::is_space(in[j])) {
          while (j < n && text::is_space(in[j])) ++j;
          i = j;
          continue;
        }
        // Not a heading mark: the "#"-run stays as text.
        for (; i < j; ++i) lower[w++] = u'#';
      }
      lower[w++] = u'#';
      words += previous & kSpace;
      previous = 0;
      continue;
    }
    if (text::is_high_surrogate(c) && i + 1 < n && text::is_low_surrogate(in[i + 1])) {
      const char32_t cp = text::simple_lower(text::combine_surrogates(c, in[i + 1]));
      lower[w++] = text::high_surrogate_of(cp);
      lower[w++] = text::low_surrogate_of(cp);
      i += 2;
    } else {
      // An unpaired surrogate: a unit of a word, lower-cased to itself.
      lower[w++] = table.lower[c];
      ++i;
    }
    words += previous & kSpace;
    previous = 0;
  }
  // Trimming S trims its lower case by the same units (lower-casing keeps white space).
  std::size_t end = w;
  while (end > 0 && text::is_space(lower[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && text::is_space(lower[begin])) ++begin;
  scan.lower.resize(end);
  scan.lower.erase(0, begin);
  scan.words = words;
  // Each unit's own lower case is the lower case of the whole here (no "Σ", no "İ").
  scan.opening_lower = first_words(scan.lower);
  scan.without_brackets = true;
  return scan;
}

}  // namespace

ContentScan scan_content(std::u16string_view content) {
  if (auto scan = scan_in_one_pass(content)) return std::move(*scan);
  const std::u16string stripped = strip_markdown(content);
  ContentScan scan;
  scan.lower = text::to_lower(stripped);
  scan.words = text::count_words(stripped);
  scan.opening_lower = text::to_lower(first_words(stripped));
  return scan;
}

}  // namespace quillora::seo
