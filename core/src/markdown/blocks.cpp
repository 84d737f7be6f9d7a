/*
 * Reads Markdown in two steps: classify_line names one line by how it begins, and read_blocks
 * joins neighbouring lines into headings, lists, tables, paragraphs and other blocks. A line that
 * starts like a special form but breaks its rules falls back to plain text. What a line may join
 * depends on the last block and on the `open` flag, which a blank line clears. Tables alone look
 * ahead, so the lines are collected before the blocks are built.
 */
#include "quillora/markdown/blocks.hpp"

#include <algorithm>
#include <optional>

#include "quillora/markdown/inline.hpp"

namespace quillora::markdown {

namespace {

constexpr auto npos = std::u16string_view::npos;
// Larger numbers are read as this one rather than wrapping around.
constexpr std::size_t kLargestNumber = 999999999;

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits, a full stop, white space and further text: the position of that text, or npos.
std::size_t numbered_item_text(std::u16string_view line) {
  std::size_t i = 0;
  while (i < line.size() && is_digit(line[i])) ++i;
  // For "12. Text" i is 2 here and the result is 4. "3.14" fails below because no white space
  // follows the full stop.
  if (i == 0 || i >= line.size() || line[i] != u'.') return npos;
  std::size_t j = i + 1;
  while (j < line.size() && text::is_space(line[j])) ++j;
  if (j == i + 1 || j >= line.size()) return npos;
  return j;
}

std::size_t number_of(std::u16string_view line) {
  std::size_t number = 0;
  for (std::size_t i = 0; i < line.size() && is_digit(line[i]); ++i) {
    number = number * 10 + static_cast<std::size_t>(line[i] - u'0');
    // Checked after each digit, so the loop stops at the first excess: 1234567890 gives 999999999.
    if (number > kLargestNumber) return kLargestNumber;
  }
  return number;
}

// `![alt](source)` or `![alt](source "title")` as the whole line, with an allowed source.
std::optional<ImageBlock> read_image(std::u16string_view line) {
  if (!line.starts_with(u"![") || !line.ends_with(u')')) return std::nullopt;
  const std::size_t alt_end = line.find(u']', 2);
  if (alt_end == npos || alt_end + 1 >= line.size() || line[alt_end + 1] != u'(') return std::nullopt;
  ImageBlock image;
  image.alt = line.substr(2, alt_end - 2);
  // In ![a](b) alt_end is 3 and the size 7, so this takes 7 - 3 - 3 = 1 character from position 5.
  // The checks above ensure both brackets are there, so the length cannot go below zero.
  const std::u16string_view inside = line.substr(alt_end + 2, line.size() - alt_end - 3);
  const std::size_t space = inside.find(u' ');
  image.source = inside.substr(0, space);
  if (space != npos) {
    const std::u16string_view title = text::trim(inside.substr(space));
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (title.size() < 2 || title.front() != u'"' || title.back() != u'"') return std::nullopt;
    image.title = title.substr(1, title.size() - 2);
    if (image.title.find(u'"') != npos) return std::nullopt;
  }
  // A refused source makes the whole line no image, and classify_line then returns it as text.
  if (!is_allowed_image_source(image.source)) return std::nullopt;
  return image;
}

// The cells of a row that starts with "|": split at each "|" not written "\|", the last
// "|" closing the row; each cell trimmed, with "\|" read as "|".
std::vector<std::u16string> table_cells(std::u16string_view row) {
  std::u16string_view rest = row.substr(1);
  if (rest.ends_with(u'|') && !rest.ends_with(u"\\|")) rest.remove_suffix(1);
  std::vector<std::u16string> cells;
  std::u16string cell;
  // Start of the part of `rest` not yet moved into a cell.
  std::size_t copied = 0;
  auto finish = [&](std::size_t at) {
    cell.append(rest.substr(copied, at - copied));
    cells.emplace_back(text::trim(cell));
    cell.clear();
    copied = at + 1;
  };
  for (std::size_t i = rest.find(u'|'); i != npos; i = rest.find(u'|', i + 1)) {
    if (i > 0 && rest[i - 1] == u'\\') {
      // Copies up to the backslash but not the backslash itself; the cell stays open and takes in
      // the text after the bar.
      cell.append(rest.substr(copied, i - 1 - copied));
      cell += u'|';
      copied = i + 1;
    } else {
      finish(i);
    }
  }
  finish(rest.size());
  return cells;
}

// "| --- | :--: |": every cell dashes, with a colon at either end or none.
bool is_separator_row(std::u16string_view row) {
  for (const std::u16string& cell : table_cells(row)) {
    std::u16string_view dashes = cell;
    if (dashes.starts_with(u':')) dashes.remove_prefix(1);
    if (dashes.ends_with(u':')) dashes.remove_suffix(1);
    // One dash is enough, but a cell of colons alone or an empty one makes the row an ordinary
    // one.
    if (dashes.empty() || dashes.find_first_not_of(u'-') != npos) return false;
  }
  return true;
}

MarkdownBlock block_of(BlockKind kind, std::u16string_view line, std::size_t level = 0) {
  MarkdownBlock block;
  block.kind = kind;
  block.level = level;
  block.lines.push_back(line);
  return block;
}

bool is_list(const MarkdownBlock& block) {
  return block.kind == BlockKind::kBulletList || block.kind == BlockKind::kNumberedList;
}

}  // namespace

// Judges a line by itself, without its neighbours. A marker counts only with its space: "#Title"
// and "#### Title" both come out as text.
MarkdownLine classify_line(std::u16string_view line) {
  auto after = [&](std::size_t marker) { return text::trim(line.substr(marker)); };
  if (line.empty()) return {LineKind::kBlank, 0, line, line};
  if (line[0] == u'#') {
    std::size_t level = 0;
    if (line.starts_with(u"# ")) level = 1;
    if (line.starts_with(u"## ")) level = 2;
    if (line.starts_with(u"### ")) level = 3;
    // Skips the marks and the space after them: for "### A" that is 3 + 1 characters.
    if (level > 0) return {LineKind::kHeading, level, line, after(level + 1)};
  } else if (line.starts_with(u"- ") || line.starts_with(u"* ")) {
    return {LineKind::kBullet, 0, line, after(2)};
  } else if (line.starts_with(u"> ")) {
    return {LineKind::kQuote, 0, line, after(2)};
  } else if (is_digit(line[0])) {
    if (const std::size_t rest = numbered_item_text(line); rest != npos) {
      return {LineKind::kNumbered, 0, line, after(rest), false, number_of(line)};
    }
  } else if (line[0] == u'!') {
    if (read_image(line)) return {LineKind::kImage, 0, line, line};
  } else if (line[0] == u'|') {
    // Any line with a leading bar counts here; read_blocks decides whether it belongs to a table.
    return {LineKind::kTableRow, 0, line, line};
  } else if (line[0] == u'{') {
    if (read_opaque_line(line)) return {LineKind::kOpaque, 0, line, line};
  }
  return {LineKind::kText, 0, line, line};
}

std::vector<MarkdownBlock> read_blocks(std::u16string_view markdown, BlockRules rules) {
  std::vector<MarkdownLine> lines;
  for_each_line(markdown, [&](const MarkdownLine& line) { lines.push_back(line); });
  std::vector<MarkdownBlock> blocks;
  // The block that the next line may extend: a list or a paragraph, none after a blank.
  bool open = false;
  // Tests `open` first, which also keeps back() from being called while there are no blocks.
  auto extends = [&](BlockKind kind) { return open && blocks.back().kind == kind; };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MarkdownLine& line = lines[i];
    // Cases that end in continue have built their block; those that break go on to the paragraph
    // code below the switch.
    switch (line.kind) {
      case LineKind::kBlank: open = false; continue;
      case LineKind::kHeading:
        blocks.push_back(block_of(BlockKind::kHeading, line.text, line.level));
        open = false;
        continue;
      case LineKind::kQuote:
        blocks.push_back(block_of(BlockKind::kQuote, line.text));
        open = false;
        continue;
      case LineKind::kImage:
        blocks.push_back(block_of(BlockKind::kImage, line.line));
        // classify_line gives kImage only to lines that read_image accepts, so there is a value to
        // take. The opaque case relies on the same rule.
        blocks.back().image = *read_image(line.line);
        open = false;
        continue;
      case LineKind::kOpaque:
        blocks.push_back(block_of(BlockKind::kOpaque, line.line));
        blocks.back().opaque = *read_opaque_line(line.line);
        open = false;
        continue;
      case LineKind::kBullet:
      case LineKind::kNumbered: {
        const BlockKind kind = line.kind == LineKind::kBullet ? BlockKind::kBulletList : BlockKind::kNumberedList;
        // An indented item goes under the last item of the open list, whichever kind that list is.
        // With no open list it becomes an ordinary item. Nesting stops at one level.
        if (line.indented && open && is_list(blocks.back())) {
          // A list block gets its first item in the same step that creates it, so back() is valid.
          ListItem& parent = blocks.back().items.back();
          if (parent.children.empty()) {
            // The first child settles the kind and start of the sublist; later children join it
            // whatever their own marker.
            parent.sublist = kind;
            parent.start = kind == BlockKind::kNumberedList ? line.number : 1;
          }
          parent.children.push_back(line.text);
          blocks.back().lines.push_back(line.text);
        } else {
          // A change of marker kind or a blank line starts a new list. Only its first number is
          // kept: "3." then "7." gives a start of 3.
          if (!extends(kind)) {
            blocks.emplace_back();
            blocks.back().kind = kind;
            if (kind == BlockKind::kNumberedList) blocks.back().start = line.number;
          }
          blocks.back().lines.push_back(line.text);
          blocks.back().items.emplace_back().text = line.text;
        }
        open = true;
        continue;
      }
      case LineKind::kTableRow:
        // Without a separator row right below, the line is treated as paragraph text.
        if (i + 1 < lines.size() && lines[i + 1].kind == LineKind::kTableRow && is_separator_row(lines[i + 1].line)) {
          MarkdownBlock table;
          table.kind = BlockKind::kTable;
          table.rows.push_back(table_cells(line.line));
          table.lines = {line.line, lines[i + 1].line};
          // Starts after the header and the separator, so the separator is in `lines` but not in
          // `rows`.
          for (i += 2; i < lines.size() && lines[i].kind == LineKind::kTableRow; ++i) {
            table.rows.push_back(table_cells(lines[i].line));
            table.lines.push_back(lines[i].line);
          }
          --i;
          std::size_t width = 0;
          for (const auto& row : table.rows) width = std::max(width, row.size());
          // Short rows are filled with empty cells up to the widest row, so all rows have the same
          // length.
          for (auto& row : table.rows) row.resize(width);
          blocks.push_back(std::move(table));
          open = false;
          continue;
        }
        break;
      case LineKind::kText: break;
    }
    // Plain text after a list item does not join the item: the last block is then a list, so a
    // paragraph starts and the list is closed.
    if (!rules.paragraph_per_line && extends(BlockKind::kParagraph)) {
      blocks.back().lines.push_back(line.text);
    } else {
      blocks.push_back(block_of(BlockKind::kParagraph, line.text));
    }
    open = true;
  }
  return blocks;
}

}  // namespace quillora::markdown
