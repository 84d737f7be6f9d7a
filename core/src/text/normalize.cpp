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
    // comparison that vectorises, before any table look.
    unsigned other = 0;
    for (std::size_t k = i; k < end; ++k) {
      const unsigned unit = text[k];
      other |= static_cast<unsigned>(unit >= 0x0300u) & static_cast<unsigned>(((unit - 0x1E00u) & 0xFFFFu) >= 0x100u);
    }
    if (other == 0) {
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
  // which no mark can reach across. The rest is copied as it stands.
  std::u16string out;
  out.reserve(text.size());
  std::vector<Mark> marks;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = read(text, i, cp);
    if (!needs_look(cp)) {
      i += length;
      continue;
    }
    std::size_t start = i;
    if (start > copied) start -= start >= 2 && is_low(text[start - 1]) && is_high(text[start - 2]) ? 2 : 1;
    std::size_t end = i + length;
    while (end < text.size()) {
      std::uint32_t next = 0;
      const std::size_t next_length = read(text, end, next);
      if (!needs_look(next)) break;
      end += next_length;
    }
    out.append(text.substr(copied, start - copied));
    compose_into(text.substr(start, end - start), marks, out);
    copied = i = end;
  }
  out.append(text.substr(copied));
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
