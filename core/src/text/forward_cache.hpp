#pragma once

#include <cstddef>
#include <string_view>

namespace quillora::text {

// Remembers the last answer of a forward search: the scans of one pass move forward
// only, so each search costs amortised O(1) and a run of 100,000 unclosed tags (or
// "[" brackets) stays linear instead of rescanning the rest of the text every time.
class ForwardCache {
 public:
  template <typename Find>
  std::size_t get(std::size_t from, Find&& find) {
    if (!valid_ || from < from_ || (found_ != npos && found_ < from)) {
      found_ = find(from);
      from_ = from;
      valid_ = true;
    }
    return found_;
  }

 private:
  static constexpr std::size_t npos = std::u16string_view::npos;
  std::size_t from_ = 0;
  std::size_t found_ = npos;
  bool valid_ = false;
};

}  // namespace quillora::text
