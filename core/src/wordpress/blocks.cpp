/*
 * Turns Markdown into WordPress block markup one line at a time. to_wordpress_blocks trims each
 * line, picks heading, list, quote or paragraph from its prefix and wraps the rendered text in a
 * matching pair of block comments. Text is escaped before emphasis is added, so the tags that
 * wrap_runs inserts are not escaped themselves. Nothing carries over between lines, so two list
 * items in a row become two lists.
 */
#include "quillora/wordpress/blocks.hpp"

#include "quillora/markdown/escape.hpp"
#include "quillora/text/space.hpp"

namespace quillora::wordpress {

namespace {

// Replaces every `marks` + non-asterisks + `marks` by the element, left to right.
std::u16string wrap_runs(std::u16string_view text, std::size_t marks, std::u16string_view element) {
  std::u16string out;
  out.reserve(text.size() + 16);
  const std::size_t n = text.size();
  auto is_mark_run = [&](std::size_t at) {
    if (at + marks > n) return false;
    for (std::size_t k = 0; k < marks; ++k) {
      if (text[at + k] != u'*') return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < n;) {
    if (is_mark_run(i)) {
      std::size_t j = i + marks;
      while (j < n && text[j] != u'*') ++j;
      // Empty content is refused, so `****` stays as typed. With marks = 2, `**a*b**` also stays:
      // the scan stops at the single asterisk, which is no full closing run.
      if (j > i + marks && is_mark_run(j)) {
        out += u'<';
        out += element;
        out += u'>';
        out.append(text.substr(i + marks, j - i - marks));
        out += u"</";
        out += element;
        out += u'>';
        i = j + marks;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// The caller must have matched the marker first, since substr throws when `marker` exceeds the
// line's length.
std::u16string_view after_marker(std::u16string_view line, std::size_t marker) {
  return text::trim_start(line.substr(marker));
}

}  // namespace

// The editor's escaping, plus the single quote that block attributes need.
std::u16string escape_wp_text(std::u16string_view text) {
  // The quote is replaced after escape_html; done before it, the `&` of `&#039;` would itself
  // become `&amp;`.
  const std::u16string escaped = markdown::escape_html(text);
  std::u16string out;
  out.reserve(escaped.size());
  for (char16_t c : escaped) {
    if (c == u'\'') {
      out += u"&#039;";
    } else {
      out += c;
    }
  }
  return out;
}

std::u16string render_wp_inline(std::u16string_view text) {
  // Double marks must go first: a single-mark pass over `**a**` would give `*<em>a</em>*`.
  return wrap_runs(wrap_runs(escape_wp_text(text), 2, u"strong"), 1, u"em");
}

std::u16string to_wordpress_blocks(std::u16string_view markdown) {
  std::u16string out;
  out.reserve(markdown.size() * 2);
  auto block = [&](std::u16string_view opening, std::u16string_view body, std::u16string_view closing) {
    if (!out.empty()) out += u"\n\n";
    out += opening;
    out += u'\n';
    out += body;
    out += u'\n';
    out += closing;
  };
  std::size_t start = 0;
  // `start` may equal the size after a final newline; that gives an empty line, which is skipped,
  // and `end + 1` then ends the loop.
  while (start <= markdown.size()) {
    std::size_t end = markdown.find(u'\n', start);
    if (end == std::u16string_view::npos) end = markdown.size();
    const std::u16string_view line = text::trim(markdown.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    std::size_t level = 0;
    // Each prefix includes its space, so at most one matches; `#### x` matches none and becomes a
    // paragraph.
    if (line.starts_with(u"# ")) level = 1;
    if (line.starts_with(u"## ")) level = 2;
    if (line.starts_with(u"### ")) level = 3;
    if (level > 0) {
      const char16_t digit = static_cast<char16_t>(u'0' + level);
      std::u16string body = u"<h";
      body += digit;
      body += u" class=\"wp-block-heading\">";
      // Headings are only escaped, so asterisks in them stay literal.
      body += escape_wp_text(after_marker(line, level));
      body += u"</h";
      body += digit;
      body += u'>';
      std::u16string opening = u"<!-- wp:heading {\"level\":";
      opening += digit;
      opening += u"} -->";
      block(opening, body, u"<!-- /wp:heading -->");
    } else if (line.starts_with(u"- ") || line.starts_with(u"* ")) {
      block(u"<!-- wp:list -->",
            u"<ul class=\"wp-block-list\">\n<li>" + render_wp_inline(after_marker(line, 1)) + u"</li>\n</ul>",
            u"<!-- /wp:list -->");
    } else if (line.starts_with(u"> ")) {
      block(
          u"<!-- wp:quote -->",
          u"<blockquote class=\"wp-block-quote\"><p>" + render_wp_inline(after_marker(line, 1)) + u"</p></blockquote>",
          u"<!-- /wp:quote -->");
    } else {
      block(u"<!-- wp:paragraph -->", u"<p>" + render_wp_inline(line) + u"</p>", u"<!-- /wp:paragraph -->");
    }
  }
  return out;
}

}  // namespace quillora::wordpress
