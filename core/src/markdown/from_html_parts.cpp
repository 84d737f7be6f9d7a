// The pieces both ways of html_to_markdown write alike: attributes read from a tag,
// link targets and image lines checked and written, table rows in the pipe form.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "quillora/markdown/escape.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "tag_scanner.hpp"

namespace quillora::markdown::tags {

using namespace std::string_view_literals;  // literals appended with their length known

namespace {

// "/" ends a name as well, so "<img/src=x>" reads as the element img with the attribute src.
bool ends_attribute_name(char16_t c) { return text::is_space(c) || c == u'=' || c == u'>' || c == u'/'; }

// Calls visit(name, raw value) for each attribute of a tag's text "<name ...>" in
// order, until it returns true.
template <typename Visit>
void for_each_attribute(std::u16string_view tag, Visit&& visit) {
  // The text must start with "<", as the scan begins at the unit after it.
  const std::size_t n = tag.size();
  std::size_t i = 1;
  if (i < n && tag[i] == u'/') ++i;
  while (i < n && !ends_attribute_name(tag[i])) ++i;  // the element's name
  while (i < n) {
    while (i < n && (text::is_space(tag[i]) || tag[i] == u'/')) ++i;
    if (i >= n || tag[i] == u'>') break;
    const std::size_t name_start = i;
    while (i < n && !ends_attribute_name(tag[i])) ++i;
    if (i == name_start) {  // a lone "="
      // Stepping over it keeps the loop moving: no name was read, so i would otherwise stay here
      // for good.
      ++i;
      continue;
    }
    const std::u16string_view name = tag.substr(name_start, i - name_start);
    std::size_t j = i;
    while (j < n && text::is_space(tag[j])) ++j;
    // An attribute without "=" is still visited, with an empty value.
    std::u16string_view value;
    if (j < n && tag[j] == u'=') {
      ++j;
      while (j < n && text::is_space(tag[j])) ++j;
      if (j < n && (tag[j] == u'"' || tag[j] == u'\'')) {
        std::size_t end = text::find_unit(tag, tag[j], j + 1);
        // A quote left open takes the rest of the tag except its final ">": '<a href="x>' gives
        // "x". The i = end + 1 below may then pass n, which ends the loop.
        if (end == npos) end = tag[n - 1] == u'>' ? n - 1 : n;
        value = tag.substr(j + 1, end - j - 1);
        i = end + 1;
      } else {
        // "/" does not end an unquoted value, so href=/a/b stays whole.
        std::size_t end = j;
        while (end < n && !text::is_space(tag[end]) && tag[end] != u'>') ++end;
        value = tag.substr(j, end - j);
        i = end;
      }
    }
    if (visit(name, value)) return;
  }
}

bool equals_name(std::u16string_view name, std::u16string_view lower_name) {
  // The sizes must agree because equals_ignoring_case looks only as far as lower_name: without the
  // test "hreflang" would pass for "href".
  return name.size() == lower_name.size() && equals_ignoring_case(name, 0, lower_name);
}

// Entities decoded, then trimmed.
std::u16string decoded_value(std::u16string_view raw) {
  // Decoding comes first so that white space written as an entity is trimmed too.
  const std::u16string decoded = decode_html_entities(raw);
  return std::u16string(text::trim(decoded));
}

// A width or height that makes an image a tracking pixel.
bool is_pixel_size(std::optional<std::u16string_view> raw) {
  if (!raw) return false;
  const std::u16string value = decoded_value(*raw);
  return value == u"0" || value == u"1" || value == u"0px" || value == u"1px";
}

// White space and "(" / ")" percent-encoded, so the Markdown target holds neither.
void append_encoded_target(std::u16string& out, std::u16string_view target) {
  // "%" is left alone, so a target that is already encoded is not encoded twice: "a%20(1)" becomes
  // "a%20%281%29".
  const auto special = [](char16_t c) { return c == u' ' || c == u'(' || c == u')'; };
  if (std::none_of(target.begin(), target.end(), special)) {
    out += target;
    return;
  }
  for (const char16_t c : target) {
    switch (c) {
      case u' ': out += u"%20"sv; break;
      case u'(': out += u"%28"sv; break;
      case u')': out += u"%29"sv; break;
      default: out += c;
    }
  }
}

}  // namespace

// The first of repeated attributes wins. nullopt means the attribute is absent, an empty view that
// it has no value; the view points into `tag`.
std::optional<std::u16string_view> attribute(std::u16string_view tag, std::u16string_view lower_name) {
  std::optional<std::u16string_view> found;
  for_each_attribute(tag, [&](std::u16string_view name, std::u16string_view value) {
    if (!equals_name(name, lower_name)) return false;
    found = value;
    return true;
  });
  return found;
}

// Reads both attributes in one pass, keeping the first of each and stopping once it has both. The
// views point into `tag`.
LinkAttributes link_attributes(std::u16string_view tag) {
  LinkAttributes link;
  for_each_attribute(tag, [&](std::u16string_view name, std::u16string_view value) {
    if (!link.href && equals_name(name, u"href")) link.href = value;
    if (!link.target && equals_name(name, u"target")) link.target = value;
    return link.href && link.target;
  });
  return link;
}

namespace {

// A unit that the target's decoding, trimming, encoding or escaping changes, or that
// the check refuses: with none of them the raw value is the target.
// A table of the ASCII ones, so that the look is one load a unit.
struct WorkTable {
  bool ascii[0x80];
  constexpr WorkTable() : ascii() {
    for (char16_t c = 0; c < 0x80; ++c) {
      ascii[c] = c <= 0x20 || c == 0x7F || c == u'&' || c == u'(' || c == u')' || c == u'<' || c == u'>' || c == u'"';
    }
  }
};
constexpr WorkTable kWork{};
// The range test must come first: it keeps the index inside the table.
bool needs_work(char16_t c) { return c >= 0x80 || kWork.ascii[c]; }

}  // namespace

// Counts the leading units that need no work. The double quote is in the table, so
// raw_link_tag_end finds a value's closing quote with this too.
std::size_t LinkTarget::raw_length(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && !needs_work(text[i])) ++i;
  return i;
}

// The caller must know that raw_length covers the whole value, since nothing is decoded or encoded
// here. Both ways open a link only when this or read returns true.
bool LinkTarget::read_raw(std::u16string_view raw_href) {
  is_raw_ = true;
  raw_ = raw_href;
  return is_allowed_link_target(raw_);
}

bool LinkTarget::read(std::u16string_view raw_href) {
  if (raw_length(raw_href) == raw_href.size()) return read_raw(raw_href);
  is_raw_ = false;
  // Declared outside the branch because `value` may point into it until the target is built.
  std::u16string decoded;
  std::u16string_view value = raw_href;
  if (text::find_unit(raw_href, u'&') != npos) value = decoded = decode_html_entities(raw_href);
  // One LinkTarget serves link after link, so the last target has to go.
  built_.clear();
  append_encoded_target(built_, text::trim(value));
  // The check sees the decoded and encoded target, the form append_end starts from, not the raw
  // value.
  return is_allowed_link_target(built_);
}

// Completes a link whose "[" the caller wrote before the text.
void LinkTarget::append_end(std::u16string& out, bool new_tab) const {
  out += u"]("sv;
  if (is_raw_) {
    out += raw_;
  } else {
    // Escaped again because finish_markdown decodes the entire text at the end: "&amp;lt;" in the
    // href is "&lt;" in built_, goes out as "&amp;lt;" and ends as "&lt;". A raw target holds none
    // of these units.
    for (const char16_t c : built_) {
      switch (c) {
        case u'&': out += u"&amp;"sv; break;
        case u'<': out += u"&lt;"sv; break;
        case u'>': out += u"&gt;"sv; break;
        case u'"': out += u"&quot;"sv; break;
        default: out += c;
      }
    }
  }
  out += u')';
  if (new_tab) out += kNewTabMark;
}

bool opens_new_tab(std::optional<std::u16string_view> raw_target) {
  if (!raw_target) return false;
  const auto is_blank = [](std::u16string_view value) {
    return value.size() == 6 && equals_ignoring_case(value, 0, u"_blank");
  };
  if (text::find_unit(*raw_target, u'&') == npos) return is_blank(text::trim(*raw_target));
  return is_blank(decoded_value(*raw_target));
}

std::optional<std::u16string> image_line(std::u16string_view tag) {
  const auto src = attribute(tag, u"src");
  // No src, or a pixel size in either direction, gives no image line.
  if (!src || is_pixel_size(attribute(tag, u"width")) || is_pixel_size(attribute(tag, u"height"))) {
    return std::nullopt;
  }
  std::u16string source;
  append_encoded_target(source, decoded_value(*src));
  if (!is_allowed_image_source(source)) return std::nullopt;
  std::u16string alt = decode_html_entities(attribute(tag, u"alt").value_or(u""));
  for (char16_t& c : alt) {
    // A "]" would end the alt text early, and a line break would split the image's line.
    if (c == u']' || c == u'\n' || c == u'\r') c = u' ';
  }
  std::u16string title = decode_html_entities(attribute(tag, u"title").value_or(u""));
  for (char16_t& c : title) {
    // The title is written between double quotes, so it may not hold one.
    if (c == u'"') c = u'\'';
    if (c == u'\n' || c == u'\r') c = u' ';
  }
  std::u16string line = u"![" + alt + u"](" + source;
  if (!title.empty()) line += u" \"" + title + u"\"";
  line += u')';
  // Escaped as a whole, since the alt text and title were decoded above and finish_markdown
  // decodes the line once more.
  return escape_html(line);
}

// Runs of white space, line feeds included, become one space, as a row must stay on one line; "|"
// gets a backslash so that it does not end the cell. "a \n b|c" becomes "a b\|c".
std::u16string table_cell(std::u16string_view markdown) {
  std::u16string out;
  out.reserve(markdown.size());
  bool space = false;
  for (const char16_t c : text::trim(markdown)) {
    if (text::is_space(c)) {
      space = true;
      continue;
    }
    if (space) out += u' ';
    space = false;
    if (c == u'|') out += u'\\';
    out += c;
  }
  return out;
}

void append_table(const std::vector<std::vector<std::u16string>>& rows, std::u16string& out) {
  // The widest row sets the number of columns; shorter rows get empty cells, so beside a row of
  // two, a row holding only "c" is written "| c |  |".
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.size());
  if (width == 0) return;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += u'|';
    for (std::size_t c = 0; c < width; ++c) {
      out += u' ';
      if (c < rows[r].size()) out += rows[r][c];
      out += u" |"sv;
    }
    out += u'\n';
    // The first row serves as the header, whether its cells were td or th.
    if (r == 0) {
      out += u'|';
      for (std::size_t c = 0; c < width; ++c) out += u" --- |"sv;
      out += u'\n';
    }
  }
  // Makes the table end in two line feeds, which block_html_to_markdown asks of a finished block.
  out += u'\n';
}

// `open` is where the opening mark starts in `out`; everything after that mark is the content.
// White space at either end is moved outside the marks.
void close_emphasis(std::u16string& out, std::size_t open, std::u16string_view mark) {
  const std::size_t text = open + mark.size();
  std::size_t first = text;
  while (first < out.size() && text::is_space(out[first])) ++first;
  // Nothing visible inside: the opening mark goes, the white space stays.
  if (first == out.size()) {
    out.erase(open, mark.size());
    return;
  }
  // Needs no lower bound, as the unit at `first` is not white space.
  std::size_t end = out.size();
  while (text::is_space(out[end - 1])) --end;
  // The closing mark goes in first, behind the other positions, so they stay valid; the rotation
  // then swaps the opening mark with the leading white space. With open = 1, "a** b " becomes "a**
  // b** ", then "a **b** ".
  out.insert(end, mark);
  std::rotate(out.begin() + static_cast<std::ptrdiff_t>(open), out.begin() + static_cast<std::ptrdiff_t>(text),
              out.begin() + static_cast<std::ptrdiff_t>(first));
}

std::size_t list_start(std::u16string_view tag) {
  const auto raw = attribute(tag, u"start");
  if (!raw) return 1;
  const std::u16string value = decoded_value(*raw);
  // Nine digits at most, so the number cannot overflow. Anything but plain digits, such as "-3",
  // counts from 1, while "0" is kept.
  if (value.empty() || value.size() > 9) return 1;
  std::size_t number = 0;
  for (const char16_t c : value) {
    if (c < u'0' || c > u'9') return 1;
    number = number * 10 + static_cast<std::size_t>(c - u'0');
  }
  return number;
}

}  // namespace quillora::markdown::tags
