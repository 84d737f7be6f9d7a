/*
 * Lower-cases UTF-16 text using the generated tables. to_lower handles a whole string, including
 * the two cases a single code point cannot settle: "Σ", which depends on its neighbours, and
 * mappings longer than one unit. simple_lower maps one code point and leaves those longer mappings
 * alone. The range and pair lookups are binary searches, so their tables must stay sorted.
 */
#include "quillora/text/lower.hpp"

#include <algorithm>
#include <cstdint>

#include "lower_table.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::text {

namespace {

using namespace table;

template <std::size_t N>
bool in_ranges(const CodePointRange (&ranges)[N], char32_t cp) {
  const auto* end = ranges + N;
  // Finds the first range that starts after `cp`; only the one before it can contain `cp`. If
  // there is none before it, `cp` lies below the whole table. The ranges must be sorted by `first`
  // and must not overlap.
  const auto* it = std::upper_bound(ranges, end, cp,
                                    [](char32_t value, const CodePointRange& range) { return value < range.first; });
  return it != ranges && cp <= (it - 1)->last;
}

char32_t supplementary_lower(char32_t cp) {
  const auto* end = std::end(kSupplementary);
  const auto* it = std::lower_bound(std::begin(kSupplementary), end, cp,
                                    [](const SupplementaryMapping& m, char32_t value) { return m.from < value; });
  // lower_bound stops at the first entry not below `cp`, which may be a different code point,
  // hence the equality test. A code point without an entry is its own lower case.
  return it != end && it->from == cp ? it->to : cp;
}

// Reads the code point that ends just before position `end`, moving `end` back.
char32_t previous_code_point(std::u16string_view text, std::size_t& end) {
  // The caller must make sure that `end` is above zero.
  char16_t unit = text[--end];
  if (is_low_surrogate(unit) && end > 0 && is_high_surrogate(text[end - 1])) {
    --end;
    return combine_surrogates(text[end], unit);
  }
  return unit;
}

char32_t next_code_point(std::u16string_view text, std::size_t& index) {
  char16_t unit = text[index++];
  if (is_high_surrogate(unit) && index < text.size() && is_low_surrogate(text[index])) {
    return combine_surrogates(unit, text[index++]);
  }
  return unit;
}

// Final_Sigma: a cased letter before (case-ignorables skipped) and no cased letter after.
bool is_final_sigma(std::u16string_view text, std::size_t at) {
  // Looks back to the nearest unit that is not case-ignorable, then forward in the same way. In
  // "ΑΣ" the sigma is final; in "ΑΣΑ" a cased letter follows, and a lone "Σ" has none before it,
  // so neither is final.
  std::size_t back = at;
  bool cased_before = false;
  while (back > 0) {
    const char32_t cp = previous_code_point(text, back);
    if (is_case_ignorable(cp)) continue;
    cased_before = is_cased(cp);
    break;
  }
  if (!cased_before) return false;
  std::size_t forward = at + 1;
  while (forward < text.size()) {
    const char32_t cp = next_code_point(text, forward);
    if (is_case_ignorable(cp)) continue;
    return !is_cased(cp);
  }
  return true;
}

}  // namespace

bool is_cased(char32_t cp) { return in_ranges(kCased, cp); }
bool is_case_ignorable(char32_t cp) { return in_ranges(kCaseIgnorable, cp); }

char32_t simple_lower(char32_t cp) {
  if (cp >= 0x10000) return supplementary_lower(cp);
  // The high byte selects a block and the low byte an entry in it. The entry is the distance to
  // the lower case, so "A" (65) with a distance of 32 gives 97, "a".
  const std::int32_t delta = kBmpDeltas[kBmpStage1[cp >> 8]][cp & 0xFF];
  if (delta == kSpecialMarker) return cp;
  return static_cast<char32_t>(static_cast<std::int32_t>(cp) + delta);
}

std::u16string to_lower(std::u16string_view text) {
  // Written into a buffer of the input's size; only İ maps to two units and grows it.
  const std::size_t n = text.size();
  std::u16string out(n, u'\0');
  std::size_t w = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t unit = text[i];
    // ASCII is settled without the tables, 32 being the distance from "A" to "a".
    if (unit < 0x80) {
      out[w++] = (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
      continue;
    }
    if (is_high_surrogate(unit) && i + 1 < n && is_low_surrogate(text[i + 1])) {
      const char32_t cp = supplementary_lower(combine_surrogates(unit, text[i + 1]));
      out[w++] = high_surrogate_of(cp);
      out[w++] = low_surrogate_of(cp);
      ++i;
      continue;
    }
    if (unit == 0x03A3) {
      // The test reads the input and not `out`, so it sees the neighbours in their original case.
      out[w++] = is_final_sigma(text, i) ? u'\u03C2' : u'\u03C3';
      continue;
    }
    const std::int32_t delta = kBmpDeltas[kBmpStage1[unit >> 8]][unit & 0xFF];
    if (delta == kSpecialMarker) {
      const auto* it = std::find_if(std::begin(kSpecial), std::end(kSpecial),
                                    [unit](const SpecialMapping& m) { return m.from == unit; });
      // Keeps room for the units still to come: a two-unit mapping replaces one input unit and so
      // needs one more. This relies on kSpecial having an entry for each unit that carries the
      // marker, since `it` is used directly.
      out.resize(out.size() + it->length - 1);
      for (std::size_t k = 0; k < it->length; ++k) out[w++] = static_cast<char16_t>(it->units[k]);
      continue;
    }
    out[w++] = static_cast<char16_t>(static_cast<std::int32_t>(unit) + delta);
  }
  return out;
}

}  // namespace quillora::text
