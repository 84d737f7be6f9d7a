#include "quillora/text/normalize.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "quillora/text/utf.hpp"

namespace quillora::text {
namespace {

struct CombiningClass {
  std::uint32_t code_point;
  std::uint8_t value;
};
struct Decomposition {
  std::uint32_t code_point;
  std::uint16_t offset;
  std::uint8_t length;
};
struct Composition {
  std::uint32_t first;
  std::uint32_t second;
  std::uint32_t composite;
};

#include "normalize_table.inc"

constexpr std::uint32_t kHangulBase = 0xAC00, kLeadBase = 0x1100, kVowelBase = 0x1161, kTrailBase = 0x11A7;
constexpr std::uint32_t kLeadCount = 19, kVowelCount = 21, kTrailCount = 28;
constexpr std::uint32_t kSyllableCount = kLeadCount * kVowelCount * kTrailCount;

bool is_high(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool bmp_needs_look(char16_t unit) { return (kBmpAttention[unit >> 6] >> (unit & 63)) & 1; }

bool supplementary_needs_look(std::uint32_t cp) {
  return std::binary_search(std::begin(kSupplementaryAttention), std::end(kSupplementaryAttention), cp);
}

// The combining diacritical marks, U+0300-U+036F, looked up directly: decomposed
// Vietnamese is made of them.
constexpr auto kCommonMarkClasses = [] {
  std::array<std::uint8_t, 0x70> classes{};
  for (const auto& entry : kCombiningClasses)
    if (entry.code_point >= 0x0300 && entry.code_point < 0x0370) classes[entry.code_point - 0x0300] = entry.value;
  return classes;
}();

std::uint8_t combining_class(std::uint32_t cp) {
  if (cp - 0x0300 < 0x70) return kCommonMarkClasses[cp - 0x0300];
  const auto found =
      std::lower_bound(std::begin(kCombiningClasses), std::end(kCombiningClasses), cp,
                       [](const CombiningClass& entry, std::uint32_t key) { return entry.code_point < key; });
  return found != std::end(kCombiningClasses) && found->code_point == cp ? found->value : 0;
}

bool needs_look(std::uint32_t cp) {
  return cp < 0x10000 ? bmp_needs_look(static_cast<char16_t>(cp)) : supplementary_needs_look(cp);
}

// The code point at `at` and its length in units.
std::size_t read(std::u16string_view text, std::size_t at, std::uint32_t& cp) {
  const char16_t unit = text[at];
  if (is_high(unit) && at + 1 < text.size() && is_low(text[at + 1])) {
    cp = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (text[at + 1] - 0xDC00u);
    return 2;
  }
  cp = unit;
  return 1;
}

struct Mark {
  std::uint32_t cp;
  std::uint8_t ccc;
};

void push_decomposed(std::uint32_t cp, std::vector<Mark>& out) {
  if (cp < 0xC0) {  // nothing below À decomposes or combines
    out.push_back({cp, 0});
    return;
  }
  if (cp >= kHangulBase && cp < kHangulBase + kSyllableCount) {
    const std::uint32_t index = cp - kHangulBase;
    out.push_back({kLeadBase + index / (kVowelCount * kTrailCount), 0});
    out.push_back({kVowelBase + (index % (kVowelCount * kTrailCount)) / kTrailCount, 0});
    if (index % kTrailCount != 0) out.push_back({kTrailBase + index % kTrailCount, 0});
    return;
  }
  const auto found =
      std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), cp,
                       [](const Decomposition& entry, std::uint32_t key) { return entry.code_point < key; });
  if (found == std::end(kDecompositions) || found->code_point != cp) {
    out.push_back({cp, combining_class(cp)});
    return;
  }
  for (std::size_t i = 0; i < found->length; ++i) {
    const std::uint32_t part = kDecompositionPool[found->offset + i];
    out.push_back({part, combining_class(part)});
  }
}

// Decomposes and puts each run of marks in canonical order (a stable sort by class).
// `always` looks every code point up, as NFD needs; otherwise units outside the
// attention set are known starters without a decomposition.
void decompose(std::u16string_view text, bool always, std::vector<Mark>& marks) {
  marks.clear();
  marks.reserve(text.size() + text.size() / 4);
  std::size_t i = 0;
  std::uint32_t cp = 0;
  std::size_t length = read(text, i, cp);
  while (i < text.size()) {
    std::uint32_t next = 0;
    const std::size_t next_length = i + length < text.size() ? read(text, i + length, next) : 0;
    // A composed letter stays whole unless a mark follows that might slip under it (é
    // then a dot below becomes ẹ then an acute).
    if (always || needs_look(cp) || (next_length != 0 && needs_look(next)))
      push_decomposed(cp, marks);  // unpaired surrogates have no data and stay as they are
    else
      marks.push_back({cp, 0});
    i += length;
    cp = next;
    length = next_length;
  }
  for (std::size_t start = 0; start < marks.size();) {
    if (marks[start].ccc == 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < marks.size() && marks[end].ccc != 0) ++end;
    if (end - start > 1)
      std::stable_sort(marks.begin() + static_cast<std::ptrdiff_t>(start),
                       marks.begin() + static_cast<std::ptrdiff_t>(end),
                       [](const Mark& a, const Mark& b) { return a.ccc < b.ccc; });
    start = end;
  }
}

std::uint32_t compose_pair(std::uint32_t first, std::uint32_t second) {
  if (first >= kLeadBase && first < kLeadBase + kLeadCount && second >= kVowelBase && second < kVowelBase + kVowelCount)
    return kHangulBase + ((first - kLeadBase) * kVowelCount + (second - kVowelBase)) * kTrailCount;
  if (first >= kHangulBase && first < kHangulBase + kSyllableCount && (first - kHangulBase) % kTrailCount == 0 &&
      second > kTrailBase && second < kTrailBase + kTrailCount)
    return first + (second - kTrailBase);
  const auto found =
      std::lower_bound(std::begin(kCompositions), std::end(kCompositions), std::pair{first, second},
                       [](const Composition& entry, const std::pair<std::uint32_t, std::uint32_t>& key) {
                         return entry.first != key.first ? entry.first < key.first : entry.second < key.second;
                       });
  return found != std::end(kCompositions) && found->first == first && found->second == second ? found->composite : 0;
}

void append_all(std::u16string& out, const std::vector<Mark>& marks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) append_code_point(out, marks[i].cp);
}

// Canonical composition of one segment that starts with a starter (or at the text's
// start): each mark joins the last starter unless a mark of the same or a higher class
// (or a starter) stands between them.
void compose_into(std::u16string_view segment, std::vector<Mark>& marks, std::u16string& out) {
  decompose(segment, true, marks);
  std::size_t written = 0;
  std::size_t starter = SIZE_MAX;
  std::uint8_t last_class = 0;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Mark mark = marks[i];
    const bool blocked = starter == SIZE_MAX || (written > starter + 1 && (last_class == 0 || last_class >= mark.ccc));
    if (!blocked) {
      if (const std::uint32_t composite = compose_pair(marks[starter].cp, mark.cp); composite != 0) {
        marks[starter].cp = composite;
        continue;
      }
    }
    if (mark.ccc == 0) {
      starter = written;
      last_class = 0;
    } else {
      last_class = mark.ccc;
    }
    marks[written++] = mark;
  }
  append_all(out, marks, written);
}

// An ASCII letter with one mark of U+0300-U+036F, and a precomposed Latin letter with
// one of the marks Vietnamese stacks (a tone on a vowel with a circumflex, breve or
// horn, or on one with a dot below): one look each, not a search of the pairs.
constexpr char16_t kFirstLetter = u'A', kLastLetter = u'z';
constexpr std::size_t kLetters = kLastLetter - kFirstLetter + 1, kMarks = 0x70;
constexpr char16_t kStackedMarks[] = {0x0300, 0x0301, 0x0302, 0x0303, 0x0306, 0x0309, 0x031B, 0x0323};
constexpr std::size_t kStacked = std::size(kStackedMarks);
constexpr std::size_t kPrecomposed = (0x0200 - 0x00C0) + (0x1F00 - 0x1EA0);

constexpr std::size_t stacked_index(char16_t mark) {
  for (std::size_t k = 0; k < kStacked; ++k)
    if (kStackedMarks[k] == mark) return k;
  return kStacked;
}
constexpr std::size_t precomposed_index(std::uint32_t letter) {
  if (letter >= 0x00C0 && letter < 0x0200) return letter - 0x00C0;
  if (letter >= 0x1EA0 && letter < 0x1F00) return (0x0200 - 0x00C0) + (letter - 0x1EA0);
  return kPrecomposed;
}

constexpr auto kLetterWithMark = [] {
  std::array<char16_t, kLetters * kMarks> composites{};
  for (const auto& entry : kCompositions) {
    if (entry.first >= kFirstLetter && entry.first <= kLastLetter && entry.second - 0x0300 < kMarks)
      composites[(entry.first - kFirstLetter) * kMarks + (entry.second - 0x0300)] =
          static_cast<char16_t>(entry.composite);
  }
  return composites;
}();

constexpr auto kPrecomposedWithMark = [] {
  std::array<char16_t, kPrecomposed * kStacked> composites{};
  for (const auto& entry : kCompositions) {
    const std::size_t letter = precomposed_index(entry.first);
    const std::size_t mark = entry.second < 0x0400 ? stacked_index(static_cast<char16_t>(entry.second)) : kStacked;
    if (letter < kPrecomposed && mark < kStacked)
      composites[letter * kStacked + mark] = static_cast<char16_t>(entry.composite);
  }
  return composites;
}();

constexpr auto kStackedIndex = [] {
  std::array<std::uint8_t, kMarks> index{};
  for (std::size_t k = 0; k < kMarks; ++k)
    index[k] = static_cast<std::uint8_t>(stacked_index(static_cast<char16_t>(0x0300 + k)));
  return index;
}();

// `mark` is in U+0300-U+036F.
std::uint32_t compose_with_mark(std::uint32_t first, char16_t mark) {
  if (first >= kFirstLetter && first <= kLastLetter)
    return kLetterWithMark[(first - kFirstLetter) * kMarks + (mark - 0x0300)];
  const std::size_t letter = precomposed_index(first), stacked = kStackedIndex[mark - 0x0300];
  if (letter < kPrecomposed && stacked < kStacked) return kPrecomposedWithMark[letter * kStacked + stacked];
  return compose_pair(first, mark);
}

// The class of each mark of U+0300-U+036F that has no decomposition of its own and does
// combine; 0 for the others, which the general path takes.
constexpr auto kPlainMarkClasses = [] {
  std::array<std::uint8_t, kMarks> classes = kCommonMarkClasses;
  for (const unsigned unit : {0x0340u, 0x0341u, 0x0343u, 0x0344u}) classes[unit - 0x0300] = 0;
  return classes;
}();

std::uint8_t plain_mark_class(char16_t unit) { return unit - 0x0300u < kMarks ? kPlainMarkClasses[unit - 0x0300] : 0; }
bool is_plain_mark(char16_t unit) { return plain_mark_class(unit) != 0; }

bool is_latin(char16_t unit) { return unit < 0x0300 || (unit >= 0x1E00 && unit <= 0x1EFF); }

// Decomposed Latin, Vietnamese included, without the general path: an ASCII letter at
// `at` followed by plain marks in canonical order, and then by nothing a mark could
// join, composes mark by mark onto its letter, written at `out[written]` (never more
// units than it reads). Returns the end of the marks, or `at` with nothing written when
// the general path must take it.
std::size_t compose_letter(std::u16string_view text, std::size_t at, std::u16string& out, std::size_t& written) {
  char16_t left[8];
  std::size_t lefts = 0;
  std::uint32_t composite = text[at];
  std::uint8_t last_class = 0, previous_class = 0;
  std::size_t i = at + 1;
  for (std::uint8_t ccc = 0; i < text.size() && (ccc = plain_mark_class(text[i])) != 0; ++i) {
    const char16_t mark = text[i];
    if (ccc < previous_class || lefts == std::size(left)) return at;
    previous_class = ccc;
    if (lefts == 0 || last_class < ccc) {
      if (const std::uint32_t joined = compose_with_mark(composite, mark); joined != 0) {
        composite = joined;
        continue;
      }
    }
    left[lefts++] = mark;
    last_class = ccc;
  }
  if (i < text.size() && !is_latin(text[i])) {
    std::uint32_t following = 0;
    read(text, i, following);  // a supplementary mark is a pair of units
    if (needs_look(following)) return at;
  }
  out[written++] = static_cast<char16_t>(composite);
  for (std::size_t k = 0; k < lefts; ++k) out[written++] = left[k];
  return i;
}

}  // namespace

bool is_nfc_quick(std::u16string_view text) {
  // Blocks of units without a branch per unit (accented letters would mispredict one);
  // a block holding a surrogate is looked at code point by code point. The generator's
  // test checks that nothing in the ranges passed first needs a look.
  constexpr std::size_t kBlock = 256;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = std::min(text.size(), i + kBlock);
    // Latin, Vietnamese included, lies below the marks or in the precomposed block
    // U+1E00-U+1EFF, where nothing needs a look: a block of those alone is passed by a
    // comparison that vectorises, before any table look. Units below U+0300 are those
    // whose high byte is 0 to 2, so the high byte alone decides: the block passes when
    // every unit above U+02FF is in U+1E00-U+1EFF, counted apart in two sums.
    std::uint16_t above = 0, precomposed = 0;
    for (std::size_t k = i; k < end; ++k) {
      const auto high = static_cast<std::int16_t>(text[k] >> 8);  // signed: one compare per lane
      above = static_cast<std::uint16_t>(above + (high > 2));
      precomposed = static_cast<std::uint16_t>(precomposed + (high == 0x1E));
    }
    if (above == precomposed) {
      i = end;
      continue;
    }
    std::uint64_t flagged = 0;
    bool surrogate = false;
    for (std::size_t k = i; k < end; ++k) {
      const char16_t unit = text[k];
      flagged |= (kBmpAttention[unit >> 6] >> (unit & 63)) & 1;
      surrogate |= (unit & 0xF800) == 0xD800;
    }
    if (flagged != 0) return false;
    if (!surrogate) {
      i = end;
      continue;
    }
    for (; i < end; ++i) {
      if (is_high(text[i]) && i + 1 < text.size() && is_low(text[i + 1])) {
        std::uint32_t cp = 0;
        i += read(text, i, cp) - 1;
        if (supplementary_needs_look(cp)) return false;
      }
    }
  }
  return true;
}

std::u16string to_nfc(std::u16string_view text) {
  if (is_nfc_quick(text)) return std::u16string(text);
  // Only the segments around units that may need work are decomposed and composed: each
  // runs from the starter before such a unit to the next unit outside the attention set,
  // which no mark can reach across. The rest is written as it stands. A Latin letter
  // that no mark follows is passed with two comparisons, and an ASCII letter with its
  // marks, as decomposed Vietnamese is written, composes on the way. The output is
  // written in place: only the general path can make it longer than what it read.
  const std::size_t n = text.size();
  std::u16string out(n, u'\0');
  std::u16string piece;
  std::vector<Mark> marks;
  std::size_t written = 0;
  std::size_t verbatim = 0;  // units from here on were written as they stand
  for (std::size_t i = 0; i < n;) {
    const char16_t unit = text[i];
    const char16_t next = i + 1 < n ? text[i + 1] : 0;
    if (next < 0x0300 && is_latin(unit)) {
      out[written++] = unit;
      ++i;
      continue;
    }
    if (unit < 0x80 && is_plain_mark(next)) {
      if (const std::size_t end = compose_letter(text, i, out, written); end != i) {
        verbatim = i = end;
        continue;
      }
    }
    std::uint32_t cp = 0;
    const std::size_t length = read(text, i, cp);
    if (!needs_look(cp)) {
      for (std::size_t k = 0; k < length; ++k) out[written++] = text[i + k];
      i += length;
      continue;
    }
    // The starter before, written as it stood, is taken back into the segment.
    std::size_t start = i;
    if (start > verbatim) {
      const std::size_t back = start >= 2 && is_low(text[start - 1]) && is_high(text[start - 2]) ? 2 : 1;
      start -= back;
      written -= back;
    }
    std::size_t end = i + length;
    while (end < n) {
      std::uint32_t following = 0;
      const std::size_t following_length = read(text, end, following);
      if (!needs_look(following)) break;
      end += following_length;
    }
    piece.clear();
    compose_into(text.substr(start, end - start), marks, piece);
    if (written + piece.size() + (n - end) > out.size()) out.resize(written + piece.size() + (n - end));
    std::copy(piece.begin(), piece.end(), out.begin() + static_cast<std::ptrdiff_t>(written));
    written += piece.size();
    verbatim = i = end;
  }
  out.resize(written);
  return out;
}

void compose(std::u16string& text) {
  if (!is_nfc_quick(text)) text = to_nfc(text);
}

std::u16string_view composed(std::u16string_view text, std::u16string& storage) {
  if (is_nfc_quick(text)) return text;
  storage = to_nfc(text);
  return storage;
}

std::u16string to_nfd(std::u16string_view text) {
  std::vector<Mark> marks;
  decompose(text, true, marks);
  std::u16string out;
  out.reserve(marks.size());
  append_all(out, marks, marks.size());
  return out;
}

}  // namespace quillora::text
