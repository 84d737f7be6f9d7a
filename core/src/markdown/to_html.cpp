#include <vector>

#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/text/space.hpp"

namespace quillora::markdown {

namespace {

using text::is_space;
using text::trim;
constexpr auto npos = std::u16string_view::npos;

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_heading_letter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x1EF8); }
bool is_sentence_end(char16_t c) { return c == u'.' || c == u'?' || c == u'!'; }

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
  while (p < n) {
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

struct Split {
  std::size_t start_end = npos;  // length of the start
  std::size_t rest = npos;       // position of the heading letter
};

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

class Renderer {
 public:
  std::u16string run(std::u16string_view text) {
    for_each_line(text, [this](const MarkdownLine& line) { this->line(line); });
    flush();
    close_list();
    return std::move(html_);
  }

 private:
  enum class List { kNone, kBullet, kNumbered };

  void line(const MarkdownLine& line) {
    switch (line.kind) {
      case LineKind::kBlank:
        flush();
        close_list();
        break;
      case LineKind::kHeading:
        flush();
        close_list();
        if (line.level == 1) {
          heading_one(line.text);
        } else {
          heading_two_three(line.level, line.text);
        }
        break;
      case LineKind::kBullet: item(List::kBullet, line.text); break;
      case LineKind::kNumbered: item(List::kNumbered, line.text); break;
      case LineKind::kQuote:
        flush();
        close_list();
        html_ += u"<blockquote><p>";
        html_ += render_inline_markdown(line.text);
        html_ += u"</p></blockquote>";
        break;
      case LineKind::kImage:
      case LineKind::kTableRow:
      case LineKind::kText:
        close_list();
        paragraph_.emplace_back(line.line);
        break;
    }
  }

  void item(List kind, std::u16string_view content) {
    flush();
    if (list_ != kind) {
      close_list();
      html_ += kind == List::kBullet ? u"<ul>" : u"<ol>";
      list_ = kind;
    }
    html_ += u"<li>";
    html_ += render_inline_markdown(content);
    html_ += u"</li>";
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
    paragraph_.emplace_back(trim(heading.substr(split.rest)));
  }

  void heading_two_three(std::size_t level, std::u16string_view heading) {
    const Split split = heading.size() > 50 ? shortest_split(heading, false) : Split{};
    if (split.rest == npos) {
      emit_heading(level, heading);
      return;
    }
    emit_heading(level, trim(heading.substr(0, split.start_end)));
    paragraph_.emplace_back(trim(heading.substr(split.rest)));
  }

  void emit_heading(std::size_t level, std::u16string_view text) {
    const char16_t digit = static_cast<char16_t>(u'0' + level);
    html_ += u"<h";
    html_ += digit;
    html_ += u'>';
    html_ += render_inline_markdown(text);
    html_ += u"</h";
    html_ += digit;
    html_ += u'>';
  }

  void flush() {
    if (paragraph_.empty()) return;
    std::u16string joined;
    for (std::size_t i = 0; i < paragraph_.size(); ++i) {
      if (i > 0) joined += u' ';
      joined += paragraph_[i];
    }
    paragraph_.clear();
    const std::u16string_view text = trim(joined);
    if (text.empty()) return;
    html_ += u"<p>";
    html_ += render_inline_markdown(text);
    html_ += u"</p>";
  }

  void close_list() {
    if (list_ == List::kBullet) html_ += u"</ul>";
    if (list_ == List::kNumbered) html_ += u"</ol>";
    list_ = List::kNone;
  }

  std::u16string html_;
  std::vector<std::u16string> paragraph_;
  List list_ = List::kNone;
};

}  // namespace

std::u16string render_inline_markdown(std::u16string_view line) {
  const std::u16string escaped = escape_html(line);
  const std::size_t n = escaped.size();
  // "**" + non-asterisks + "**" becomes strong.
  std::u16string strong;
  strong.reserve(n + 16);
  for (std::size_t i = 0; i < n;) {
    if (escaped[i] == u'*' && i + 1 < n && escaped[i + 1] == u'*') {
      std::size_t j = i + 2;
      while (j < n && escaped[j] != u'*') ++j;
      if (j > i + 2 && j + 1 < n && escaped[j + 1] == u'*') {
        strong += u"<strong>";
        strong.append(escaped, i + 2, j - i - 2);
        strong += u"</strong>";
        i = j + 2;
        continue;
      }
    }
    strong += escaped[i++];
  }
  // A single "*" not preceded by "*", non-asterisks, and a "*" not followed by "*".
  const std::size_t m = strong.size();
  std::u16string out;
  out.reserve(m + 16);
  for (std::size_t i = 0; i < m;) {
    if (strong[i] == u'*' && (i == 0 || strong[i - 1] != u'*')) {
      std::size_t j = i + 1;
      while (j < m && strong[j] != u'*') ++j;
      if (j > i + 1 && j < m && (j + 1 >= m || strong[j + 1] != u'*')) {
        out += u"<em>";
        out.append(strong, i + 1, j - i - 1);
        out += u"</em>";
        i = j + 1;
        continue;
      }
    }
    out += strong[i++];
  }
  return out;
}

std::u16string markdown_to_html(std::u16string_view markdown) {
  std::u16string text;
  text.reserve(markdown.size());
  for (std::size_t i = 0; i < markdown.size(); ++i) {
    if (markdown[i] == u'\r' && i + 1 < markdown.size() && markdown[i + 1] == u'\n') continue;
    text += markdown[i];
  }
  std::u16string html = Renderer().run(break_after_headings(separate_headings(text)));
  return html.empty() ? u"<p></p>" : html;
}

}  // namespace quillora::markdown
