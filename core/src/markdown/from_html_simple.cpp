// The fast way of html_to_markdown: one walk over the tags of well-formed editor output,
// giving up (nullopt) wherever the general way could answer otherwise.
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "quillora/markdown/detail.hpp"
#include "quillora/text/decimal.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "tag_scanner.hpp"

namespace quillora::markdown::detail {

namespace {

using namespace tags;

// The block the walk is inside. Blocks don't nest, except for an item in its list, and closing the
// item returns to kList.
enum class Block { kNone, kHeading, kParagraph, kList, kItem, kQuote };

// Inline elements the simple walk knows, by what they become.
enum class Mark : std::uint8_t { kBold, kItalic, kPlain };
struct InlineTag {
  std::u16string_view name;
  Mark mark;
};
// The walk keeps positions in this table on its stack of open marks. A kPlain element leaves just
// its content.
constexpr InlineTag kInlineTags[] = {{u"strong", Mark::kBold}, {u"b", Mark::kBold},     {u"em", Mark::kItalic},
                                     {u"i", Mark::kItalic},    {u"span", Mark::kPlain}, {u"mark", Mark::kPlain},
                                     {u"s", Mark::kPlain},     {u"u", Mark::kPlain},    {u"code", Mark::kPlain},
                                     {u"a", Mark::kPlain},     {u"sub", Mark::kPlain},  {u"sup", Mark::kPlain}};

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

}  // namespace

// Copies text as it comes and writes markers as tags open and close, with block, in_paragraph and
// depth deciding which tag may come next. "<p>a <b>b</b></p>" gives "a **b**" and two line feeds.
// The result still holds encoded entities and long runs of line feeds, which the callers deal
// with. On nullopt the partial output is dropped.
std::optional<std::u16string> walk_editor_html(std::u16string_view html) {
  std::u16string out;
  out.reserve(html.size());
  Block block = Block::kNone;
  char16_t level = 0;  // heading digit
  bool numbered = false;
  std::size_t items = 0, paragraphs = 0, start = 0;
  bool in_paragraph = false;          // inside an item's or a quote's <p>
  std::array<std::size_t, 8> open{};  // indices into kInlineTags
  std::size_t depth = 0;
  const std::size_t n = html.size();
  std::size_t i = 0;
  auto in_text_block = [&] {
    return block == Block::kHeading || block == Block::kParagraph || block == Block::kItem || block == Block::kQuote;
  };
  while (i < n) {
    const std::size_t lt = text::find_unit(html, u'<', i);
    const std::size_t end = lt == npos ? n : lt;
    // Text directly inside a list, between its items, is dropped; text outside all blocks is kept.
    if (block != Block::kList) out.append(html.substr(i, end - i));
    if (lt == npos) break;
    // The tag: "<" + optional "/" + a name + (">" | white space and attributes + ">" | "/>").
    std::size_t k = lt + 1;
    const bool closing = k < n && html[k] == u'/';
    if (closing) ++k;
    const std::size_t name_start = k;
    while (k < n && is_name_char(html[k])) ++k;
    // The longest name known here, blockquote, has ten letters, which is also the size of the
    // buffer below.
    if (k == name_start || k >= n || k - name_start > 10) return std::nullopt;
    std::array<char16_t, 10> buffer{};
    for (std::size_t c = name_start; c < k; ++c) buffer[c - name_start] = ascii_lower(html[c]);
    const std::u16string_view name(buffer.data(), k - name_start);
    const bool bare = html[k] == u'>';
    // A closing tag must end right after its name, and an opening one may go on only with white
    // space. "<br/>" is the exception.
    if (!bare && (closing || !text::is_space(html[k])) && !(name == u"br" && html[k] == u'/')) return std::nullopt;
    const std::size_t gt = text::find_unit(html, u'>', k);
    if (gt == npos) return std::nullopt;
    // A "<" among the attributes (a "<br>" there is a line break to the general way).
    if (text::find_unit(html.substr(0, gt), u'<', k) != npos) return std::nullopt;
    i = gt + 1;

    if (name == u"br") {
      // Only the forms the general way turns into a line feed: "<br>", "<br/>", "<br />".
      std::size_t j = k;
      while (j < gt && text::is_space(html[j])) ++j;
      if (j < gt && html[j] == u'/') ++j;
      if (closing || j != gt) return std::nullopt;
      if (block != Block::kList) out += u'\n';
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
        // The closing digit must match the opening one, and marks opened in the heading must be
        // closed by now.
        if (block != Block::kHeading || level != name[1] || depth != 0) return std::nullopt;
        out += u"\n\n";
        block = Block::kNone;
      }
      continue;
    }
    if (name == u"p") {
      if (!closing) {
        if (block == Block::kNone) {
          block = Block::kParagraph;
          start = out.size();
        } else if (block == Block::kItem && !in_paragraph) {
          // For an item `paragraphs` counts the closed ones, so the second <p> puts a space
          // between: "a b". For a quote it is raised on opening, so that the second one gives up
          // at once.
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
          // Paragraphs and quotes are trimmed while headings and items aren't, just as in
          // html_to_markdown_general; the two ways have to agree.
          trim_from(out, start);
          if (out.size() > start) out += u"\n\n";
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
    if (name == u"ul" || name == u"ol") {
      if (!closing) {
        // A list inside an item arrives with block at kItem and so ends the walk; the general way
        // flattens it.
        if (block != Block::kNone) return std::nullopt;
        block = Block::kList;
        numbered = name == u"ol";
        items = 0;
      } else {
        if (block != Block::kList || numbered != (name == u"ol")) return std::nullopt;
        out += u'\n';
        block = Block::kNone;
      }
      continue;
    }
    if (name == u"li") {
      if (!closing) {
        if (block != Block::kList) return std::nullopt;
        // Reset when a list opens, so numbering starts at 1 for each <ol>.
        ++items;
        if (numbered) {
          text::append_decimal(out, items);
          out += u". ";
        } else {
          out += u"- ";
        }
        block = Block::kItem;
        paragraphs = 0;
      } else {
        if (block != Block::kItem || depth != 0 || in_paragraph) return std::nullopt;
        out += u'\n';
        block = Block::kList;
      }
      continue;
    }
    if (name == u"blockquote") {
      if (!closing) {
        if (block != Block::kNone) return std::nullopt;
        out += u"> ";
        start = out.size();
        block = Block::kQuote;
        paragraphs = 0;
      } else {
        if (block != Block::kQuote || depth != 0 || in_paragraph) return std::nullopt;
        trim_from(out, start);
        out += u"\n\n";
        block = Block::kNone;
      }
      continue;
    }
    std::size_t tag = 0;
    while (tag < std::size(kInlineTags) && kInlineTags[tag].name != name) ++tag;
    // Gives up on an unknown element, and on an inline one outside a heading, paragraph, item or
    // quote.
    if (tag == std::size(kInlineTags) || !in_text_block()) return std::nullopt;
    const Mark mark = kInlineTags[tag].mark;
    if (!closing) {
      // A mark inside one of its own kind is matched differently by the general way.
      for (std::size_t d = 0; d < depth; ++d) {
        // Bold and italic are compared by mark, so <b> in <strong> gives up. Plain elements are
        // compared by name: <span> in <span> gives up, but <span> in <a> goes on.
        if (kInlineTags[open[d]].mark == mark && (mark != Mark::kPlain || open[d] == tag)) return std::nullopt;
      }
      // The stack has room for eight open marks; deeper nesting goes to the general way.
      if (depth == open.size()) return std::nullopt;
      open[depth++] = tag;
    } else {
      // Marks must close in reverse order, so "<b><i>x</b></i>" gives up at the </b>.
      if (depth == 0 || open[depth - 1] != tag) return std::nullopt;
      --depth;
    }
    // The marker is the same at both ends, so opening and closing tags share these lines.
    if (mark == Mark::kBold) out += u"**";
    if (mark == Mark::kItalic) out += u'*';
  }
  // Input that ends inside a block or a mark is refused, even though its text has been written.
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
