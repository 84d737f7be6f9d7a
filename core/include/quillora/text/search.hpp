#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillora::text {

// Position of the first `unit` at or after `from`, or npos. Reads four code units per
// 64-bit word (SWAR), which is several times faster than a unit-by-unit loop natively
// and in WebAssembly alike.
std::size_t find_unit(std::u16string_view text, char16_t unit, std::size_t from = 0);

// Substring search that stays linear whatever the pattern (std::u16string_view::find
// is O(n*m) on runs like "aaaa…b"): candidates by the pattern's first and last units,
// a block at a time, with Knuth-Morris-Pratt behind them for texts full of false ones.
class Searcher {
 public:
  explicit Searcher(std::u16string_view pattern);
  // Position of the first match at or after `from`, or npos.
  std::size_t find(std::u16string_view text, std::size_t from = 0) const;
  // Matches scanned from the left, each resuming after the end of the last.
  std::size_t count_non_overlapping(std::u16string_view text) const;

 private:
  std::size_t find_with_automaton(std::u16string_view text, std::size_t from) const;
  std::size_t count_with_automaton(std::u16string_view text, std::size_t from) const;

  std::u16string_view pattern_;
  std::vector<std::size_t> failure_;
};

inline bool contains(std::u16string_view text, std::u16string_view pattern) {
  return Searcher(pattern).find(text) != std::u16string_view::npos;
}

}  // namespace quillora::text
