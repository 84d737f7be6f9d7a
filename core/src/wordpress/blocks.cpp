#include "quillora/wordpress/blocks.hpp"

#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/escape.hpp"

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

}  // namespace

// The editor's escaping, plus the single quote that block attributes need.
std::u16string escape_wp_text(std::u16string_view text) {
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
  // Every text line is a paragraph of its own, as the post has always been written.
  for (const markdown::MarkdownBlock& b : markdown::read_blocks(markdown, {.paragraph_per_line = true})) {
    switch (b.kind) {
      case markdown::BlockKind::kHeading: {
        const char16_t digit = static_cast<char16_t>(u'0' + b.level);
        std::u16string body = u"<h";
        body += digit;
        body += u" class=\"wp-block-heading\">";
        body += escape_wp_text(b.lines.front());
        body += u"</h";
        body += digit;
        body += u'>';
        std::u16string opening = u"<!-- wp:heading {\"level\":";
        opening += digit;
        opening += u"} -->";
        block(opening, body, u"<!-- /wp:heading -->");
        break;
      }
      case markdown::BlockKind::kBulletList:
      case markdown::BlockKind::kNumberedList: {
        // One list block whose items are list-item blocks, as the block editor stores a list.
        const bool ordered = b.kind == markdown::BlockKind::kNumberedList;
        std::u16string body = ordered ? u"<ol class=\"wp-block-list\">" : u"<ul class=\"wp-block-list\">";
        for (std::size_t i = 0; i < b.lines.size(); ++i) {
          body += i == 0 ? u"\n" : u"\n\n";
          body += u"<!-- wp:list-item -->\n<li>";
          body += render_wp_inline(b.lines[i]);
          body += u"</li>\n<!-- /wp:list-item -->";
        }
        body += ordered ? u"\n</ol>" : u"\n</ul>";
        block(ordered ? u"<!-- wp:list {\"ordered\":true} -->" : u"<!-- wp:list -->", body, u"<!-- /wp:list -->");
        break;
      }
      case markdown::BlockKind::kQuote:
        block(u"<!-- wp:quote -->",
              u"<blockquote class=\"wp-block-quote\"><p>" + render_wp_inline(b.lines.front()) + u"</p></blockquote>",
              u"<!-- /wp:quote -->");
        break;
      case markdown::BlockKind::kImage:
      case markdown::BlockKind::kTable:
      case markdown::BlockKind::kParagraph:
        block(u"<!-- wp:paragraph -->", u"<p>" + render_wp_inline(b.lines.front()) + u"</p>",
              u"<!-- /wp:paragraph -->");
        break;
    }
  }
  return out;
}

}  // namespace quillora::wordpress
