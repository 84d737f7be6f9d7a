#include <algorithm>
#include <array>
#include <vector>

#include "opaque.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"

namespace quillora::markdown {

namespace {

using text::is_space;
using text::trim;
constexpr auto npos = std::u16string_view::npos;

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_heading_letter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x1EF8); }
bool is_sentence_end(char16_t c) { return c == u'.' || c == u'?' || c == u'!'; }

// `end` is one past the last digit and may not exceed the text's size. 2020 to 2029 pass; what
// stands before the four digits is not looked at.
bool ends_with_year_mark(std::u16string_view text, std::size_t end) {
  return end >= 4 && text.substr(end - 4, 3) == u"202" && is_digit(text[end - 1]);
}

std::size_t count_hashes(std::u16string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && text[end] == u'#') ++end;
  return end - from;
}

// A heading glued to the text before it gets its own line.
std::u16string separate_headings(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 16);
  const std::size_t n = text.size();
  std::size_t p = 0;
  std::size_t next_hash = text.find(u'#');
  while (p < n) {
    // Only the text right before a "#" can change: what comes before the white space
    // in front of the next one is copied as it is (the walk below visits every unit
    // that is not white space, so it would reach that unit too).
    if (next_hash != npos && next_hash < p) next_hash = text.find(u'#', p);
    if (next_hash == npos) {
      out.append(text.substr(p));
      break;
    }
    std::size_t before = next_hash;
    while (before > p && is_space(text[before - 1])) --before;
    if (before > p + 1) {
      out.append(text.substr(p, before - 1 - p));
      p = before - 1;
    }
    const char16_t c = text[p];
    if (c == u'\n' || c == u'#') {
      out += c;
      ++p;
      continue;
    }
    std::size_t k = p + 1;
    while (k < n && is_space(text[k])) ++k;
    const std::size_t hashes = count_hashes(text, k);
    if (hashes >= 1 && hashes <= 6 && k + hashes < n && is_space(text[k + hashes])) {
      out += c;
      out += u"\n\n";
      out.append(text.substr(k, hashes + 1));
      p = k + hashes + 1;
      continue;
    }
    // Every start inside the white-space run fails the same way; skip it whole.
    out.append(text.substr(p, k - p));
    p = k;
  }
  return out;
}

// A heading line directly followed by text gets an empty line after it.
// Mirrors /^(#{1,6}\s+.+)\n([^\n#])/gm, whose "\s+" may reach over line breaks.
std::u16string break_after_headings(std::u16string_view text) {
  const std::size_t n = text.size();
  auto followed_by_text = [&](std::size_t at) {
    return at < n && text[at] == u'\n' && at + 1 < n && text[at + 1] != u'\n' && text[at + 1] != u'#';
  };
  std::u16string out;
  out.reserve(n + 16);
  std::size_t copied = 0;
  std::size_t s = 0;
  while (s < n) {
    if (text[s] != u'#' || (s > 0 && !text::is_line_terminator(text[s - 1]))) {
      ++s;
      continue;
    }
    const std::size_t a = s + count_hashes(text, s);
    if (a - s > 6 || a >= n || !is_space(text[a])) {
      s = a;
      continue;
    }
    std::size_t b = a;
    while (b < n && is_space(text[b])) ++b;
    std::size_t e = b;
    while (e < n && !text::is_line_terminator(text[e])) ++e;
    std::size_t insert_at = npos;
    if (b < n && followed_by_text(e)) {
      insert_at = e;
    } else {
      // Backtracking "\s+" lets ".+" start on a white-space character of the run.
      for (std::size_t x = b; x-- > a + 2;) {
        // x stays at a + 2 or above, which leaves text[a] to "\s+" and at least one character to
        // ".+". In "#  \ntext", a is 1 and b is 4; x = 3 is the line feed, so the empty line goes
        // there.
        if (text::is_line_terminator(text[x]) && !text::is_line_terminator(text[x - 1]) && followed_by_text(x)) {
          insert_at = x;
          break;
        }
      }
    }
    if (insert_at == npos) {
      s = e;
      continue;
    }
    // Copied only up to the line feed; the original one comes with the next piece, behind the
    // extra one added here.
    out.append(text.substr(copied, insert_at - copied));
    out += u'\n';
    copied = insert_at;
    s = insert_at + 2;
  }
  out.append(text.substr(copied));
  return out;
}

// Where a split may start the next text: white space at `from`, then a heading letter
// (the greedy "\s+" prefers the last candidate). Returns npos when there is none.
std::size_t heading_letter_after(std::u16string_view text, std::size_t from) {
  if (from >= text.size() || !is_space(text[from])) return npos;
  std::size_t j = from;
  while (j < text.size() && is_space(text[j])) ++j;
  if (j < text.size() && is_heading_letter(text[j])) return j;
  for (std::size_t k = j; k-- > from + 1;) {
    if (is_heading_letter(text[k])) return k;  // U+1680 is both white space and in the letter range
  }
  return npos;
}

// `rest` at npos means no split, and callers test that field alone. The white space between the
// two positions belongs to neither half.
struct Split {
  std::size_t start_end = npos;  // length of the start
  std::size_t rest = npos;       // position of the heading letter
};

// The first mark followed by white space and a heading letter wins. Full stops and exclamation
// marks count only with sentence_marks; '?' and a year count either way. "What is X? How it works"
// gives {10, 11}.
Split shortest_split(std::u16string_view text, bool sentence_marks) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char16_t last = text[i - 1];
    const bool mark = sentence_marks ? is_sentence_end(last) : last == u'?';
    if (!mark && !ends_with_year_mark(text, i)) continue;
    const std::size_t rest = heading_letter_after(text, i);
    if (rest != npos) return {i, rest};
  }
  return {};
}

Split long_title_split(std::u16string_view text) {
  std::size_t limit = 0;
  while (limit < text.size() && !is_sentence_end(text[limit])) ++limit;
  // Going down from 70 makes the longest start win, and the first sentence mark is never passed. A
  // mark before position 20 leaves nothing to try. The lower bound also keeps the unsigned m from
  // wrapping.
  for (std::size_t m = std::min<std::size_t>(70, limit); m >= 20; --m) {
    if (m < text.size() && is_sentence_end(text[m])) {
      const std::size_t rest = heading_letter_after(text, m + 1);
      if (rest != npos) return {m + 1, rest};
    }
    const std::size_t rest = heading_letter_after(text, m);
    if (rest != npos) return {m, rest};
  }
  return {};
}

// The end of a link's opening tag, after its href.
constexpr std::u16string_view kLinkEnd = u"\">";
constexpr std::u16string_view kNewTabEnd = u"\" target=\"_blank\" rel=\"noopener noreferrer\">";

// Runs of one block's text as HTML, every element properly nested: at each run, the
// elements it no longer has are closed (with those opened inside them), and the ones it
// gains are opened, the one reaching furthest outermost (a link wraps marks on a tie),
// except that italic always wraps bold, as the marks have always been written.
class InlineWriter {
 public:
  InlineWriter(const InlineText& read, std::u16string& html) : read_(read), html_(html) {}

  void run() {
    const std::vector<InlineRun>& runs = read_.runs;
    const std::size_t n = runs.size();
    // How many runs from each one on keep the same link, italic and bold.
    std::vector<std::array<std::size_t, 3>> reach(n + 1, {0, 0, 0});
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t e = 0; e < 3; ++e) {
        if (!has(runs[i], static_cast<Element>(e))) continue;
        const bool same =
            i + 1 < n && has(runs[i + 1], static_cast<Element>(e)) && (e != kLink || runs[i + 1].link == runs[i].link);
        reach[i][e] = same ? reach[i + 1][e] + 1 : 1;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const InlineRun& current = runs[i];
      std::size_t keep = 0;
      bool italic_open = false;
      while (keep < open_.size() && has(current, open_[keep]) && (open_[keep] != kLink || current.link == open_link_)) {
        italic_open = italic_open || open_[keep] == kItalic;
        ++keep;
      }
      // Italic is never opened inside bold: bold closes first.
      if (current.italic && !italic_open) {
        for (std::size_t k = 0; k < keep; ++k) {
          if (open_[k] == kBold) keep = k;
        }
      }
      while (open_.size() > keep) close();
      // Insertion sort of three: stable, and no buffer as std::stable_sort takes.
      std::array<Element, 3> order = {kLink, kItalic, kBold};
      for (std::size_t k = 1; k < 3; ++k) {
        for (std::size_t m = k; m > 0 && reach[i][order[m]] > reach[i][order[m - 1]]; --m) {
          std::swap(order[m], order[m - 1]);
        }
      }
      const auto italic = std::find(order.begin(), order.end(), kItalic);
      const auto bold = std::find(order.begin(), order.end(), kBold);
      if (bold < italic) std::iter_swap(bold, italic);
      for (const Element e : order) {
        if (has(current, e) && std::find(open_.begin(), open_.end(), e) == open_.end()) open(e, current.link);
      }
      append_escaped_html(html_, current.text);
    }
    while (!open_.empty()) close();
  }

 private:
  enum Element : std::size_t { kLink = 0, kItalic = 1, kBold = 2 };

  static bool has(const InlineRun& run, Element e) {
    switch (e) {
      case kLink: return run.link != kNoLink;
      case kItalic: return run.italic;
      case kBold: return run.bold;
    }
    return false;
  }

  void open(Element e, std::size_t link) {
    open_.push_back(e);
    switch (e) {
      case kLink: {
        open_link_ = link;
        const InlineLink& target = read_.links[link];
        html_ += u"<a href=\"";
        append_escaped_html(html_, target.target);
        html_ += target.new_tab ? kNewTabEnd : kLinkEnd;
        break;
      }
      case kItalic: html_ += u"<em>"; break;
      case kBold: html_ += u"<strong>"; break;
    }
  }

  void close() {
    constexpr std::u16string_view kClosing[] = {u"</a>", u"</em>", u"</strong>"};
    html_ += kClosing[open_.back()];
    open_.pop_back();
  }

  const InlineText& read_;
  std::vector<Element> open_;
  std::size_t open_link_ = kNoLink;
  std::u16string& html_;
};

// A block's inline Markdown as HTML, appended to `html`; text without a mark or a
// bracket, the most of an article, is only escaped.
void append_inline(std::u16string& html, std::u16string_view text) {
  if (text::find_unit(text, u'*') != std::u16string_view::npos) {
    InlineWriter(read_inline(text), html).run();
    return;
  }
  // Links without marks, as the writer writes their runs, straight from the link reader.
  std::size_t written = 0;
  if (text::find_unit(text, u'[') != std::u16string_view::npos) {
    LinkScanner links(text);
    for (LinkSyntax link; links.next(link);) {
      append_escaped_html(html, text.substr(written, link.open - written));
      html += u"<a href=\"";
      append_escaped_html(html, link.target);
      html += link.new_tab ? kNewTabEnd : kLinkEnd;
      append_escaped_html(html, text.substr(link.open + 1, link.close - link.open - 1));
      html += u"</a>";
      written = link.end;
    }
  }
  append_escaped_html(html, text.substr(written));
}

std::u16string decimal(std::size_t number) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number > 0);
  return digits;
}

// Whether `next` starts on the line right after the one `previous` ends on, both views
// into one text.
bool on_next_line(std::u16string_view previous, std::u16string_view next) {
  const char16_t* from = previous.data() + previous.size();
  std::size_t feeds = 0;
  for (const char16_t* at = from; at < next.data(); ++at) feeds += *at == u'\n';
  return feeds == 1;
}

class Renderer {
 public:
  std::u16string run(std::u16string_view text) {
    for (const MarkdownBlock& block : read_blocks(text)) this->block(block);
    flush();
    return std::move(html_);
  }

 private:
  void block(const MarkdownBlock& block) {
    // The text split off a heading is a paragraph that the lines right after it extend.
    if (block.kind == BlockKind::kParagraph && !paragraph_.empty() && on_next_line(heading_, block.lines.front())) {
      paragraph_.insert(paragraph_.end(), block.lines.begin(), block.lines.end());
      flush();
      return;
    }
    flush();
    switch (block.kind) {
      case BlockKind::kHeading:
        heading_ = block.lines.front();
        if (block.level == 1) {
          heading_one(heading_);
        } else {
          heading_two_three(block.level, heading_);
        }
        break;
      case BlockKind::kParagraph:
        paragraph_ = block.lines;
        flush();
        break;
      case BlockKind::kBulletList:
      case BlockKind::kNumberedList: list(block.kind, block.start, block.items); break;
      case BlockKind::kQuote:
        html_ += u"<blockquote><p>";
        append_inline(html_, block.lines.front());
        html_ += u"</p></blockquote>";
        break;
      case BlockKind::kImage: image(block.image); break;
      case BlockKind::kTable: table(block.rows); break;
      case BlockKind::kOpaque: opaque::append_element(html_, block.opaque.name, block.opaque.payload); break;
    }
  }

  void open_list(BlockKind kind, std::size_t start) {
    if (kind == BlockKind::kBulletList) {
      html_ += u"<ul>";
    } else if (start == 1) {
      html_ += u"<ol>";
    } else {
      html_ += u"<ol start=\"";
      html_ += decimal(start);
      html_ += u"\">";
    }
  }

  void close_list(BlockKind kind) { html_ += kind == BlockKind::kBulletList ? u"</ul>" : u"</ol>"; }

  void list(BlockKind kind, std::size_t start, const std::vector<ListItem>& items) {
    open_list(kind, start);
    for (const ListItem& item : items) {
      html_ += u"<li>";
      append_inline(html_, item.text);
      if (!item.children.empty()) {
        open_list(item.sublist, item.start);
        for (const std::u16string_view child : item.children) {
          html_ += u"<li>";
          append_inline(html_, child);
          html_ += u"</li>";
        }
        close_list(item.sublist);
      }
      html_ += u"</li>";
    }
    close_list(kind);
  }

  void image(const ImageBlock& image) {
    html_ += u"<img src=\"";
    html_ += escape_html(image.source);
    html_ += u"\" alt=\"";
    html_ += escape_html(image.alt);
    if (!image.title.empty()) {
      html_ += u"\" title=\"";
      html_ += escape_html(image.title);
    }
    html_ += u"\">";
  }

  void table(const std::vector<std::vector<std::u16string>>& rows) {
    html_ += u"<table><tbody>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::u16string_view cell_tag = r == 0 ? u"th" : u"td";
      html_ += u"<tr>";
      for (const std::u16string& cell : rows[r]) {
        html_ += u'<';
        html_ += cell_tag;
        html_ += u"><p>";
        append_inline(html_, cell);
        html_ += u"</p></";
        html_ += cell_tag;
        html_ += u'>';
      }
      html_ += u"</tr>";
    }
    html_ += u"</tbody></table>";
  }

  void heading_one(std::u16string_view heading) {
    Split split = shortest_split(heading, true);
    if (split.rest == npos && heading.size() > 80) split = long_title_split(heading);
    const bool splits =
        split.rest != npos && (heading.size() > 60 || heading.find(u'?') != npos || heading.find(u'.') != npos);
    if (!splits) {
      emit_heading(1, heading);
      return;
    }
    std::u16string_view start = trim(heading.substr(0, split.start_end));
    if (!start.empty() && is_sentence_end(start.back())) start.remove_suffix(1);
    emit_heading(1, start);
    paragraph_.push_back(trim(heading.substr(split.rest)));
  }

  void heading_two_three(std::size_t level, std::u16string_view heading) {
    const Split split = heading.size() > 50 ? shortest_split(heading, false) : Split{};
    if (split.rest == npos) {
      emit_heading(level, heading);
      return;
    }
    emit_heading(level, trim(heading.substr(0, split.start_end)));
    paragraph_.push_back(trim(heading.substr(split.rest)));
  }

  void emit_heading(std::size_t level, std::u16string_view text) {
    const char16_t digit = static_cast<char16_t>(u'0' + level);
    html_ += u"<h";
    html_ += digit;
    html_ += u'>';
    append_inline(html_, text);
    html_ += u"</h";
    html_ += digit;
    html_ += u'>';
  }

  void flush() {
    if (paragraph_.empty()) return;
    std::u16string joined;
    if (paragraph_.size() > 1) {
      for (std::size_t i = 0; i < paragraph_.size(); ++i) {
        if (i > 0) joined += u' ';
        joined += paragraph_[i];
      }
    }
    const std::u16string_view text = trim(paragraph_.size() > 1 ? std::u16string_view(joined) : paragraph_.front());
    paragraph_.clear();
    if (text.empty()) return;
    html_ += u"<p>";
    append_inline(html_, text);
    html_ += u"</p>";
  }

  std::u16string html_;
  std::vector<std::u16string_view> paragraph_;
  std::u16string_view heading_;  // the last heading, in the text being read
};

}  // namespace

std::u16string render_inline_markdown(std::u16string_view line) {
  std::u16string html;
  append_inline(html, line);
  return html;
}

std::u16string markdown_to_html(std::u16string_view markdown) {
  std::u16string text;
  text.reserve(markdown.size());
  std::size_t copied = 0;
  for (std::size_t i = markdown.find(u"\r\n"); i != npos; i = markdown.find(u"\r\n", i + 2)) {
    text.append(markdown.substr(copied, i - copied));
    copied = i + 1;
  }
  text.append(markdown.substr(copied));
  std::u16string html = Renderer().run(break_after_headings(separate_headings(text)));
  return html.empty() ? u"<p></p>" : html;
}

}  // namespace quillora::markdown
