#include "scan.hpp"

#include <cstdint>
#include <optional>

#include "../text/forward_cache.hpp"
#include "../text/lower_table.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::seo {

namespace {

bool is_emphasis(char16_t c) { return c == u'*' || c == u'_' || c == u'~' || c == u'`'; }

// Per unit: its simple lower case and its class, one load each in the scan's inner
// loop instead of the two-stage lookup, the white-space test and the mark tests.
constexpr std::uint8_t kSpace = 1, kSpecial = 2;
struct UnitTable {
  char16_t lower[0x10000];
  std::uint8_t kind[0x10000];
  UnitTable() {
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
      const auto unit = static_cast<char16_t>(c);
      lower[c] = text::table::lower_bmp(unit);
      const bool special = unit == u'#' || unit == u'[' || unit == u']' || unit == u'!' || unit == u'{' ||
                           is_emphasis(unit) || unit == 0x03A3 || unit == 0x0130 || text::is_surrogate(unit);
      kind[c] = static_cast<std::uint8_t>((text::is_space(unit) ? kSpace : 0) | (special ? kSpecial : 0));
    }
  }
};
const UnitTable& unit_table() {
  static const UnitTable* const table = new UnitTable();  // never freed: used until exit
  return *table;
}

constexpr std::size_t kOpeningWords = 100;

std::u16string first_words(std::u16string_view text) {
  std::u16string joined;
  std::size_t taken = 0;
  text::for_each_word(text, [&](std::u16string_view word) {
    if (taken > 0) joined += u' ';
    joined.append(word);
    return ++taken < kOpeningWords;
  });
  return joined;
}

// The first unit at or after `from` that is not an emphasis mark, or the end.
std::size_t skip_emphasis(std::u16string_view text, std::size_t from) {
  while (from < text.size() && is_emphasis(text[from])) ++from;
  return from;
}

// What a link's text or target holds, in one look: a unit other than an emphasis mark,
// a line terminator.
struct PartLook {
  bool visible = false;
  bool line = false;
};
PartLook look_at(std::u16string_view text) {
  PartLook look;
  for (const char16_t c : text) {
    look.visible = look.visible || !is_emphasis(c);
    look.line = look.line || text::is_line_terminator(c);
  }
  return look;
}

// Where the unit after a link resumes: its new-tab mark, as stripMarkdown reads it once
// the marks are gone, goes with the link.
std::size_t after_new_tab_mark(std::u16string_view text, std::size_t from) {
  constexpr std::u16string_view kMark = u"{target=\"blank\"}";
  std::size_t at = from;
  for (const char16_t wanted : kMark) {
    at = skip_emphasis(text, at);
    if (at >= text.size() || text[at] != wanted) return from;
    ++at;
  }
  return at;
}

std::size_t find_forward(text::ForwardCache& cache, std::u16string_view text, char16_t unit, std::size_t from) {
  return cache.get(from, [&](std::size_t start) { return text::find_unit(text, unit, start); });
}

std::optional<ContentScan> scan_in_one_pass(std::u16string_view content) {
  const UnitTable& table = unit_table();
  const std::size_t n = content.size();
  ContentScan scan;
  scan.lower.resize(n);
  const char16_t* const in = content.data();
  char16_t* __restrict lower = scan.lower.data();
  std::size_t w = 0, words = 0;
  // The kind of the unit written last, white space at the start: a word begins at a
  // written non-space unit after a space. Kept as a kind, not a flag, so that the inner
  // loop carries one register and no branch.
  std::uint32_t previous = kSpace;
  // A link being read: its text ends at `link_close` (its "]"), and the reading resumes
  // at `link_resume`, past its target. Links are read as stripMarkdown reads them after
  // the marks are gone: "[text](target)", both parts holding more than marks.
  std::size_t link_close = std::u16string_view::npos, link_resume = 0;
  // Kept apart from `scan` until the end, so that the plain loop keeps its registers.
  bool saw_bracket = false, saw_opaque = false;
  std::vector<ContentScan::ImageLine> images;
  text::ForwardCache next_close, next_paren;
  std::size_t i = 0;
  while (i < n) {
    // Plain units, the bulk of the text.
    while (i < n) {
      const char16_t c = in[i];
      const std::uint32_t kind = table.kind[c];
      if (kind & kSpecial) break;
      lower[w++] = table.lower[c];
      ++i;
      words += previous & ~kind & kSpace;
      previous = kind;
    }
    if (i >= n) break;
    const char16_t c = in[i];
    if (c == 0x03A3 || c == 0x0130) {
      return std::nullopt;  // "Σ" depends on its neighbours in S; "İ" becomes two units
    }
    if (is_emphasis(c)) {
      ++i;
      continue;
    }
    // An image line and an opaque block's line count no words: from the line's first
    // unit to its line feed, as the block reader reads them.
    const bool image = c == u'!' && i + 1 < n && in[i + 1] == u'[';
    if (image || (c == u'{' && content.substr(i).starts_with(markdown::kOpaqueOpen))) {
      std::size_t start = i;
      while (start > 0 && in[start - 1] != u'\n' && text::is_space(in[start - 1])) --start;
      if (start == 0 || in[start - 1] == u'\n') {
        std::size_t end = text::find_unit(content, u'\n', i);
        if (end == std::u16string_view::npos) end = n;
        const std::u16string_view line = text::trim(content.substr(start, end - start));
        const markdown::LineKind kind = markdown::classify_line(line).kind;
        if (image && kind == markdown::LineKind::kImage) {
          saw_bracket = true;
          images.push_back({start, end, line.substr(2, line.find(u"](") - 2)});
          i = end;
          continue;
        }
        if (!image && kind == markdown::LineKind::kOpaque) {
          saw_opaque = true;
          i = end;
          continue;
        }
      }
    }
    if (c == u'{') {
      lower[w++] = u'{';
      words += previous & kSpace;
      previous = 0;
      ++i;
      continue;
    }
    if (c == u'!') {
      lower[w++] = u'!';
      words += previous & kSpace;
      previous = 0;
      ++i;
      continue;
    }
    if (c == u']') {
      ++i;
      if (i - 1 == link_close) {
        i = link_resume;
        link_close = std::u16string_view::npos;
      } else {
        lower[w++] = u']';
        words += previous & kSpace;
        previous = 0;
      }
      continue;
    }
    if (c == u'[') {
      ++i;
      saw_bracket = true;
      if (link_close != std::u16string_view::npos) {
        // Inside a link's text, as stripMarkdown copies it.
        lower[w++] = u'[';
        words += previous & kSpace;
        previous = 0;
        continue;
      }
      const std::size_t close = find_forward(next_close, content, u']', i);
      const std::size_t open_paren = close == std::u16string_view::npos ? n : skip_emphasis(content, close + 1);
      const std::size_t paren = open_paren < n && in[open_paren] == u'('
                                    ? find_forward(next_paren, content, u')', open_paren + 1)
                                    : std::u16string_view::npos;
      if (paren != std::u16string_view::npos) {
        const PartLook text_look = look_at(content.substr(i, close - i));
        const std::u16string_view target = content.substr(open_paren + 1, paren - open_paren - 1);
        const PartLook target_look = look_at(target);
        // A line break inside, where a heading mark may go first: the separate steps.
        if (text_look.line || target_look.line) return std::nullopt;
        if (text_look.visible && target_look.visible) {
          link_close = close;
          link_resume = after_new_tab_mark(content, paren + 1);
          continue;
        }
      }
      lower[w++] = u'[';
      words += previous & kSpace;
      previous = 0;
      continue;
    }
    if (c == u'#') {
      ++i;
      if (i == 1 || text::is_line_terminator(in[i - 2])) {
        std::size_t j = i;
        while (j < n && in[j] == u'#') ++j;
        if (j < n && text::is_space(in[j])) {
          while (j < n && text::is_space(in[j])) ++j;
          i = j;
          continue;
        }
        // Not a heading mark: the "#"-run stays as text.
        for (; i < j; ++i) lower[w++] = u'#';
      }
      lower[w++] = u'#';
      words += previous & kSpace;
      previous = 0;
      continue;
    }
    if (text::is_high_surrogate(c) && i + 1 < n && text::is_low_surrogate(in[i + 1])) {
      const char32_t cp = text::simple_lower(text::combine_surrogates(c, in[i + 1]));
      lower[w++] = text::high_surrogate_of(cp);
      lower[w++] = text::low_surrogate_of(cp);
      i += 2;
    } else {
      // An unpaired surrogate: a unit of a word, lower-cased to itself.
      lower[w++] = table.lower[c];
      ++i;
    }
    words += previous & kSpace;
    previous = 0;
  }
  // Trimming S trims its lower case by the same units (lower-casing keeps white space).
  std::size_t end = w;
  while (end > 0 && text::is_space(lower[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && text::is_space(lower[begin])) ++begin;
  scan.lower.resize(end);
  scan.lower.erase(0, begin);
  scan.words = words;
  // Each unit's own lower case is the lower case of the whole here (no "Σ", no "İ").
  scan.opening_lower = first_words(scan.lower);
  scan.without_brackets = !saw_bracket;
  scan.without_opaque = !saw_opaque;
  scan.images = std::move(images);
  scan.images_read = true;
  return scan;
}

}  // namespace

ContentScan scan_content(std::u16string_view content) {
  if (auto scan = scan_in_one_pass(content)) return std::move(*scan);
  const std::u16string stripped = strip_markdown(content);
  ContentScan scan;
  scan.lower = text::to_lower(stripped);
  scan.words = text::count_words(stripped);
  scan.opening_lower = text::to_lower(first_words(stripped));
  return scan;
}

}  // namespace quillora::seo
