#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../text/forward_cache.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"

// The tag scanner of html_to_markdown: tag names in any letter case, elements found by
// their opening and closing tags, and the replacement of every element of some names.
// Every search moves forward through a ForwardCache, so a pass stays linear.
namespace quillora::markdown::tags {

inline constexpr auto npos = std::u16string_view::npos;

inline char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
inline bool is_name_char(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
inline bool equals_ignoring_case(std::u16string_view text, std::size_t at, std::u16string_view lower_name) {
  if (at + lower_name.size() > text.size()) return false;
  for (std::size_t i = 0; i < lower_name.size(); ++i) {
    if (ascii_lower(text[at + i]) != lower_name[i]) return false;
  }
  return true;
}

// An element name's opening and closing tags in one text.
class ElementScanner {
 public:
  ElementScanner(std::u16string_view text, std::u16string_view lower_name) : text_(text), name_(lower_name) {}

  // At `at`: "<name>" or "<name" + white space + attributes + ">". Returns the end of the tag.
  std::size_t opening_end(std::size_t at) {
    if (text_[at] != u'<' || !equals_ignoring_case(text_, at + 1, name_)) return npos;
    const std::size_t after = at + 1 + name_.size();
    if (after >= text_.size()) return npos;
    if (text_[after] == u'>') return after + 1;
    if (!text::is_space(text_[after])) return npos;
    const std::size_t gt = gt_.get(after, [this](std::size_t from) { return text::find_unit(text_, u'>', from); });
    return gt == npos ? npos : gt + 1;
  }
  std::size_t closer(std::size_t from) {
    return closer_.get(from, [this](std::size_t start) { return find_closer(start); });
  }
  std::size_t closer_size() const { return name_.size() + 3; }

 private:
  std::size_t find_closer(std::size_t from) const {
    for (std::size_t i = text::find_unit(text_, u'<', from); i != npos; i = text::find_unit(text_, u'<', i + 1)) {
      if (i + 1 >= text_.size() || text_[i + 1] != u'/') continue;
      if (equals_ignoring_case(text_, i + 2, name_) && i + 2 + name_.size() < text_.size() &&
          text_[i + 2 + name_.size()] == u'>') {
        return i;
      }
    }
    return npos;
  }

  std::u16string_view text_;
  std::u16string_view name_;
  text::ForwardCache closer_;
  text::ForwardCache gt_;
};

// Replaces every element of the given names (shortest match, any letter case) by
// replace(index of the name, content, out); the rest of the text is kept or, with
// keep_outside false, dropped. Text between tags is copied in bulk.
template <typename Replace>
std::u16string replace_elements(std::u16string_view text, std::initializer_list<std::u16string_view> names,
                                Replace&& replace, bool keep_outside = true) {
  if (text::find_unit(text, u'<') == npos) return keep_outside ? std::u16string(text) : std::u16string();
  std::array<std::optional<ElementScanner>, 3> scanners;
  std::size_t count = 0;
  for (auto name : names) scanners[count++].emplace(text, name);
  std::u16string out;
  out.reserve(text.size() + 64);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t lt = text::find_unit(text, u'<', i);
    const std::size_t end = lt == npos ? text.size() : lt;
    if (keep_outside) out.append(text.substr(i, end - i));
    if (lt == npos) break;
    bool replaced = false;
    for (std::size_t k = 0; k < count && !replaced; ++k) {
      const std::size_t content = scanners[k]->opening_end(lt);
      if (content == npos) continue;
      const std::size_t close = scanners[k]->closer(content);
      if (close == npos) continue;
      replace(k, text.substr(content, close - content), out);
      i = close + scanners[k]->closer_size();
      replaced = true;
    }
    if (replaced) continue;
    if (keep_outside) out += u'<';
    i = lt + 1;
  }
  return out;
}

// A tag at `at`: its name in lower case, whether it closes, and its end.
struct Tag {
  std::array<char16_t, 12> buffer{};
  std::size_t length = 0;
  bool closing = false;
  std::size_t end = npos;
  bool is(std::u16string_view name) const { return name == std::u16string_view(buffer.data(), length); }
};

inline Tag read_tag(std::u16string_view text, std::size_t at, text::ForwardCache& gt) {
  Tag tag;
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  // Names go on past ":" and "-" (a word processor's "<o:p>", custom elements), so
  // that those tags are read as tags and dropped.
  while (i < text.size() && (is_name_char(text[i]) || (tag.length > 0 && (text[i] == u':' || text[i] == u'-')))) {
    if (tag.length == tag.buffer.size()) return Tag{};  // no name of interest is this long
    tag.buffer[tag.length++] = ascii_lower(text[i++]);
  }
  if (tag.length == 0 || i >= text.size()) return Tag{};
  if (text[i] != u'>' && text[i] != u'/' && !text::is_space(text[i])) return Tag{};
  const std::size_t close = gt.get(i, [text](std::size_t from) { return text.find(u'>', from); });
  if (close == npos) return Tag{};
  tag.end = close + 1;
  return tag;
}

// The raw value of a tag's attribute (first of that name, any letter case), from the
// tag's text "<name ...>"; nullopt when the tag has none.
std::optional<std::u16string_view> attribute(std::u16string_view tag, std::u16string_view lower_name);
// A link's "href" and "target", in one look at its tag.
struct LinkAttributes {
  std::optional<std::u16string_view> href, target;
};
LinkAttributes link_attributes(std::u16string_view tag);

// A link's target as written in Markdown: entities decoded, trimmed, " ", "(" and ")"
// percent-encoded. Most targets have nothing to decode, encode or escape: those are
// checked in one look and kept as a view of the page's text, with no copy.
class LinkTarget {
 public:
  // False when the target is not an allowed one.
  bool read(std::u16string_view raw_href);
  // The same for a value that raw_length found whole.
  bool read_raw(std::u16string_view raw_href);
  // How many units at the start of `text` a raw target may hold: nothing to decode,
  // encode or escape, so a quote or a ">" ends them.
  static std::size_t raw_length(std::u16string_view text);
  // What follows the link's text: "](target)" and, for a new tab, the mark; escaped so
  // that the last stage's entity decoding gives it back.
  void append_end(std::u16string& out, bool new_tab) const;

 private:
  std::u16string_view raw_;  // the target, when it is the raw value
  bool is_raw_ = false;
  std::u16string built_;  // the target otherwise
};
// Whether a link's target attribute opens a new tab.
bool opens_new_tab(std::optional<std::u16string_view> raw_target);

// The image line of an "<img ...>" tag, escaped as above; nullopt for a refused source
// or a tracking pixel.
std::optional<std::u16string> image_line(std::u16string_view tag);

// A table cell's Markdown: white-space runs one space, trimmed, "|" written "\|".
std::u16string table_cell(std::u16string_view markdown);
// The pipe form of rows (header first), padded to the widest, each line ending in a
// line feed, then one more; nothing for no rows.
void append_table(const std::vector<std::vector<std::u16string>>& rows, std::u16string& out);

// Closes the emphasis whose opening `mark` is at `open` in `out`, its text after it.
// White space at either end of that text goes outside the marks, where Markdown wants
// it ("**a **" is no emphasis to other readers); white space alone keeps no marks.
void close_emphasis(std::u16string& out, std::size_t open, std::u16string_view mark);

// A list's first number from its "start" attribute; 1 when it has none or no number.
std::size_t list_start(std::u16string_view tag);

// The shared last stage of both ways: entities decoded, then runs of three or more line
// feeds made two and the ends trimmed.
void finish_markdown(std::u16string& text);
// Trims when asked, then makes runs of three or more line feeds two.
void collapse_line_feeds(std::u16string& text, bool trim);

}  // namespace quillora::markdown::tags
