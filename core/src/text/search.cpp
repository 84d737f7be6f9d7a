#include "quillora/text/search.hpp"

#include <cstdint>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace quillora::text {

std::size_t find_unit(std::u16string_view text, char16_t unit, std::size_t from) {
  const std::size_t n = text.size();
  const char16_t* data = text.data();
  std::size_t i = from;
#if defined(__wasm_simd128__)
  // Eight units per compare in the WebAssembly build; the mask names the first match.
  const v128_t pattern = wasm_i16x8_splat(static_cast<std::int16_t>(unit));
  for (; i + 8 <= n; i += 8) {
    const std::uint32_t mask = wasm_i16x8_bitmask(wasm_i16x8_eq(wasm_v128_load(data + i), pattern));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#else
  constexpr std::uint64_t kOnes = 0x0001000100010001ull;
  constexpr std::uint64_t kHighs = 0x8000800080008000ull;
  const std::uint64_t pattern = kOnes * unit;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    const std::uint64_t x = word ^ pattern;
    // A lane is zero exactly where the unit is; this flags the first such lane exactly.
    if (((x - kOnes) & ~x & kHighs) != 0) break;
  }
#endif
  for (; i < n; ++i) {
    if (data[i] == unit) return i;
  }
  return std::u16string_view::npos;
}

namespace {

template <std::size_t N>
std::size_t find_in_n_classes(std::u16string_view text, const UnitClass* classes, std::size_t from) {
  const std::size_t n = text.size();
  const char16_t* data = text.data();
  auto in_classes = [classes](char16_t c) {
    for (std::size_t k = 0; k < N; ++k) {
      if ((c & classes[k].mask) == classes[k].value) return true;
    }
    return false;
  };
  std::size_t i = from;
#if defined(__wasm_simd128__)
  v128_t masks[N], values[N];
  for (std::size_t k = 0; k < N; ++k) {
    masks[k] = wasm_i16x8_splat(static_cast<std::int16_t>(classes[k].mask));
    values[k] = wasm_i16x8_splat(static_cast<std::int16_t>(classes[k].value));
  }
  for (; i + 8 <= n; i += 8) {
    const v128_t block = wasm_v128_load(data + i);
    v128_t hit = wasm_i16x8_eq(wasm_v128_and(block, masks[0]), values[0]);
    for (std::size_t k = 1; k < N; ++k)
      hit = wasm_v128_or(hit, wasm_i16x8_eq(wasm_v128_and(block, masks[k]), values[k]));
    const std::uint32_t lanes = wasm_i16x8_bitmask(hit);
    if (lanes != 0) return i + static_cast<std::size_t>(__builtin_ctz(lanes));
  }
#else
  constexpr std::uint64_t kOnes = 0x0001000100010001ull, kHighs = 0x8000800080008000ull;
  // Whether a lane is zero; exact for the block as a whole.
  auto has_zero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
  for (; i + 4 <= n; i += 4) {
    std::uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    bool hit = false;
    for (std::size_t k = 0; k < N; ++k)
      hit |= has_zero((word & (kOnes * classes[k].mask)) ^ (kOnes * classes[k].value));
    if (hit) break;
  }
#endif
  for (; i < n; ++i) {
    if (in_classes(data[i])) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace

std::size_t find_in_classes(std::u16string_view text, std::span<const UnitClass> classes, std::size_t from) {
  switch (classes.size()) {
    case 1: return find_in_n_classes<1>(text, classes.data(), from);
    case 2: return find_in_n_classes<2>(text, classes.data(), from);
    case 3: return find_in_n_classes<3>(text, classes.data(), from);
    case 4: return find_in_n_classes<4>(text, classes.data(), from);
    default: return std::u16string_view::npos;
  }
}

Searcher::Searcher(std::u16string_view pattern) : pattern_(pattern), failure_(pattern.size(), 0) {
  std::size_t k = 0;
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = failure_[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    failure_[i] = k;
  }
}

namespace {

constexpr auto npos = std::u16string_view::npos;

// The next position at or after `from` where a match of `pattern` (not empty) may start, its first and last units being
// the pattern's; npos if none. Testing both ends at once skips nearly every false start that a search on the first unit
// stops at.
std::size_t next_candidate(std::u16string_view text, std::u16string_view pattern, std::size_t from) {
  const std::size_t m = pattern.size();
  if (text.size() < m || from > text.size() - m) return npos;
  const std::size_t starts = text.size() - m + 1;  // candidates lie below this
  const char16_t* data = text.data();
  const char16_t first = pattern.front(), last = pattern.back();
  std::size_t i = from;
#if defined(__wasm_simd128__)
  const v128_t firsts = wasm_i16x8_splat(static_cast<std::int16_t>(first));
  const v128_t lasts = wasm_i16x8_splat(static_cast<std::int16_t>(last));
  for (; i + 8 <= starts; i += 8) {
    const v128_t both = wasm_v128_and(wasm_i16x8_eq(wasm_v128_load(data + i), firsts),
                                      wasm_i16x8_eq(wasm_v128_load(data + i + m - 1), lasts));
    const std::uint32_t mask = wasm_i16x8_bitmask(both);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#else
  constexpr std::uint64_t kOnes = 0x0001000100010001ull, kLow15 = 0x7FFF7FFF7FFF7FFFull;
  // The top bit of each lane that is zero, exactly (no borrow between lanes).
  auto zero_lanes = [](std::uint64_t x) { return ~(((x & kLow15) + kLow15) | x) & ~kLow15; };
  for (; i + 4 <= starts; i += 4) {
    std::uint64_t head, tail;
    std::memcpy(&head, data + i, sizeof head);
    std::memcpy(&tail, data + i + m - 1, sizeof tail);
    const std::uint64_t both = zero_lanes(head ^ (kOnes * first)) & zero_lanes(tail ^ (kOnes * last));
    if (both != 0) return i + static_cast<std::size_t>(__builtin_ctzll(both)) / 16;
  }
#endif
  for (; i < starts; ++i) {
    if (data[i] == first && data[i + m - 1] == last) return i;
  }
  return npos;
}

}  // namespace

// Candidates are checked in full while that stays cheap; a text that keeps offering
// false candidates (runs like "abab…") goes on through the automaton, so the search
// stays linear.
std::size_t Searcher::find(std::u16string_view text, std::size_t from) const {
  const std::size_t m = pattern_.size();
  if (m == 0) return from <= text.size() ? from : npos;
  std::size_t budget = text.size() + m;
  for (std::size_t i = next_candidate(text, pattern_, from); i != npos; i = next_candidate(text, pattern_, i + 1)) {
    if (text.substr(i, m) == pattern_) return i;
    if (budget < m) return find_with_automaton(text, i + 1);
    budget -= m;
  }
  return npos;
}

std::size_t Searcher::count_non_overlapping(std::u16string_view text) const {
  const std::size_t m = pattern_.size();
  if (m == 0) return 0;
  std::size_t count = 0;
  std::size_t budget = text.size() + m;
  for (std::size_t i = next_candidate(text, pattern_, 0); i != npos;) {
    // No match starts before i after the last one counted, so the automaton may
    // begin afresh here.
    if (budget < m) return count + count_with_automaton(text, i);
    budget -= m;
    std::size_t next = i + 1;
    if (text.substr(i, m) == pattern_) {
      ++count;
      next = i + m;  // resume after the end of the match
    }
    i = next_candidate(text, pattern_, next);
  }
  return count;
}

std::size_t Searcher::find_with_automaton(std::u16string_view text, std::size_t from) const {
  std::size_t k = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (k == 0) {
      i = find_unit(text, pattern_[0], i);
      if (i == npos) return i;
    }
    while (k > 0 && text[i] != pattern_[k]) k = failure_[k - 1];
    if (text[i] == pattern_[k]) ++k;
    if (k == pattern_.size()) return i + 1 - k;
  }
  return npos;
}

std::size_t Searcher::count_with_automaton(std::u16string_view text, std::size_t from) const {
  std::size_t count = 0;
  std::size_t k = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (k == 0) {
      i = find_unit(text, pattern_[0], i);
      if (i == npos) break;
    }
    while (k > 0 && text[i] != pattern_[k]) k = failure_[k - 1];
    if (text[i] == pattern_[k]) ++k;
    if (k == pattern_.size()) {
      ++count;
      k = 0;  // resume after the end of the match
    }
  }
  return count;
}

}  // namespace quillora::text
