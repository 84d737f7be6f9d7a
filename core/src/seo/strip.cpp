#include "../text/forward_cache.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/space.hpp"

namespace quillora::seo {

namespace {

bool is_emphasis(char16_t c) { return c == u'*' || c == u'_' || c == u'~' || c == u'`'; }

// Heading marks and emphasis marks go, in one pass over the original text: a "#"-run
// followed by white space at a line start goes with that white space; "*", "_", "~" and
// backticks go everywhere.
std::u16string strip_marks(std::u16string_view text) {
  const std::size_t n = text.size();
  std::u16string out(n, u'\0');  // the result is never longer
  std::size_t w = 0;
  std::size_t i = 0;
  while (i < n) {
    const char16_t c = text[i];
    if (c == u'#' && (i == 0 || text::is_line_terminator(text[i - 1]))) {
      std::size_t j = i;
      while (j < n && text[j] == u'#') ++j;
      if (j < n && text::is_space(text[j])) {
        while (j < n && text::is_space(text[j])) ++j;
      } else {
        for (std::size_t k = i; k < j; ++k) out[w++] = u'#';
      }
      i = j;
      continue;
    }
    out[w] = c;
    w += static_cast<std::size_t>(!is_emphasis(c));
    ++i;
  }
  out.resize(w);
  return out;
}

// A link's new-tab mark, `{target="_blank"}`, as it reads once the "_" marks are gone:
// it goes with the link.
constexpr std::u16string_view kNewTabMarkStripped = u"{target=\"blank\"}";

// Then links: "[text](target)" becomes "text". Searches for the next "]" and ")" remember
// their answer, so that a run of "[" cannot make the scan quadratic.
std::u16string replace_links(std::u16string text) {
  if (text.find(u'[') == std::u16string::npos) return text;
  const std::size_t n = text.size();
  text::ForwardCache bracket, paren;
  auto next = [&text](text::ForwardCache& cache, char16_t wanted, std::size_t from) {
    return cache.get(from, [&](std::size_t start) { return text.find(wanted, start); });
  };
  std::u16string out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    const std::size_t open = text.find(u'[', i);
    if (open == std::u16string::npos) {
      out.append(text, i, std::u16string::npos);
      break;
    }
    out.append(text, i, open - i);
    i = open;
    const std::size_t close = open + 1 < n ? next(bracket, u']', open + 1) : std::u16string::npos;
    if (close != std::u16string::npos && close > open + 1 && close + 2 < n && text[close + 1] == u'(') {
      const std::size_t end = next(paren, u')', close + 2);
      if (end != std::u16string::npos && end > close + 2) {
        out.append(text, open + 1, close - open - 1);
        i = end + 1;
        if (std::u16string_view(text).substr(i).starts_with(kNewTabMarkStripped)) i += kNewTabMarkStripped.size();
        continue;
      }
    }
    out += u'[';
    ++i;
  }
  return out;
}

// Image lines and opaque blocks' lines go first, each leaving its line feed: neither
// counts words.
std::u16string without_block_lines(std::u16string_view content) {
  std::u16string out;
  out.reserve(content.size());
  std::size_t start = 0;
  while (start <= content.size()) {
    std::size_t end = text::find_unit(content, u'\n', start);
    if (end == std::u16string_view::npos) end = content.size();
    const std::u16string_view raw = content.substr(start, end - start);
    const markdown::LineKind kind = markdown::classify_line(text::trim(raw)).kind;
    if (kind != markdown::LineKind::kImage && kind != markdown::LineKind::kOpaque) out.append(raw);
    if (end < content.size()) out += u'\n';
    start = end + 1;
  }
  return out;
}

}  // namespace

std::u16string strip_markdown(std::u16string_view given) {
  std::u16string storage;
  const std::u16string_view content = text::composed(given, storage);
  const bool lines = content.find(u"![") != std::u16string_view::npos ||
                     content.find(markdown::kOpaqueOpen) != std::u16string_view::npos;
  const std::u16string linked = replace_links(strip_marks(lines ? without_block_lines(content) : content));
  return std::u16string(text::trim(linked));
}

std::size_t count_words(std::u16string_view given) {
  std::u16string storage;
  return text::count_words(text::composed(given, storage));
}

}  // namespace quillora::seo
