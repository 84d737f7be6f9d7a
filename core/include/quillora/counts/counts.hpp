#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The word counts and Word-export naming rules of the article list, the editor, the
// publish dialog and the rewrite caption,
// so that the page has one implementation of each. A WordPress block's line that the
// article keeps whole (blocks.hpp) counts no words in any of them. All linear; never
// throw except std::bad_alloc.
namespace quillora::counts {

// Article list: "#", "*", "`", "_", "~", ">" and "-" count as white space.
std::size_t count_list_words(std::u16string_view body);
// Editor: "#", "*", "`", "_", "~", "[", "]", "(" and ")" count as white space.
std::size_t count_editor_words(std::u16string_view body);
// Editor: the larger of 1 and words / 200 rounded up.
std::size_t reading_time_minutes(std::size_t words);
// Publish dialog: the white-space separated pieces of the raw body.
std::size_t count_publish_words(std::u16string_view body);
// Rewrite caption: the white-space separated words of the rewrite.
std::size_t count_rewrite_words(std::u16string_view text);

// Word export: the title (or "Bai_Viet_SEO" when empty) with every code unit outside
// ASCII letters and digits, "_", U+00C0..U+024F and U+1EA0..U+1EF9 as "_", plus ".docx".
std::u16string word_export_file_name(std::u16string_view title);

struct DocxRun {
  std::u16string text;
  bool bold = false;
  bool italic = false;
  std::u16string link;  // the link's target as written; empty outside a link
  bool new_tab = false;
};
// Word export: the inline runs of read_inline, bold, italic and linked.
std::vector<DocxRun> docx_inline_runs(std::u16string_view text);

enum class DocxLineKind { kHeading1, kHeading2, kHeading3, kBullet, kNumbered, kQuote, kNormal, kImage, kTable };
using DocxCell = std::vector<DocxRun>;
struct DocxLine {
  DocxLineKind kind = DocxLineKind::kNormal;
  std::u16string text;  // without the marker; inline runs apply to all but headings
  // A numbered item's list, counted from 1 in the body (a nested list is a list of its
  // own); 0 for other lines.
  std::size_t list = 0;
  std::size_t start = 1;  // a numbered item's list's first number
  std::size_t level = 0;  // 1 for an item nested in the item before it
  // An image's alternative text, source and title (empty when none).
  std::u16string alt, source, title;
  // A table's rows, header first, all as wide as the widest, each cell its runs.
  std::vector<std::vector<DocxCell>> rows;
};
// Word export: the body's blocks, one line per heading, text line, list item, quote,
// image and table. Each list is numbered on its own, from the number it starts at.
std::vector<DocxLine> docx_body_lines(std::u16string_view body);

}  // namespace quillora::counts
