#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"

// The one reader of the article's Markdown that every converter, the Word export and
// the score share: each line trimmed and classified, and the lines grouped into
// blocks. Linear; never throws except std::bad_alloc. Inline text (bold, italic,
// links) is read by read_inline (inline.hpp).
namespace quillora::markdown {

enum class LineKind { kBlank, kHeading, kBullet, kNumbered, kQuote, kImage, kTableRow, kOpaque, kText };

// A block of a WordPress post that the article does not edit (a table, an embed, a
// gallery, a shortcode, an HTML block, a custom block) is one line of its own:
//
//   {{wp-block NAME PAYLOAD}}
//
// NAME is the block's name ("core/table", "core/freeform" for classic HTML,
// "core/shortcode"), of a-z, 0-9, "-", "_" and one "/"; PAYLOAD is the Base64 (with
// "+", "/" and "=") of the UTF-8 of the block's whole markup, comments included, so the
// WordPress writer puts it back byte for byte. The HTML writer gives it as
// <div data-wp-block="NAME" data-wp-markup="PAYLOAD" contenteditable="false">NAME</div>,
// which the HTML reader turns back into the line; the score and the counts skip it.
inline constexpr std::u16string_view kOpaqueOpen = u"{{wp-block ";
inline constexpr std::u16string_view kOpaqueClose = u"}}";

struct OpaqueBlock {
  std::u16string_view name, payload;
};

// The line's name and payload; nullopt for any other line.
std::optional<OpaqueBlock> read_opaque_line(std::u16string_view trimmed);
// The line of a block's markup under its name.
std::u16string opaque_line(std::u16string_view name, std::u16string_view markup);
// The markup a payload holds; nullopt for a payload that is not Base64 of UTF-8.
std::optional<std::u16string> opaque_markup(std::u16string_view payload);

struct MarkdownLine {
  LineKind kind = LineKind::kBlank;
  std::size_t level = 0;     // 1 to 3 for a heading
  std::u16string_view line;  // the whole line, trimmed
  std::u16string_view text;  // without its marker, trimmed; the whole line for text
  bool indented = false;     // a list item written after two or more spaces or a tab
  std::size_t number = 0;    // a numbered item's number as written
};

// One trimmed line: "# ", "## ", "### " headings (four or more "#" are text), "- " and
// "* " bullets, digits, "." and white space before text as a numbered item, "> " quotes,
// `![alt](source)` alone with an allowed source as an image, a line starting with "|"
// as a table row (a table only with its separator row after the header), an opaque
// block's line as opaque.
MarkdownLine classify_line(std::u16string_view trimmed);

// Calls `visit(const MarkdownLine&)` for each line between line feeds, in order.
template <typename Visit>
void for_each_line(std::u16string_view markdown, Visit&& visit) {
  std::size_t start = 0;
  while (start <= markdown.size()) {
    std::size_t end = text::find_unit(markdown, u'\n', start);
    if (end == std::u16string_view::npos) end = markdown.size();
    const std::u16string_view raw = markdown.substr(start, end - start);
    MarkdownLine line = classify_line(text::trim(raw));
    line.indented = (line.kind == LineKind::kBullet || line.kind == LineKind::kNumbered) && !raw.empty() &&
                    (raw[0] == u'\t' || raw.starts_with(u"  "));
    visit(line);
    start = end + 1;
  }
}

enum class BlockKind { kHeading, kParagraph, kBulletList, kNumberedList, kQuote, kImage, kTable, kOpaque };

// One item of a list, with the items of a list nested one level inside it.
struct ListItem {
  std::u16string_view text;
  BlockKind sublist = BlockKind::kBulletList;  // kind of `children`, when there are any
  std::size_t start = 1;                       // a numbered `children`'s first number
  std::vector<std::u16string_view> children;
};

struct ImageBlock {
  std::u16string_view alt;
  std::u16string_view source;  // allowed (is_allowed_image_source)
  std::u16string_view title;   // empty when none
};

struct MarkdownBlock {
  BlockKind kind = BlockKind::kParagraph;
  std::size_t level = 0;  // heading level
  std::size_t start = 1;  // a numbered list's first number
  // A paragraph's lines; the text of a list's items, nested ones in their place after
  // their parent's (for readers that keep lists flat); one line for a heading, a quote
  // or an image; a table's lines as written.
  std::vector<std::u16string_view> lines;
  std::vector<ListItem> items;  // a list's items, with their nested items
  ImageBlock image;
  OpaqueBlock opaque;  // an opaque block's name and payload
  // A table's rows, header first, every row as wide as the widest; each cell's
  // Markdown trimmed, with "\|" read as "|".
  std::vector<std::vector<std::u16string>> rows;
};

struct BlockRules {
  // Each text line its own paragraph, instead of consecutive text lines joined into one.
  bool paragraph_per_line = false;
};

// Blank lines end every block; consecutive items of one kind form one list, an indented
// item after an item is nested in it (one level); a quote is one line; an image is one
// line; an opaque block is one line; a table is its header row, its separator row and the rows after them that start
// with "|". Headings are as written (the editor's repairs of model answers are its own).
std::vector<MarkdownBlock> read_blocks(std::u16string_view markdown, BlockRules rules = {});

}  // namespace quillora::markdown
