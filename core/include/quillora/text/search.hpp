#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace quillora::text {

// Position of the first `unit` at or after `from`, or npos. Reads four code units per
// 64-bit word (SWAR), which is several times faster than a unit-by-unit loop natively
// and in WebAssembly alike.
std::size_t find_unit(std::u16string_view text, char16_t unit, std::size_t from = 0);

// A set of units given by a mask: those with `unit & mask == value`. "q" in either case is
// {0xFFDF, u'Q'}; every surrogate is {0xF800, 0xD800}.
struct UnitClass {
  char16_t mask;
  char16_t value;
};

// Position of the first unit at or after `from` that is in one of the classes (one to
// four of them), or npos. A block of units per step, as find_unit.
std::size_t find_in_classes(std::u16string_view text, std::span<const UnitClass> classes, std::size_t from = 0);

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
