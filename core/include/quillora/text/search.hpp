#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillora::text {

// Knuth-Morris-Pratt, so that searching stays linear whatever the pattern
// (std::u16string_view::find is O(n*m) on runs like "aaaa…b").
class Searcher {
 public:
  explicit Searcher(std::u16string_view pattern);
  // Position of the first match at or after `from`, or npos.
  std::size_t find(std::u16string_view text, std::size_t from = 0) const;
  // Matches scanned from the left, each resuming after the end of the last.
  std::size_t count_non_overlapping(std::u16string_view text) const;

 private:
  std::u16string_view pattern_;
  std::vector<std::size_t> failure_;
};

inline bool contains(std::u16string_view text, std::u16string_view pattern) {
  return Searcher(pattern).find(text) != std::u16string_view::npos;
}

}  // namespace quillora::text
