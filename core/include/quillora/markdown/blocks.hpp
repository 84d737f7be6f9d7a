#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"

// The one reader of the article's Markdown that every converter, the Word export and
// the score share: each line trimmed and classified, and the lines grouped into
// blocks. Views into the caller's text; linear; never throws except std::bad_alloc.
namespace quillora::markdown {

enum class LineKind { kBlank, kHeading, kBullet, kNumbered, kQuote, kText };

struct MarkdownLine {
  LineKind kind = LineKind::kBlank;
  std::size_t level = 0;     // 1 to 3 for a heading
  std::u16string_view line;  // the whole line, trimmed
  std::u16string_view text;  // without its marker, trimmed; the whole line for text
};

// One trimmed line: "# ", "## ", "### " headings (four or more "#" are text), "- " and
// "* " bullets, digits, "." and white space before text as a numbered item, "> " quotes.
MarkdownLine classify_line(std::u16string_view trimmed);

// Calls `visit(const MarkdownLine&)` for each line between line feeds, in order.
template <typename Visit>
void for_each_line(std::u16string_view markdown, Visit&& visit) {
  std::size_t start = 0;
  while (start <= markdown.size()) {
    std::size_t end = text::find_unit(markdown, u'\n', start);
    if (end == std::u16string_view::npos) end = markdown.size();
    visit(classify_line(text::trim(markdown.substr(start, end - start))));
    start = end + 1;
  }
}

enum class BlockKind { kHeading, kParagraph, kBulletList, kNumberedList, kQuote };

struct MarkdownBlock {
  BlockKind kind = BlockKind::kParagraph;
  std::size_t level = 0;                   // heading level
  std::vector<std::u16string_view> lines;  // a list's items, a paragraph's lines; one line otherwise
};

struct BlockRules {
  // Each text line its own paragraph, instead of consecutive text lines joined into one.
  bool paragraph_per_line = false;
};

// Blank lines end every block; consecutive items of one kind form one list; a quote is
// one line. Headings are as written (the editor's repairs of model answers are its own).
std::vector<MarkdownBlock> read_blocks(std::u16string_view markdown, BlockRules rules = {});

}  // namespace quillora::markdown
