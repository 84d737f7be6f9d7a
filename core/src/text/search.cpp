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

Searcher::Searcher(std::u16string_view pattern) : pattern_(pattern), failure_(pattern.size(), 0) {
  std::size_t k = 0;
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = failure_[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    failure_[i] = k;
  }
}

std::size_t Searcher::find(std::u16string_view text, std::size_t from) const {
  if (pattern_.empty()) return from <= text.size() ? from : std::u16string_view::npos;
  std::size_t k = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (k == 0) {
      i = find_unit(text, pattern_[0], i);
      if (i == std::u16string_view::npos) return i;
    }
    while (k > 0 && text[i] != pattern_[k]) k = failure_[k - 1];
    if (text[i] == pattern_[k]) ++k;
    if (k == pattern_.size()) return i + 1 - k;
  }
  return std::u16string_view::npos;
}

std::size_t Searcher::count_non_overlapping(std::u16string_view text) const {
  if (pattern_.empty()) return 0;
  std::size_t count = 0;
  std::size_t k = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (k == 0) {
      i = find_unit(text, pattern_[0], i);
      if (i == std::u16string_view::npos) break;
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
