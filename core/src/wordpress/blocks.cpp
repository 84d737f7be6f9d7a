/*
 * Turns the article's Markdown into WordPress block markup. The Markdown is read into blocks, a
 * switch picks the markup of each kind, and helpers append to one output string, with inline text
 * going through one renderer for its runs and links. Given the original post as well, the last
 * overload cuts the Markdown at empty lines and puts back the original markup of a piece that
 * still equals a block's Markdown; the other pieces are written anew. It remembers the last
 * original block written so that neighbours keep the white space between them.
 */
#include "quillora/wordpress/blocks.hpp"

#include <cstdint>
#include <deque>
#include <unordered_map>

#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/text/space.hpp"

namespace quillora::wordpress {

namespace {

using markdown::BlockKind;

// How a run's bold and italic are written: as elements, or (in a heading, which keeps
// its asterisks as text) as the marks that were typed.
enum class Marks { kElements, kText };

void append_run(std::u16string& out, const markdown::InlineRun& run, Marks marks) {
  if (marks == Marks::kText) {
    // The marks stay outside the escaping and are the same on both sides: a bold run "x" in a
    // heading comes out as **x**, and a plain run gets an empty mark.
    const std::u16string_view mark = run.bold && run.italic ? u"***" : run.bold ? u"**" : run.italic ? u"*" : u"";
    out += mark;
    out += escape_wp_text(run.text);
    out += mark;
    return;
  }
  if (run.bold) out += u"<strong>";
  if (run.italic) out += u"<em>";
  out += escape_wp_text(run.text);
  if (run.italic) out += u"</em>";
  if (run.bold) out += u"</strong>";
}

std::u16string render_inline(std::u16string_view text, Marks marks) {
  const markdown::InlineText read = markdown::read_inline(text);
  std::u16string out;
  out.reserve(text.size() + 16);
  std::size_t open = markdown::kNoLink;
  for (const markdown::InlineRun& run : read.runs) {
    // The anchor changes only when the link index does, so a link made of a plain and a bold run
    // is written as one <a> around both.
    if (run.link != open) {
      if (open != markdown::kNoLink) out += u"</a>";
      open = run.link;
      if (open != markdown::kNoLink) {
        const markdown::InlineLink& link = read.links[open];
        out += u"<a href=\"";
        out += escape_wp_text(link.target);
        out += link.new_tab ? u"\" target=\"_blank\" rel=\"noopener noreferrer\">" : u"\">";
      }
    }
    append_run(out, run, marks);
  }
  // A link that reaches the last run has no later run to close it in the loop.
  if (open != markdown::kNoLink) out += u"</a>";
  return out;
}

std::u16string id_text(double id) {
  // The id goes through an integer because std::to_string of a double would write 12 as
  // "12.000000". The digits are ASCII, so each char widens to one UTF-16 unit.
  const std::string digits = std::to_string(static_cast<std::int64_t>(id));
  return {digits.begin(), digits.end()};
}

// A list block whose items are list-item blocks; a nested list sits inside its item's
// li as the block editor stores it.
void append_list(std::u16string& out, bool ordered, std::size_t start, std::span<const markdown::ListItem> items) {
  std::u16string opening = u"<!-- wp:list";
  std::u16string tag = ordered ? u"<ol" : u"<ul";
  if (ordered) {
    opening += u" {\"ordered\":true";
    // A start of 1 is what <ol> means by itself, so it is left out; a start of 5 is written twice,
    // in the comment's JSON and in the tag.
    if (start != 1) {
      const std::u16string number = id_text(static_cast<double>(start));
      opening += u",\"start\":" + number;
      tag += u" start=\"" + number + u"\"";
    }
    opening += u'}';
  }
  out += opening + u" -->\n" + tag + u" class=\"wp-block-list\">";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += i == 0 ? u"\n" : u"\n\n";
    out += u"<!-- wp:list-item -->\n<li>";
    out += render_inline(items[i].text, Marks::kElements);
    if (!items[i].children.empty()) {
      // Children are plain strings, so they are wrapped in items without children of their own.
      // The recursive call therefore goes one level down and ends there.
      std::vector<markdown::ListItem> nested(items[i].children.size());
      for (std::size_t k = 0; k < nested.size(); ++k) nested[k].text = items[i].children[k];
      append_list(out, items[i].sublist == BlockKind::kNumberedList, items[i].start, nested);
    }
    out += u"</li>\n<!-- /wp:list-item -->";
  }
  out += ordered ? u"\n</ol>\n<!-- /wp:list -->" : u"\n</ul>\n<!-- /wp:list -->";
}

void append_table(std::u16string& out, const std::vector<std::vector<std::u16string>>& rows) {
  out += u"<figure class=\"wp-block-table\"><table>";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The first row is the header; the editor leaves out a section without rows.
    if (r == 0) out += u"<thead>";
    if (r == 1) out += u"<tbody>";
    out += u"<tr>";
    const std::u16string_view cell = r == 0 ? u"th" : u"td";
    for (const std::u16string& text : rows[r]) {
      out += u'<';
      out += cell;
      out += u'>';
      out += render_inline(text, Marks::kElements);
      out += u"</";
      out += cell;
      out += u'>';
    }
    out += u"</tr>";
    if (r == 0) out += u"</thead>";
  }
  // The body opened at row 1, so a table with only its header row must not close one.
  if (rows.size() > 1) out += u"</tbody>";
  out += u"</table></figure>";
}

// The first upload of each source, looked up once per image block.
using Uploads = std::unordered_map<std::u16string_view, const UploadedImage*>;

// False for a local image that has no upload to point at.
bool append_image(std::u16string& out, const markdown::ImageBlock& image, const Uploads& uploads) {
  const UploadedImage* upload = nullptr;
  // Only a local source is looked up. Any other address is written as it is, with no id, and the
  // null upload picks that form below.
  if (image.source.starts_with(markdown::kLocalImagePrefix)) {
    const auto found = uploads.find(image.source);
    if (found == uploads.end()) return false;
    upload = found->second;
  }
  // Attributes in the order the block editor writes them.
  const std::u16string alt = u"\" alt=\"" + escape_wp_text(image.alt) + u"\"";
  const std::u16string title = image.title.empty() ? u"" : u" title=\"" + escape_wp_text(image.title) + u"\"";
  if (upload) {
    const std::u16string id = id_text(upload->id);
    out += u"<!-- wp:image {\"id\":" + id + u",\"sizeSlug\":\"full\",\"linkDestination\":\"none\"} -->\n";
    out += u"<figure class=\"wp-block-image size-full\"><img src=\"" + escape_wp_text(upload->url) + alt +
           u" class=\"wp-image-" + id + u"\"" + title + u"/></figure>";
  } else {
    out += u"<!-- wp:image -->\n<figure class=\"wp-block-image\"><img src=\"" + escape_wp_text(image.source) + alt +
           title + u"/></figure>";
  }
  out += u"\n<!-- /wp:image -->";
  return true;
}

// The markup an opaque block holds, kept out of line: the common blocks' loop stays as
// small as it was. False for a payload that holds no markup.
[[gnu::noinline]] bool append_opaque(std::u16string& out, const markdown::OpaqueBlock& block) {
  const auto markup = markdown::opaque_markup(block.payload);
  if (markup) out += *markup;
  return markup.has_value();
}

}  // namespace

// The editor's escaping, plus the single quote that block attributes need.
std::u16string escape_wp_text(std::u16string_view text) {
  // The single quote is replaced after the other escaping; the other way round, the "&" of
  // "&#039;" would itself be open to escaping.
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

std::u16string render_wp_inline(std::u16string_view text) { return render_inline(text, Marks::kElements); }

std::u16string to_wordpress_blocks(std::u16string_view markdown) { return to_wordpress_blocks(markdown, {}); }

std::u16string to_wordpress_blocks(std::u16string_view markdown, std::span<const UploadedImage> uploads) {
  Uploads by_source;
  // emplace leaves a key that is already there alone, which is how the first upload wins when a
  // source comes twice. The map points into `uploads` and owns nothing.
  for (const UploadedImage& upload : uploads) by_source.emplace(upload.source, &upload);
  std::u16string out;
  out.reserve(markdown.size() * 2);
  auto separate = [&] {
    if (!out.empty()) out += u"\n\n";
  };
  auto block = [&](std::u16string_view opening, std::u16string_view body, std::u16string_view closing) {
    separate();
    out += opening;
    out += u'\n';
    out += body;
    out += u'\n';
    out += closing;
  };
  // Every text line is a paragraph of its own, as the post has always been written.
  for (const markdown::MarkdownBlock& b : markdown::read_blocks(markdown, {.paragraph_per_line = true})) {
    switch (b.kind) {
      case BlockKind::kHeading: {
        // The level becomes a single digit, so this holds only for levels below 10: level 2 gives
        // "2" for the tags and the comment alike.
        const char16_t digit = static_cast<char16_t>(u'0' + b.level);
        std::u16string body = u"<h";
        body += digit;
        body += u" class=\"wp-block-heading\">";
        body += render_inline(b.lines.front(), Marks::kText);
        body += u"</h";
        body += digit;
        body += u'>';
        std::u16string opening = u"<!-- wp:heading {\"level\":";
        opening += digit;
        opening += u"} -->";
        block(opening, body, u"<!-- /wp:heading -->");
        break;
      }
      case BlockKind::kBulletList:
      case BlockKind::kNumberedList:
        separate();
        append_list(out, b.kind == BlockKind::kNumberedList, b.start, b.items);
        break;
      case BlockKind::kQuote:
        block(u"<!-- wp:quote -->",
              u"<blockquote class=\"wp-block-quote\"><p>" + render_wp_inline(b.lines.front()) + u"</p></blockquote>",
              u"<!-- /wp:quote -->");
        break;
      case BlockKind::kImage: {
        // The image is built apart from the output, so one that is skipped leaves no separator
        // behind.
        std::u16string image;
        if (append_image(image, b.image, by_source)) {
          separate();
          out += image;
        }
        break;
      }
      case BlockKind::kTable:
        separate();
        out += u"<!-- wp:table -->\n";
        append_table(out, b.rows);
        out += u"\n<!-- /wp:table -->";
        break;
      case BlockKind::kParagraph:
        block(u"<!-- wp:paragraph -->", u"<p>" + render_wp_inline(b.lines.front()) + u"</p>",
              u"<!-- /wp:paragraph -->");
        break;
      case BlockKind::kOpaque: {
        // The separator has to go before the markup, yet whether there is markup is known only
        // afterwards. The old size lets both be taken back.
        const std::size_t before = out.size();
        separate();
        if (!append_opaque(out, b.opaque)) out.resize(before);
        break;
      }
    }
  }
  return out;
}

// Keeps the markup of blocks that were not edited, including details the Markdown does not show,
// by matching pieces on their exact Markdown. With an empty original there is nothing to match, so
// the plain conversion runs.
std::u16string to_wordpress_blocks(std::u16string_view markdown, std::span<const UploadedImage> uploads,
                                   std::u16string_view original) {
  if (original.empty()) return to_wordpress_blocks(markdown, uploads);
  const SourcePost post = read_wordpress_post(original);
  // The original blocks of each Markdown, in order: a repeated paragraph takes them in turn.
  std::unordered_map<std::u16string_view, std::deque<std::size_t>> by_markdown;
  // The keys are views of the strings in `post.blocks`, so `post` must neither change nor go away
  // while the map is in use.
  for (std::size_t i = 0; i < post.blocks.size(); ++i) by_markdown[post.blocks[i].markdown].push_back(i);
  std::u16string out;
  out.reserve(original.size() + markdown.size());
  std::size_t last = static_cast<std::size_t>(-1);  // the original block written last, if the last was one
  auto piece = [&](std::u16string_view chunk) {
    const auto found = by_markdown.find(chunk);
    if (found != by_markdown.end() && !found->second.empty()) {
      const std::size_t index = found->second.front();
      // Taking the index out of the queue stops one original block from being written twice; a
      // further copy of the same paragraph is rendered anew.
      found->second.pop_front();
      const SourceBlock& source = post.blocks[index];
      if (out.empty() ? index == 0 : last + 1 == index) {
        // When block 4 follows block 3, the white space that stood before block 4 in the original
        // is reused unit for unit.
        out += source.gap;
      } else if (!out.empty()) {
        out += u"\n\n";
      }
      out += source.markup;
      last = index;
      return;
    }
    const std::u16string written = to_wordpress_blocks(chunk, uploads);
    // A piece can render to nothing, such as a local image without an upload. Returning here
    // leaves both the output and `last` untouched.
    if (written.empty()) return;
    if (!out.empty()) out += u"\n\n";
    out += written;
    last = static_cast<std::size_t>(-1);
  };
  // The Markdown's pieces between empty lines, each trimmed: the blocks as read.
  std::size_t chunk_start = std::u16string_view::npos, chunk_end = 0;
  std::size_t start = 0;
  // The end itself is a valid start. "a\n" gets a second pass at 2, where the empty line hands
  // over the piece; "a" stops after one pass, and its piece is handed over below the loop.
  while (start <= markdown.size()) {
    std::size_t end = markdown.find(u'\n', start);
    if (end == std::u16string_view::npos) end = markdown.size();
    if (text::trim(markdown.substr(start, end - start)).empty()) {
      if (chunk_start != std::u16string_view::npos)
        piece(text::trim(markdown.substr(chunk_start, chunk_end - chunk_start)));
      chunk_start = std::u16string_view::npos;
    } else {
      if (chunk_start == std::u16string_view::npos) chunk_start = start;
      chunk_end = end;
    }
    start = end + 1;
  }
  if (chunk_start != std::u16string_view::npos)
    piece(text::trim(markdown.substr(chunk_start, chunk_end - chunk_start)));
  // The tail belongs after the original's final block, so it returns only if that block was
  // written last. Without the emptiness check, a `last` of -1 would wrap to 0 and equal the size
  // of an empty list.
  if (!post.blocks.empty() && last + 1 == post.blocks.size()) out += post.tail;
  return out;
}

}  // namespace quillora::wordpress
