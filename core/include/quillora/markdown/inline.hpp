#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The inline reader of the article's Markdown: bold, italic and links inside one
// block's text, shared by every converter, the Word export and the score. Linear;
// never throws except std::bad_alloc.
namespace quillora::markdown {

// A link's address the house turns into a link: "https://", "http://" and "mailto:"
// in any case, or a site-relative path ("/" not followed by "/"), with no white space
// or control character anywhere. Everything else ("javascript:", "data:", "file:",
// "vbscript:", entity tricks, ...) is refused and its text stays text.
bool is_allowed_link_target(std::u16string_view target);

// An image's source: an "https://" address, or a local image of the project,
// "local-image:" followed by 64 lowercase hex digits, "." and png, jpg, gif or webp.
bool is_allowed_image_source(std::u16string_view source);
constexpr std::u16string_view kLocalImagePrefix = u"local-image:";

// `[text](target)`, then `{target="_blank"}` for a link that opens in a new tab.
constexpr std::u16string_view kNewTabMark = u"{target=\"_blank\"}";

struct InlineLink {
  std::u16string target;  // as written (allowed, never entity-decoded)
  bool new_tab = false;
};

struct InlineRun {
  std::u16string text;  // the run's text, marks removed, not escaped
  bool bold = false;
  bool italic = false;
  // Index into InlineText::links, or kNoLink.
  std::size_t link = static_cast<std::size_t>(-1);
};
constexpr std::size_t kNoLink = static_cast<std::size_t>(-1);

struct InlineText {
  std::vector<InlineRun> runs;  // in order; adjacent runs differ in a mark or a link
  std::vector<InlineLink> links;
};

// One link as written: "[" at `open`, its text up to `close` (its "]"), its target
// between "(" and ")", and `end` just past the ")" or the new-tab mark after it.
struct LinkSyntax {
  std::size_t open = 0, close = 0, end = 0;
  std::u16string_view target;  // a view into the scanned text
  bool new_tab = false;
};

// The links read_inline reads, in order, without building runs: the one reader of the
// link syntax, cheap enough for the score to count links on every keystroke.
class LinkScanner {
 public:
  explicit LinkScanner(std::u16string_view text) : text_(text) {}
  // The next link after the last one found; false when there is none.
  bool next(LinkSyntax& link);
  // Reads on from `from`, even inside the last link found: a caller reading lines one
  // by one drops a link read across a line break and goes on at the next line.
  void resume_at(std::size_t from) { from_ = from; }

 private:
  std::u16string_view text_;
  std::size_t from_ = 0;
  // The last searches for a bracket and for a target's end, remembered so that a later
  // search starting inside the span one crossed ends where it ended: a run of "[" or
  // "(" costs one scan, not one each.
  std::size_t bracket_searched_ = 1, bracket_found_ = 0;
  std::size_t target_searched_ = 1, target_found_ = 0;
};

// `**bold**` and `*italic*` as render_inline_markdown has always read them, and
// links `[text](target)` (bold and italic inside their text, or around them) whose
// target is allowed; `[`, `]`, `(` and `)` that make no allowed link stay text.
InlineText read_inline(std::u16string_view text);

}  // namespace quillora::markdown
