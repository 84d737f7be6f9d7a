// The fast way of html_to_markdown: one walk over the tags of well-formed editor output,
// giving up (nullopt) wherever the general way could answer otherwise.
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "quillora/markdown/detail.hpp"
#include "quillora/text/decimal.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "tag_scanner.hpp"

namespace quillora::markdown::detail {

namespace {

using namespace tags;
using namespace std::string_view_literals;  // names compared without a length count at run time

// Blocks whose text is written first, then the rest (one comparison each way);
// kAfterNested: an item whose nested list has ended, waiting for its "</li>".
enum class Block { kNone, kHeading, kParagraph, kItem, kQuote, kCell, kList, kAfterNested, kTable, kRow };

// Inline elements the simple walk knows, by what they become.
enum class Mark : std::uint8_t { kBold, kItalic, kPlain, kLink };
struct InlineTag {
  std::u16string_view name;
  Mark mark;
};
// Links first: an article has more of them than of any other mark.
constexpr InlineTag kInlineTags[] = {{u"a", Mark::kLink},     {u"strong", Mark::kBold}, {u"b", Mark::kBold},
                                     {u"em", Mark::kItalic},  {u"i", Mark::kItalic},    {u"span", Mark::kPlain},
                                     {u"mark", Mark::kPlain}, {u"s", Mark::kPlain},     {u"u", Mark::kPlain},
                                     {u"code", Mark::kPlain}, {u"sub", Mark::kPlain},   {u"sup", Mark::kPlain}};
constexpr std::size_t kNoTag = std::size(kInlineTags);
// "<" (0x3C) and ">" (0x3E), which differ in one bit.
constexpr text::UnitClass kAngles[] = {{0xFFFD, u'<'}};

// Name equality as one comparison of the units in place: std::u16string_view's "=="
// goes through an ordering compare a unit at a time.
bool is(std::u16string_view name, std::u16string_view lower_name) {
  return name.size() == lower_name.size() &&
         std::memcmp(name.data(), lower_name.data(), name.size() * sizeof(char16_t)) == 0;
}

// Trims only what was written from `start` on, so earlier blocks keep their line feeds. If that
// part is all white space, out ends up exactly `start` long, which is how the caller recognises an
// empty paragraph.
void trim_from(std::u16string& out, std::size_t start) {
  std::size_t end = out.size();
  while (end > start && text::is_space(out[end - 1])) --end;
  std::size_t first = start;
  while (first < end && text::is_space(out[first])) ++first;
  out.erase(end);
  out.erase(start, first - start);
}

bool has_visible(std::u16string_view text) {
  for (const char16_t c : text) {
    if (!text::is_space(c)) return true;
  }
  return false;
}

// A table or an image block is kept apart from the text before it, as the passes do.
void separate_block(std::u16string& out) {
  if (!out.empty() && !out.ends_with(u"\n\n")) out += u"\n\n"sv;
}

// The editor's own link tag, '<a href="' + a raw target + '">', read in one look: the
// position of its ">" after the name ending at `at`, with the target; npos otherwise.
std::size_t raw_link_tag_end(std::u16string_view html, std::size_t at, std::u16string_view& href) {
  if (html.substr(at, 7) != u" href=\""sv) return npos;
  const std::size_t value = at + 7;
  const std::size_t value_end = value + LinkTarget::raw_length(html.substr(value));
  if (value_end + 1 >= html.size() || html[value_end] != u'"' || html[value_end + 1] != u'>') return npos;
  href = html.substr(value, value_end - value);
  return value_end + 1;
}

}  // namespace

std::optional<std::u16string> walk_editor_html(std::u16string_view html) {
  std::u16string out;
  out.reserve(html.size());
  Block block = Block::kNone;
  char16_t level = 0;  // heading digit
  bool numbered = false, nested = false, nested_numbered = false;
  std::size_t next = 1, nested_next = 1, parent_width = 0;  // list numbers; the item marker's width
  std::size_t paragraphs = 0, start = 0;
  bool in_paragraph = false;             // inside an item's or a quote's <p>
  std::array<std::size_t, 8> open{};     // indices into kInlineTags
  std::array<std::size_t, 8> open_at{};  // where each one's mark starts in `out`
  std::size_t depth = 0;
  // The link open, if any: where its "[" is, its target, and whether it has text yet.
  bool link_open = false, link_new_tab = false, link_visible = false;
  std::size_t link_start = 0;
  LinkTarget link_target;
  std::vector<std::vector<std::u16string>> rows;
  const std::size_t n = html.size();
  std::size_t i = 0;
  auto in_text_block = [&] { return block != Block::kNone && block < Block::kList; };
  auto writes_text = [&] { return block < Block::kList; };
  while (i < n) {
    const std::size_t lt = text::find_unit(html, u'<', i);
    const std::size_t end = lt == npos ? n : lt;
    if (writes_text()) {
      const std::u16string_view chunk = html.substr(i, end - i);
      if (link_open && !link_visible) link_visible = has_visible(chunk);
      out.append(chunk);
    }
    if (lt == npos) break;
    // The tag: "<" + optional "/" + a name + (">" | white space and attributes + ">" | "/>").
    std::size_t k = lt + 1;
    const bool closing = k < n && html[k] == u'/';
    if (closing) ++k;
    const std::size_t name_start = k;
    while (k < n && is_name_char(html[k])) ++k;
    if (k == name_start || k >= n || k - name_start > 10) return std::nullopt;
    std::array<char16_t, 10> buffer{};
    for (std::size_t c = name_start; c < k; ++c) buffer[c - name_start] = ascii_lower(html[c]);
    const std::u16string_view name(buffer.data(), k - name_start);
    const bool bare = html[k] == u'>';
    if (!bare && (closing || !text::is_space(html[k])) && !(is(name, u"br"sv) && html[k] == u'/')) return std::nullopt;
    std::size_t gt = k;
    std::u16string_view raw_href;
    bool has_raw_href = false;
    if (!bare) {
      if (!closing && is(name, u"a"sv)) {
        gt = raw_link_tag_end(html, k, raw_href);
        has_raw_href = gt != npos;
      }
      if (!has_raw_href) {
        // The first "<" or ">": a "<" among the attributes (a "<br>" there is a line
        // break to the general way) or no end is left to the general way.
        gt = text::find_in_classes(html, kAngles, k);
        if (gt == npos || html[gt] == u'<') return std::nullopt;
      }
    }
    const std::u16string_view whole_tag = html.substr(lt, gt + 1 - lt);
    i = gt + 1;

    if (is(name, u"br"sv)) {
      // Only the forms the general way turns into a line feed: "<br>", "<br/>", "<br />".
      std::size_t j = k;
      while (j < gt && text::is_space(html[j])) ++j;
      if (j < gt && html[j] == u'/') ++j;
      if (closing || j != gt || link_open) return std::nullopt;
      if (block == Block::kCell) {
        out += u' ';
      } else if (writes_text()) {
        out += u'\n';
      }
      continue;
    }
    if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'3') {
      if (!closing) {
        if (block != Block::kNone) return std::nullopt;
        out.append(static_cast<std::size_t>(name[1] - u'0'), u'#');
        out += u' ';
        block = Block::kHeading;
        level = name[1];
      } else {
        if (block != Block::kHeading || level != name[1] || depth != 0) return std::nullopt;
        out += u"\n\n"sv;
        block = Block::kNone;
      }
      continue;
    }
    if (is(name, u"p"sv)) {
      if (block == Block::kCell) {
        if (link_open) return std::nullopt;  // the general way ends the link there
        out += u' ';                         // a cell's paragraphs are its words
        continue;
      }
      if (!closing) {
        if (block == Block::kNone) {
          block = Block::kParagraph;
          start = out.size();
        } else if (block == Block::kItem && !in_paragraph) {
          if (paragraphs > 0) out += u' ';
          in_paragraph = true;
        } else if (block == Block::kQuote && !in_paragraph) {
          if (++paragraphs > 1) return std::nullopt;  // split into several quotes: the general way
          in_paragraph = true;
        } else {
          return std::nullopt;
        }
      } else {
        if (depth != 0) return std::nullopt;
        if (block == Block::kParagraph) {
          trim_from(out, start);
          if (out.size() > start) out += u"\n\n"sv;
          block = Block::kNone;
        } else if ((block == Block::kItem || block == Block::kQuote) && in_paragraph) {
          if (block == Block::kItem) ++paragraphs;
          in_paragraph = false;
        } else {
          return std::nullopt;
        }
      }
      continue;
    }
    if (is(name, u"ul"sv) || is(name, u"ol"sv)) {
      const bool ordered = is(name, u"ol"sv);
      if (!closing) {
        if (block == Block::kNone) {
          numbered = ordered;
          next = ordered ? list_start(whole_tag) : 1;
          nested = false;
        } else if (block == Block::kItem && !nested && depth == 0 && !in_paragraph) {
          out += u'\n';  // the item's own line ends where its nested list starts
          nested_numbered = ordered;
          nested_next = ordered ? list_start(whole_tag) : 1;
          nested = true;
        } else {
          return std::nullopt;
        }
        block = Block::kList;
      } else {
        if (block != Block::kList || (nested ? nested_numbered : numbered) != ordered) return std::nullopt;
        if (nested) {
          nested = false;
          block = Block::kAfterNested;
        } else {
          out += u'\n';
          block = Block::kNone;
        }
      }
      continue;
    }
    if (is(name, u"li"sv)) {
      if (!closing) {
        if (block != Block::kList) return std::nullopt;
        const std::size_t marker_start = out.size();
        if (nested) out.append(parent_width, u' ');
        if (nested ? nested_numbered : numbered) {
          text::append_decimal(out, nested ? nested_next++ : next++);
          out += u". "sv;
        } else {
          out += u"- "sv;
        }
        if (!nested) parent_width = out.size() - marker_start;
        block = Block::kItem;
        paragraphs = 0;
      } else if (block == Block::kAfterNested) {
        block = Block::kList;
      } else {
        if (block != Block::kItem || depth != 0 || in_paragraph) return std::nullopt;
        out += u'\n';
        block = Block::kList;
      }
      continue;
    }
    if (is(name, u"blockquote"sv)) {
      if (!closing) {
        if (block != Block::kNone) return std::nullopt;
        out += u"> "sv;
        start = out.size();
        block = Block::kQuote;
        paragraphs = 0;
      } else {
        if (block != Block::kQuote || depth != 0 || in_paragraph) return std::nullopt;
        trim_from(out, start);
        out += u"\n\n"sv;
        block = Block::kNone;
      }
      continue;
    }
    // Images and tables, behind one test on the way to the marks.
    if (is(name, u"img"sv) || name[0] == u't' || name[0] == u'c') {
      if (is(name, u"img"sv)) {
        if (closing || block != Block::kNone) return std::nullopt;
        if (auto line = image_line(whole_tag)) {
          separate_block(out);
          out += *line;
          out += u"\n\n"sv;
        }
        continue;
      }
      if (is(name, u"table"sv)) {
        if (!closing) {
          if (block != Block::kNone) return std::nullopt;
          rows.clear();
          block = Block::kTable;
        } else {
          if (block != Block::kTable) return std::nullopt;
          if (!rows.empty()) {
            separate_block(out);
            append_table(rows, out);
          }
          block = Block::kNone;
        }
        continue;
      }
      if (is(name, u"colgroup"sv) || is(name, u"col"sv) || is(name, u"tbody"sv) || is(name, u"thead"sv)) {
        if (block != Block::kTable) return std::nullopt;
        continue;
      }
      if (is(name, u"tr"sv)) {
        if (block != (closing ? Block::kRow : Block::kTable)) return std::nullopt;
        if (!closing) {
          rows.emplace_back();
        } else if (rows.back().empty()) {
          rows.pop_back();
        }
        block = closing ? Block::kTable : Block::kRow;
        continue;
      }
      if (is(name, u"td"sv) || is(name, u"th"sv)) {
        if (!closing) {
          if (block != Block::kRow) return std::nullopt;
          start = out.size();
          block = Block::kCell;
        } else {
          if (block != Block::kCell || depth != 0) return std::nullopt;
          rows.back().push_back(table_cell(std::u16string_view(out).substr(start)));
          out.resize(start);
          block = Block::kRow;
        }
        continue;
      }
    }
    std::size_t tag = 0;
    while (tag < kNoTag && !is(name, kInlineTags[tag].name)) ++tag;
    if (tag == kNoTag || !in_text_block()) return std::nullopt;
    const Mark mark = kInlineTags[tag].mark;
    if (!closing) {
      // A mark inside one of its own kind is matched differently by the general way;
      // a link is never inside another.
      for (std::size_t d = 0; d < depth; ++d) {
        if (open[d] == tag || (kInlineTags[open[d]].mark == mark && mark != Mark::kPlain)) return std::nullopt;
      }
      if (depth == open.size()) return std::nullopt;
      open_at[depth] = out.size();
      open[depth++] = tag;
      if (mark == Mark::kLink) {
        const LinkAttributes link = has_raw_href ? LinkAttributes{raw_href, std::nullopt} : link_attributes(whole_tag);
        if (has_raw_href ? link_target.read_raw(raw_href) : link.href && link_target.read(*link.href)) {
          link_open = true;
          link_visible = false;
          link_start = out.size();
          link_new_tab = opens_new_tab(link.target);
          out += u'[';
        }
      }
    } else {
      if (depth == 0 || open[depth - 1] != tag) return std::nullopt;
      --depth;
      if (mark == Mark::kLink && link_open) {
        link_open = false;
        if (link_visible) {
          link_target.append_end(out, link_new_tab);
        } else {
          out.erase(link_start, 1);
        }
      }
    }
    if (mark == Mark::kBold || mark == Mark::kItalic) {
      const std::u16string_view sign = mark == Mark::kBold ? u"**"sv : u"*"sv;
      if (closing) {
        close_emphasis(out, open_at[depth], sign);
      } else {
        out += sign;
      }
    }
  }
  if (block != Block::kNone || depth != 0) return std::nullopt;
  return out;
}

// Entities are decoded only after a successful walk, so a decoded '<' can't be read as a tag. A
// nullopt is passed on, and html_to_markdown then takes the general way.
std::optional<std::u16string> html_to_markdown_simple(std::u16string_view html) {
  auto out = walk_editor_html(html);
  if (out) finish_markdown(*out);
  return out;
}

}  // namespace quillora::markdown::detail
