#include "quillora/text/search.hpp"

namespace quillora::text {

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
