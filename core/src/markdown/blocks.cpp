#include "quillora/markdown/blocks.hpp"

namespace quillora::markdown {

namespace {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits, a full stop, white space and further text: the position of that text, or npos.
std::size_t numbered_item_text(std::u16string_view line) {
  std::size_t i = 0;
  while (i < line.size() && is_digit(line[i])) ++i;
  if (i == 0 || i >= line.size() || line[i] != u'.') return std::u16string_view::npos;
  std::size_t j = i + 1;
  while (j < line.size() && text::is_space(line[j])) ++j;
  if (j == i + 1 || j >= line.size()) return std::u16string_view::npos;
  return j;
}

MarkdownBlock block_of(BlockKind kind, std::u16string_view line, std::size_t level = 0) {
  MarkdownBlock block;
  block.kind = kind;
  block.level = level;
  block.lines.push_back(line);
  return block;
}

}  // namespace

MarkdownLine classify_line(std::u16string_view line) {
  auto after = [&](std::size_t marker) { return text::trim(line.substr(marker)); };
  if (line.empty()) return {LineKind::kBlank, 0, line, line};
  if (line[0] == u'#') {
    std::size_t level = 0;
    if (line.starts_with(u"# ")) level = 1;
    if (line.starts_with(u"## ")) level = 2;
    if (line.starts_with(u"### ")) level = 3;
    if (level > 0) return {LineKind::kHeading, level, line, after(level + 1)};
  } else if (line.starts_with(u"- ") || line.starts_with(u"* ")) {
    return {LineKind::kBullet, 0, line, after(2)};
  } else if (line.starts_with(u"> ")) {
    return {LineKind::kQuote, 0, line, after(2)};
  } else if (is_digit(line[0])) {
    if (const std::size_t rest = numbered_item_text(line); rest != std::u16string_view::npos) {
      return {LineKind::kNumbered, 0, line, after(rest)};
    }
  }
  return {LineKind::kText, 0, line, line};
}

std::vector<MarkdownBlock> read_blocks(std::u16string_view markdown, BlockRules rules) {
  std::vector<MarkdownBlock> blocks;
  // The block that the next line may extend: a list or a paragraph, none after a blank.
  bool open = false;
  for_each_line(markdown, [&](const MarkdownLine& line) {
    auto extends = [&](BlockKind kind) { return open && blocks.back().kind == kind; };
    switch (line.kind) {
      case LineKind::kBlank: open = false; return;
      case LineKind::kHeading:
        blocks.push_back(block_of(BlockKind::kHeading, line.text, line.level));
        open = false;
        return;
      case LineKind::kQuote:
        blocks.push_back(block_of(BlockKind::kQuote, line.text));
        open = false;
        return;
      case LineKind::kBullet:
      case LineKind::kNumbered: {
        const BlockKind kind = line.kind == LineKind::kBullet ? BlockKind::kBulletList : BlockKind::kNumberedList;
        if (extends(kind)) {
          blocks.back().lines.push_back(line.text);
        } else {
          blocks.push_back(block_of(kind, line.text));
        }
        open = true;
        return;
      }
      case LineKind::kImage:
      case LineKind::kTableRow:
      case LineKind::kText:
        if (!rules.paragraph_per_line && extends(BlockKind::kParagraph)) {
          blocks.back().lines.push_back(line.text);
        } else {
          blocks.push_back(block_of(BlockKind::kParagraph, line.text));
        }
        open = true;
        return;
    }
  });
  return blocks;
}

}  // namespace quillora::markdown
