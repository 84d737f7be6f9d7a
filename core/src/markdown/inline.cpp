#include "quillora/markdown/inline.hpp"

#include <algorithm>
#include <cstdint>

#include "quillora/text/search.hpp"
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
bool breaks_target(char16_t c) {
  if (c > 0x20 && c < 0x7F) return false;  // printable ASCII, most of any address
  return c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || text::is_space(c);
}

bool clean(std::u16string_view target) {
  for (const char16_t c : target) {
    if (breaks_target(c)) return false;
  }
  return true;
}

bool is_lower_hex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }

// The first position at or after `from` holding one of the units `Stop` accepts (or the
// end), reusing the last search where `from` lies inside the span it crossed.
template <bool (*Stop)(char16_t)>
std::size_t find_remembered(std::u16string_view text, std::size_t from, std::size_t& searched_from,
                            std::size_t& found) {
  if (from >= searched_from && from <= found) return found;
  std::size_t at = from;
  while (at < text.size() && !Stop(text[at])) ++at;
  searched_from = from;
  found = at;
  return at;
}

bool is_bracket(char16_t c) { return c == u'[' || c == u']'; }
bool ends_target(char16_t c) { return c == u')' || breaks_target(c); }

// A link's text, as positions of the visible text.
struct LinkSpan {
  std::size_t begin;
  std::size_t end;
};

constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kItalic = 2;
constexpr std::uint8_t kMark = 4;        // a "*" taken as a delimiter of bold
constexpr std::uint8_t kItalicMark = 8;  // a "*" taken as a delimiter of italic

// "**" + non-asterisks + "**" is bold; then, among what is left, a "*" not preceded by
// "*", non-asterisks and a "*" not followed by "*" is italic. Bold text holds no "*",
// so italic either holds a bold span whole or none of it.
std::vector<std::uint8_t> read_emphasis(std::u16string_view text) {
  const std::size_t n = text.size();
  std::vector<std::uint8_t> flags(n, 0);
  auto star_from = [&](std::size_t from) { return std::min(text.find(u'*', from), n); };
  for (std::size_t i = star_from(0); i < n;) {
    if (i + 1 < n && text[i + 1] == u'*') {
      const std::size_t j = star_from(i + 2);
      if (j > i + 2 && j + 1 < n && text[j + 1] == u'*') {
        flags[i] = flags[i + 1] = flags[j] = flags[j + 1] = kMark;
        for (std::size_t k = i + 2; k < j; ++k) flags[k] = kBold;
        i = star_from(j + 2);
        continue;
      }
    }
    i = star_from(i + 1);
  }
  // The second pass sees only the units the first one left; marks come at most four in
  // a row ("**a****b**"), so stepping over them is cheap.
  auto next = [&](std::size_t i) {
    do ++i;
    while (i < n && flags[i] == kMark);
    return i;
  };
  auto left_star_from = [&](std::size_t from) {
    std::size_t i = star_from(from);
    while (i < n && flags[i] == kMark) i = star_from(i + 1);
    return i;
  };
  auto previous_is_star = [&](std::size_t i) {
    while (i-- > 0) {
      if (flags[i] != kMark) return text[i] == u'*';
    }
    return false;
  };
  for (std::size_t i = left_star_from(0); i < n;) {
    if (!previous_is_star(i)) {
      const std::size_t j = left_star_from(i + 1);
      if (j < n && next(i) != j && (next(j) >= n || text[next(j)] != u'*')) {
        flags[i] = flags[j] = kItalicMark;
        for (std::size_t k = next(i); k < j; k = next(k)) flags[k] |= kItalic;
        i = left_star_from(j + 1);
        continue;
      }
    }
    i = left_star_from(i + 1);
  }
  return flags;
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

bool LinkScanner::next(LinkSyntax& link) {
  const std::size_t n = text_.size();
  for (std::size_t i = text::find_unit(text_, u'[', from_); i < n; i = text::find_unit(text_, u'[', i + 1)) {
    const std::size_t close = find_remembered<is_bracket>(text_, i + 1, bracket_searched_, bracket_found_);
    if (close >= n || text_[close] != u']' || close == i + 1 || close + 1 >= n || text_[close + 1] != u'(') continue;
    const std::size_t end = find_remembered<ends_target>(text_, close + 2, target_searched_, target_found_);
    const std::u16string_view target = text_.substr(close + 2, end - close - 2);
    if (end >= n || text_[end] != u')' || !is_allowed_link_target(target)) continue;
    link.open = i;
    link.close = close;
    link.target = target;
    link.new_tab = text_.substr(end + 1).starts_with(kNewTabMark);
    link.end = end + 1 + (link.new_tab ? kNewTabMark.size() : 0);
    from_ = link.end;
    return true;
  }
  from_ = n;
  return false;
}

InlineText read_inline(std::u16string_view text) {
  InlineText out;
  const bool has_bracket = text.find(u'[') != std::u16string_view::npos;
  if (!has_bracket && text.find(u'*') == std::u16string_view::npos) {
    if (!text.empty()) out.runs.push_back({std::u16string(text), false, false, kNoLink});
    return out;
  }
  // Links first: their syntax and targets take no part in bold and italic.
  std::u16string visible;
  std::vector<LinkSpan> spans;
  if (has_bracket) {
    visible.reserve(text.size());
    LinkScanner scanner(text);
    std::size_t copied = 0;
    for (LinkSyntax link; scanner.next(link);) {
      out.links.push_back({std::u16string(link.target), link.new_tab});
      visible.append(text.substr(copied, link.open - copied));
      spans.push_back({visible.size(), visible.size() + link.close - link.open - 1});
      visible.append(text.substr(link.open + 1, link.close - link.open - 1));
      copied = link.end;
    }
    visible.append(text.substr(copied));
  }
  const std::u16string_view units = has_bracket ? std::u16string_view(visible) : text;
  if (units.find(u'*') == std::u16string_view::npos) {
    // No marks: the runs are the links and the text between them.
    std::size_t from = 0;
    for (std::size_t link = 0; link < spans.size(); ++link) {
      if (spans[link].begin > from)
        out.runs.push_back({std::u16string(units.substr(from, spans[link].begin - from)), false, false, kNoLink});
      out.runs.push_back(
          {std::u16string(units.substr(spans[link].begin, spans[link].end - spans[link].begin)), false, false, link});
      from = spans[link].end;
    }
    if (from < units.size()) out.runs.push_back({std::u16string(units.substr(from)), false, false, kNoLink});
    return out;
  }
  const std::vector<std::uint8_t> flags = read_emphasis(units);
  std::size_t span = 0;
  for (std::size_t i = 0; i < units.size();) {
    while (span < spans.size() && spans[span].end <= i) ++span;
    if (flags[i] == kMark || flags[i] == kItalicMark) {
      ++i;
      continue;
    }
    const bool in_link = span < spans.size() && spans[span].begin <= i;
    // The run goes on while the flags hold and the link neither starts nor ends.
    const std::size_t limit = span < spans.size() ? (in_link ? spans[span].end : spans[span].begin) : units.size();
    std::size_t j = i + 1;
    while (j < limit && flags[j] == flags[i]) ++j;
    const bool bold = (flags[i] & kBold) != 0;
    const bool italic = (flags[i] & kItalic) != 0;
    const std::size_t link = in_link ? span : kNoLink;
    if (!out.runs.empty() && out.runs.back().bold == bold && out.runs.back().italic == italic &&
        out.runs.back().link == link) {
      out.runs.back().text.append(units.substr(i, j - i));
    } else {
      out.runs.push_back({std::u16string(units.substr(i, j - i)), bold, italic, link});
    }
    i = j;
  }
  return out;
}

}  // namespace quillora::markdown
