#include <vector>

#include "quillora/seo/score.hpp"
#include "quillora/text/space.hpp"

namespace quillora::seo {

namespace {

// JavaScript's multiline "^" matches after any line terminator.
bool is_line_terminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// Step 1: "#"-runs followed by white space at a line start go, with that white space.
std::u16string strip_heading_marks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == u'#' && (i == 0 || is_line_terminator(text[i - 1]))) {
      std::size_t j = i;
      while (j < text.size() && text[j] == u'#') ++j;
      if (j < text.size() && text::is_space(text[j])) {
        while (j < text.size() && text::is_space(text[j])) ++j;
        i = j;
        continue;
      }
      out.append(text.substr(i, j - i));
      i = j;
      continue;
    }
    out += text[i++];
  }
  return out;
}

// Step 3: "[text](target)" becomes "text". The next "]" and ")" of every position are
// precomputed so that a run of "[" cannot make the scan quadratic.
std::u16string replace_links(std::u16string_view text) {
  const std::size_t n = text.size();
  std::vector<std::size_t> next_bracket(n + 1, n), next_paren(n + 1, n);
  for (std::size_t i = n; i-- > 0;) {
    next_bracket[i] = text[i] == u']' ? i : next_bracket[i + 1];
    next_paren[i] = text[i] == u')' ? i : next_paren[i + 1];
  }
  std::u16string out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    if (text[i] == u'[' && i + 1 < n) {
      const std::size_t close = next_bracket[i + 1];
      if (close < n && close > i + 1 && close + 2 < n && text[close + 1] == u'(') {
        const std::size_t end = next_paren[close + 2];
        if (end < n && end > close + 2) {
          out.append(text.substr(i + 1, close - i - 1));
          i = end + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

std::u16string strip_markdown(std::u16string_view content) {
  std::u16string without_marks = strip_heading_marks(content);
  std::u16string without_emphasis;
  without_emphasis.reserve(without_marks.size());
  for (char16_t c : without_marks) {
    if (c != u'*' && c != u'_' && c != u'~' && c != u'`') without_emphasis += c;
  }
  return std::u16string(text::trim(replace_links(without_emphasis)));
}

std::size_t count_words(std::u16string_view text) { return text::count_words(text); }

}  // namespace quillora::seo
