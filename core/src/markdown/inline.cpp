#include "quillora/markdown/inline.hpp"

#include "quillora/text/space.hpp"

namespace quillora::markdown {

namespace {

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool starts_with_ignoring_case(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// White space or a control character: a target holds none (the writer encodes spaces).
bool breaks_target(char16_t c) { return c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || text::is_space(c); }

bool clean(std::u16string_view target) {
  for (const char16_t c : target) {
    if (breaks_target(c)) return false;
  }
  return true;
}

bool is_lower_hex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }

// The first position at or after `from` holding one of the units `stop` accepts (or the
// end). The last search is remembered: a later search that starts inside the span it
// crossed ends where it ended, so runs of "[" or "(" cost one scan, not one each.
template <bool (*Stop)(char16_t)>
class Finder {
 public:
  explicit Finder(std::u16string_view text) : text_(text) {}
  std::size_t operator()(std::size_t from) {
    if (from >= searched_from_ && from <= found_) return found_;
    std::size_t at = from;
    while (at < text_.size() && !Stop(text_[at])) ++at;
    searched_from_ = from;
    found_ = at;
    return at;
  }

 private:
  std::u16string_view text_;
  std::size_t searched_from_ = 1;
  std::size_t found_ = 0;
};

bool is_bracket(char16_t c) { return c == u'[' || c == u']'; }
bool ends_target(char16_t c) { return c == u')' || breaks_target(c); }

// One unit of the text outside link syntax, with the link it belongs to.
struct Visible {
  char16_t unit;
  std::size_t link;
  bool bold = false;
  bool italic = false;
  bool mark = false;  // a "*" taken as a delimiter
};

// "**" + non-asterisks + "**" is bold; then, among what is left, a "*" not preceded by
// "*", non-asterisks and a "*" not followed by "*" is italic. Bold text holds no "*",
// so italic either holds a bold span whole or none of it.
void read_emphasis(std::vector<Visible>& units) {
  const std::size_t n = units.size();
  auto star = [&](std::size_t i) { return units[i].unit == u'*'; };
  for (std::size_t i = 0; i < n;) {
    if (star(i) && i + 1 < n && star(i + 1)) {
      std::size_t j = i + 2;
      while (j < n && !star(j)) ++j;
      if (j > i + 2 && j + 1 < n && star(j + 1)) {
        units[i].mark = units[i + 1].mark = units[j].mark = units[j + 1].mark = true;
        for (std::size_t k = i + 2; k < j; ++k) units[k].bold = true;
        i = j + 2;
        continue;
      }
    }
    ++i;
  }
  // The second pass sees only the units the first one left.
  std::vector<std::size_t> left;
  left.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!units[i].mark) left.push_back(i);
  }
  const std::size_t m = left.size();
  auto left_star = [&](std::size_t i) { return units[left[i]].unit == u'*'; };
  for (std::size_t i = 0; i < m;) {
    if (left_star(i) && (i == 0 || !left_star(i - 1))) {
      std::size_t j = i + 1;
      while (j < m && !left_star(j)) ++j;
      if (j > i + 1 && j < m && (j + 1 >= m || !left_star(j + 1))) {
        units[left[i]].mark = units[left[j]].mark = true;
        for (std::size_t k = i + 1; k < j; ++k) units[left[k]].italic = true;
        i = j + 1;
        continue;
      }
    }
    ++i;
  }
}

}  // namespace

bool is_allowed_link_target(std::u16string_view target) {
  if (!clean(target)) return false;
  if (target.starts_with(u'/')) {
    // "//host" and "/\host" leave the site in browsers.
    return target.size() == 1 || (target[1] != u'/' && target[1] != u'\\');
  }
  for (const std::u16string_view scheme : {u"https://", u"http://", u"mailto:"}) {
    if (starts_with_ignoring_case(target, scheme)) return target.size() > scheme.size();
  }
  return false;
}

bool is_allowed_image_source(std::u16string_view source) {
  if (!clean(source)) return false;
  if (starts_with_ignoring_case(source, u"https://")) return source.size() > 8;
  if (!source.starts_with(kLocalImagePrefix)) return false;
  const std::u16string_view name = source.substr(kLocalImagePrefix.size());
  if (name.size() < 65 || name[64] != u'.') return false;
  for (std::size_t i = 0; i < 64; ++i) {
    if (!is_lower_hex(name[i])) return false;
  }
  const std::u16string_view extension = name.substr(65);
  return extension == u"png" || extension == u"jpg" || extension == u"gif" || extension == u"webp";
}

InlineText read_inline(std::u16string_view text) {
  InlineText out;
  // Links first: their syntax and targets take no part in bold and italic.
  std::vector<Visible> units;
  units.reserve(text.size());
  Finder<is_bracket> next_bracket(text);
  Finder<ends_target> target_end(text);
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == u'[') {
      const std::size_t close = next_bracket(i + 1);
      if (close < text.size() && text[close] == u']' && close > i + 1 && close + 1 < text.size() &&
          text[close + 1] == u'(') {
        const std::size_t end = target_end(close + 2);
        const std::u16string_view target = text.substr(close + 2, end - close - 2);
        if (end < text.size() && text[end] == u')' && is_allowed_link_target(target)) {
          const bool new_tab = text.substr(end + 1).starts_with(kNewTabMark);
          const std::size_t link = out.links.size();
          out.links.push_back({std::u16string(target), new_tab});
          for (std::size_t k = i + 1; k < close; ++k) units.push_back({text[k], link, false, false, false});
          i = end + 1 + (new_tab ? kNewTabMark.size() : 0);
          continue;
        }
      }
    }
    units.push_back({text[i], kNoLink, false, false, false});
    ++i;
  }
  read_emphasis(units);
  for (const Visible& unit : units) {
    if (unit.mark) continue;
    if (out.runs.empty() || out.runs.back().bold != unit.bold || out.runs.back().italic != unit.italic ||
        out.runs.back().link != unit.link) {
      out.runs.push_back({std::u16string(), unit.bold, unit.italic, unit.link});
    }
    out.runs.back().text += unit.unit;
  }
  return out;
}

}  // namespace quillora::markdown
