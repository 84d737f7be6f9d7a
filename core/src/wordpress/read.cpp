// A post's markup as the article's Markdown. A block becomes Markdown only when the
// Markdown says all its markup says (known elements, known attributes, text that comes
// back the same); every other block is kept whole as an opaque block.
#include <optional>
#include <utility>
#include <vector>

#include "quillora/json/json.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/text/space.hpp"
#include "quillora/wordpress/blocks.hpp"

namespace quillora::wordpress {

namespace {

using markdown::BlockKind;
using std::u16string_view;
constexpr auto npos = u16string_view::npos;

// The slash is a name unit so that a name with a namespace, such as "my/box", is read in one go.
// Upper-case letters end the name.
bool is_name_unit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'/';
}

// "<!-- wp:name {attributes} -->", "<!-- wp:name /-->" or "<!-- /wp:name -->".
struct Comment {
  std::size_t end = 0;  // just past "-->"
  bool closing = false, self_closing = false;
  // Both are views of the text that was parsed and are valid only as long as it is.
  u16string_view name, attributes;
};

// The "-->" at or after a position, remembered: the reader asks from positions that
// only move on, so a text of many unclosed comments costs one scan, not one each.
class CloseFinder {
 public:
  explicit CloseFinder(u16string_view text) : text_(text) {}
  std::size_t find(std::size_t from) {
    // No "-->" starts between `searched_` and `found_`, so a position in that range has the same
    // answer. After a search from 10 that found 50, a call from 30 returns 50 and one from 51
    // scans again. A result of npos answers all later positions, and an earlier position simply
    // scans anew.
    if (from < searched_ || from > found_) {
      searched_ = from;
      found_ = text_.find(u"-->", from);
    }
    return found_;
  }

 private:
  u16string_view text_;
  // These values make the first call scan: its position is below npos.
  std::size_t searched_ = npos, found_ = 0;
};

// Gives nullopt for an ordinary comment, a missing name or a missing "-->". `closes` must have
// been made for this same `html`, as positions are shared; callers that parse a part of the text
// leave it null. `at` must not lie past the end, or substr throws.
std::optional<Comment> block_comment(u16string_view html, std::size_t at, CloseFinder* closes = nullptr) {
  if (html.substr(at, 4) != u"<!--") return std::nullopt;
  std::size_t i = at + 4;
  while (i < html.size() && text::is_space(html[i])) ++i;
  Comment comment;
  if (html.substr(i, 4) == u"/wp:") {
    comment.closing = true;
    i += 4;
  } else if (html.substr(i, 3) == u"wp:") {
    i += 3;
  } else {
    return std::nullopt;
  }
  const std::size_t name_begin = i;
  while (i < html.size() && is_name_unit(html[i])) ++i;
  if (i == name_begin) return std::nullopt;
  comment.name = html.substr(name_begin, i - name_begin);
  const std::size_t close = closes ? closes->find(i) : html.find(u"-->", i);
  if (close == npos) return std::nullopt;
  u16string_view rest = text::trim(html.substr(i, close - i));
  // A JSON object ends in "}", so a last slash is the self-closing sign and not part of the
  // attributes: "{"a":1} /" leaves "{"a":1}".
  if (rest.ends_with(u'/')) {
    comment.self_closing = true;
    rest = text::trim(rest.substr(0, rest.size() - 1));
  }
  comment.attributes = rest;
  comment.end = close + 3;
  return comment;
}

std::u16string qualified(u16string_view name) {
  // A block name without a namespace belongs to "core": "table" becomes "core/table", while
  // "my/box" stays as it is.
  std::u16string out = name.find(u'/') == npos ? u"core/" : u"";
  out += name;
  return out;
}

// One tag of a block's HTML with its attributes.
struct Tag {
  std::size_t end = npos;  // just past ">", npos for no tag
  bool closing = false;
  u16string_view name;
  std::vector<std::pair<u16string_view, u16string_view>> attributes;
};

// Reads the tag whose "<" is at `at`. On any form it does not know it returns early with `end`
// still npos, so callers must test `end` before they use the rest.
Tag read_tag(u16string_view html, std::size_t at) {
  Tag tag;
  std::size_t i = at + 1;
  if (i < html.size() && html[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t name_begin = i;
  while (i < html.size() && ((html[i] >= u'a' && html[i] <= u'z') || (html[i] >= u'0' && html[i] <= u'9'))) ++i;
  tag.name = html.substr(name_begin, i - name_begin);
  // Only lower-case names are read, so "<STRONG>" has an empty name here and counts as no tag.
  if (tag.name.empty()) return tag;
  while (i < html.size()) {
    while (i < html.size() && text::is_space(html[i])) ++i;
    if (i >= html.size()) return tag;
    if (html[i] == u'>') {
      tag.end = i + 1;
      return tag;
    }
    if (html.substr(i, 2) == u"/>") {
      tag.end = i + 2;
      return tag;
    }
    const std::size_t key_begin = i;
    while (i < html.size() && !text::is_space(html[i]) && html[i] != u'=' && html[i] != u'>' && html[i] != u'/') ++i;
    // A lone "/" or "=" gives an empty key. Returning refuses the tag and also keeps the loop from
    // standing still on that unit.
    if (i == key_begin) return tag;
    const u16string_view key = html.substr(key_begin, i - key_begin);
    u16string_view value;
    if (i < html.size() && html[i] == u'=') {
      ++i;
      if (i < html.size() && (html[i] == u'"' || html[i] == u'\'')) {
        // The value runs to the same kind of quote that opened it, so a ">" inside, as in alt="a >
        // b", does not end the tag.
        const std::size_t quote = html.find(html[i], i + 1);
        if (quote == npos) return tag;
        value = html.substr(i + 1, quote - i - 1);
        i = quote + 1;
      } else {
        // An unquoted value ends at white space or ">" only, so in <img src=a/> the slash belongs
        // to the value.
        const std::size_t value_begin = i;
        while (i < html.size() && !text::is_space(html[i]) && html[i] != u'>') ++i;
        value = html.substr(value_begin, i - value_begin);
      }
    }
    tag.attributes.emplace_back(key, value);
  }
  return tag;
}

// What a block may hold to be read as Markdown.
enum class Shape { kParagraph, kHeading, kList, kQuote, kImage };

bool digits(u16string_view value) { return !value.empty() && value.find_first_not_of(u"0123456789") == npos; }

// Checks a list of words separated by spaces, in any order and with repeats; an empty value
// passes. With `sizes`, a word that starts with "size-" passes as well.
bool tokens_within(u16string_view value, std::initializer_list<u16string_view> allowed, bool sizes = false) {
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && value[i] == u' ') ++i;
    std::size_t end = value.find(u' ', i);
    if (end == npos) end = value.size();
    const u16string_view token = value.substr(i, end - i);
    bool known = token.empty() || (sizes && token.starts_with(u"size-"));
    for (const u16string_view name : allowed) known = known || token == name;
    if (!known) return false;
    i = end;
  }
  return true;
}

// Whatever is not named here is refused, and one refused attribute keeps the whole block as markup
// rather than dropping the attribute.
bool attribute_allowed(u16string_view tag, u16string_view key, u16string_view value) {
  if (tag == u"a") {
    // The value is decoded first, so that the target is judged as it will be used: "&amp;" counts
    // as "&".
    if (key == u"href") return markdown::is_allowed_link_target(markdown::decode_html_entities(value));
    if (key == u"target") return value == u"_blank";
    if (key == u"rel") return tokens_within(value, {u"noopener", u"noreferrer"});
    return false;
  }
  if (tag == u"img") {
    if (key == u"src") return markdown::is_allowed_image_source(markdown::decode_html_entities(value));
    if (key == u"alt" || key == u"title") return true;
    // The prefix is 9 units long: "wp-image-12" leaves "12" and passes, while a bare "wp-image-"
    // leaves nothing and fails.
    if (key == u"class") return value.starts_with(u"wp-image-") && digits(value.substr(9));
    return false;
  }
  // Past links and images, the one attribute besides class that may stand is an ordered list's
  // numeric start.
  if (key != u"class") return tag == u"ol" && key == u"start" && digits(value);
  if (tag == u"h1" || tag == u"h2" || tag == u"h3") return value == u"wp-block-heading";
  if (tag == u"ul" || tag == u"ol") return value == u"wp-block-list";
  if (tag == u"blockquote") return value == u"wp-block-quote";
  // "wp-block-image size-large" passes. "wp-block-image alignleft" fails on its second word, and
  // "size-large" alone fails for lack of the first.
  if (tag == u"figure") return value.starts_with(u"wp-block-image") && tokens_within(value, {u"wp-block-image"}, true);
  return false;
}

// The names allowed for each shape, for start and end tags alike. <br> is in none of them, so a
// block with a forced line break stays opaque.
bool tag_allowed(Shape shape, u16string_view name, std::size_t heading_level) {
  const bool marks = name == u"strong" || name == u"b" || name == u"em" || name == u"i";
  switch (shape) {
    case Shape::kParagraph: return name == u"p" || marks || name == u"a";
    case Shape::kHeading:
      // A heading's bold and italic are written as text marks (blocks.cpp): kept as markup.
      return name == u"a" || (name.size() == 2 && name[0] == u'h' && name[1] == u'0' + heading_level);
    case Shape::kList: return name == u"ul" || name == u"ol" || name == u"li" || marks || name == u"a";
    case Shape::kQuote: return name == u"blockquote" || name == u"p" || marks || name == u"a";
    case Shape::kImage: return name == u"figure" || name == u"img";
  }
  return false;
}

// The block's HTML without the inner blocks' comments that its Markdown stands for, or
// nullopt when a tag, an attribute or an inner block is beyond it.
std::optional<std::u16string> known_html(Shape shape, u16string_view html, std::size_t heading_level) {
  std::u16string out;
  out.reserve(html.size());
  std::size_t lists = 0, paragraphs = 0;
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = html.find(u'<', i);
    out.append(html.substr(i, (lt == npos ? html.size() : lt) - i));
    if (lt == npos) break;
    if (html.substr(lt, 4) == u"<!--") {
      // `html` is only a part of the post here, so a finder made for the whole post would give
      // wrong positions; the comment is searched for directly.
      const auto comment = block_comment(html, lt);
      if (!comment) return std::nullopt;
      const bool inner = (shape == Shape::kList && (comment->name == u"list-item" || comment->name == u"list")) ||
                         (shape == Shape::kQuote && comment->name == u"paragraph");
      if (!inner || comment->self_closing) return std::nullopt;
      // A nested numbered list carries {"ordered":true} in its comment, so lists are the one inner
      // block that may have attributes.
      if (!comment->attributes.empty() && comment->name != u"list") return std::nullopt;
      // The line feeds around inner blocks' comments sit between elements: no text.
      while (!out.empty() && text::is_space(out.back())) out.pop_back();
      i = comment->end;
      while (i < html.size() && text::is_space(html[i])) ++i;
      continue;
    }
    const Tag tag = read_tag(html, lt);
    if (tag.end == npos || !tag_allowed(shape, tag.name, heading_level)) return std::nullopt;
    if (tag.closing && !tag.attributes.empty()) return std::nullopt;
    for (const auto& [key, value] : tag.attributes) {
      if (!attribute_allowed(tag.name, key, value)) return std::nullopt;
    }
    // This counts lists, not depth: an outer list with one sublist makes 2 and passes, while a
    // second sublist makes 3 and the block stays opaque.
    if (!tag.closing && (tag.name == u"ul" || tag.name == u"ol") && ++lists > 2) return std::nullopt;
    // A quote's Markdown is written back as one paragraph, so a quote that holds two cannot be
    // edited this way.
    if (!tag.closing && tag.name == u"p" && ++paragraphs > 1) return std::nullopt;
    out.append(html.substr(lt, tag.end - lt));
    i = tag.end;
  }
  return out;
}

// The words of the HTML's text, tags and comments apart from them: what a reader sees.
std::vector<std::u16string> visible_words(u16string_view html) {
  std::u16string text;
  text.reserve(html.size());
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] != u'<') {
      text += html[i++];
      continue;
    }
    const std::size_t close = html.substr(i, 4) == u"<!--" ? html.find(u"-->", i) : html.find(u'>', i);
    if (close == npos) break;
    // The space keeps "<li>a</li><li>b</li>" from running together as "ab". It also splits a word
    // that is bold in part, but both sides of the comparison are split alike.
    text += u' ';
    i = close + (html[i + 1] == u'!' ? 3 : 1);
  }
  // Entities are decoded only after the tags are gone; otherwise a written "&lt;" would turn into
  // a "<" and be taken for a tag.
  const std::u16string decoded = markdown::decode_html_entities(text);
  std::vector<std::u16string> words;
  std::size_t i = 0;
  while (i < decoded.size()) {
    while (i < decoded.size() && text::is_space(decoded[i])) ++i;
    const std::size_t begin = i;
    while (i < decoded.size() && !text::is_space(decoded[i])) ++i;
    if (i > begin) words.emplace_back(decoded.substr(begin, i - begin));
  }
  return words;
}

BlockKind kind_of(Shape shape, bool ordered) {
  switch (shape) {
    case Shape::kParagraph: return BlockKind::kParagraph;
    case Shape::kHeading: return BlockKind::kHeading;
    case Shape::kList: return ordered ? BlockKind::kNumberedList : BlockKind::kBulletList;
    case Shape::kQuote: return BlockKind::kQuote;
    case Shape::kImage: return BlockKind::kImage;
  }
  return BlockKind::kParagraph;
}

// The Markdown of a block's HTML when it reads back as one block of the shape whose
// text is the same; nullopt otherwise.
std::optional<std::u16string> editable(Shape shape, u16string_view html, std::size_t heading_level = 0) {
  const auto known = known_html(shape, html, heading_level);
  if (!known) return std::nullopt;
  std::u16string md = markdown::html_to_markdown(*known);
  // to_wordpress_blocks cuts Markdown at empty lines, so a block with one inside would come back
  // as two pieces and match neither.
  if (md.empty() || md.find(u"\n\n") != npos) return std::nullopt;
  // The options are those the writer uses. Markdown of two text lines therefore reads as two
  // paragraphs here too, and the size check below refuses it.
  const auto blocks = markdown::read_blocks(md, {.paragraph_per_line = true});
  // The list tag that comes first is the outer one, and it decides the kind: "<ul><li>a<ol>" is a
  // bullet list although it holds a numbered one.
  const bool ordered =
      known->find(u"<ol") != npos && (known->find(u"<ul") == npos || known->find(u"<ol") < known->find(u"<ul"));
  if (blocks.size() != 1 || blocks[0].kind != kind_of(shape, ordered)) return std::nullopt;
  if (shape == Shape::kHeading && blocks[0].level != heading_level) return std::nullopt;
  // The Markdown is turned back into markup and its words compared with the source, which catches
  // text that the conversion lost or that Markdown reads as marks.
  if (visible_words(*known) != visible_words(to_wordpress_blocks(md))) return std::nullopt;
  return md;
}

// The block attributes a shape's Markdown keeps; any other attribute makes the block opaque.
bool attributes_allowed(Shape shape, u16string_view attributes, std::size_t& heading_level) {
  // A heading block without a level is an h2. The value is set for the other shapes too, as the
  // caller takes 0 for a failure.
  heading_level = 2;
  if (attributes.empty()) return true;
  if (shape == Shape::kParagraph || shape == Shape::kQuote) return false;
  const auto document = json::Document::parse(attributes);
  if (!document || !document->root().is_object()) return false;
  const json::Value root = document->root();
  for (std::size_t i = 0; i < root.size(); ++i) {
    const u16string_view key = root.key_at(i);
    const json::Value value = root.value_at(i);
    bool known = false;
    if (shape == Shape::kHeading && key == u"level" && value.is_number()) {
      const double level = value.number();
      // Only levels 1 to 3 are editable: a level of 4 is a good heading in the post but makes the
      // block opaque.
      known = level == 1 || level == 2 || level == 3;
      heading_level = known ? static_cast<std::size_t>(level) : 0;
    }
    if (shape == Shape::kList) {
      known = (key == u"ordered" && (value.kind() == json::Kind::kTrue || value.kind() == json::Kind::kFalse)) ||
              (key == u"start" && value.is_number());
    }
    if (shape == Shape::kImage) {
      known = (key == u"id" && value.is_number()) || (key == u"sizeSlug" && value.is_string()) ||
              (key == u"linkDestination" && value.is_string() && value.string() == u"none");
    }
    if (!known) return false;
  }
  return true;
}

// Names are compared as they stand in the comment, so a block written in full as "core/paragraph"
// has no shape and stays opaque.
std::optional<Shape> shape_of_block(u16string_view name) {
  if (name == u"paragraph") return Shape::kParagraph;
  if (name == u"heading") return Shape::kHeading;
  if (name == u"list") return Shape::kList;
  if (name == u"quote") return Shape::kQuote;
  if (name == u"image") return Shape::kImage;
  return std::nullopt;
}

// A top-level block from its opening comment to its closing one (the end of the text
// when it is never closed), inner blocks of any name nested inside.
std::size_t block_end(u16string_view content, const Comment& opening, CloseFinder& closes) {
  // A self-closing block has no inner part and no closing comment to look for.
  if (opening.self_closing) return opening.end;
  std::size_t depth = 1;
  for (std::size_t at = content.find(u"<!--", opening.end); at != npos; at = content.find(u"<!--", at + 4)) {
    const auto comment = block_comment(content, at, &closes);
    if (!comment) continue;
    // Names are not compared, only counted: a group around one paragraph goes 1, 2, 1, 0 and ends
    // at the comment that brings 0.
    if (comment->closing) {
      if (--depth == 0) return comment->end;
    } else if (!comment->self_closing) {
      ++depth;
    }
    // The loop adds 4 before its next search, so a comment that ends at 60 sets 56 and the search
    // goes on at 60.
    at = comment->end - 4;
  }
  return content.size();
}

// The block's Markdown, `markup` starting with its opening comment.
std::u16string block_markdown(u16string_view markup) {
  // The caller has already parsed this comment at the same place, so the optional holds a value.
  const Comment opening = *block_comment(markup, 0);
  const auto opaque = [&] { return markdown::opaque_line(qualified(opening.name), markup); };
  const auto shape = shape_of_block(opening.name);
  std::size_t level = 0;
  if (!shape || opening.self_closing || !attributes_allowed(*shape, opening.attributes, level) || level == 0)
    return opaque();
  // The last comment in the markup should be the block's own closing one. In a block that was
  // never closed it may be the opening comment or an inner one, which the checks below turn into
  // an opaque block.
  const std::size_t inner_end = markup.rfind(u"<!--");
  if (inner_end == npos || inner_end < opening.end) return opaque();
  const auto closing = block_comment(markup, inner_end);
  if (!closing || !closing->closing || closing->name != opening.name || closing->end != markup.size()) return opaque();
  const auto md = editable(*shape, markup.substr(opening.end, inner_end - opening.end), level);
  return md ? *md : opaque();
}

// Inline names such as a, strong and em are not listed, so classic text that begins with one is
// read as text and not cut off at its end tag.
bool is_block_element(u16string_view name) {
  for (const u16string_view known :
       {u"p",      u"h1",         u"h2",    u"h3",      u"h4",     u"h5",      u"h6",      u"ul",
        u"ol",     u"blockquote", u"table", u"div",     u"figure", u"pre",     u"iframe",  u"script",
        u"style",  u"form",       u"dl",    u"section", u"hr",     u"address", u"video",   u"audio",
        u"object", u"details",    u"aside", u"header",  u"footer", u"nav",     u"article", u"center"}) {
    if (name == known) return true;
  }
  return false;
}

u16string_view element_name_at(u16string_view content, std::size_t at) {
  if (at >= content.size() || content[at] != u'<') return {};
  std::size_t i = at + 1;
  while (i < content.size() &&
         ((content[i] >= u'a' && content[i] <= u'z') || (content[i] >= u'0' && content[i] <= u'9')))
    ++i;
  // The name must end at white space, ">" or "/", so "<p-x>" is no "p". An end tag such as "</p>"
  // has no name after its "<" and gives an empty result.
  if (i == at + 1 || (i < content.size() && !text::is_space(content[i]) && content[i] != u'>' && content[i] != u'/'))
    return {};
  const u16string_view name = content.substr(at + 1, i - at - 1);
  return is_block_element(name) ? name : u16string_view{};
}

// A classic element from its start tag to its own end tag, same-named ones nested inside.
std::size_t element_end(u16string_view content, std::size_t at, u16string_view name) {
  const std::size_t first_gt = content.find(u'>', at);
  if (first_gt == npos) return content.size();
  // These have no end tag; looking for one would swallow the content that follows.
  if (name == u"hr" || content[first_gt - 1] == u'/') return first_gt + 1;
  std::u16string open(1, u'<');
  open += name;
  std::u16string close = u"</";
  close += name;
  close += u'>';
  std::size_t depth = 1;
  std::size_t i = first_gt + 1;
  while (true) {
    const std::size_t next_close = content.find(close, i);
    if (next_close == npos) return content.size();
    for (std::size_t o = content.find(open, i); o != npos && o < next_close; o = content.find(open, o + 1)) {
      // "<p" is also the start of "<pre", so the whole name is read before the depth goes up.
      if (element_name_at(content, o) == name) ++depth;
    }
    i = next_close + close.size();
    // For "<div><div></div></div>" the first end tag finds one more start before it, so the depth
    // goes 1, 2, 1; the second brings 0. Each search begins after the last end tag, so no start is
    // counted twice.
    if (--depth == 0) return i;
  }
}

// Classic text runs to an empty line, or to a line that starts a block or an element.
std::size_t text_end(u16string_view content, std::size_t at, CloseFinder& closes) {
  for (std::size_t feed = content.find(u'\n', at); feed != npos; feed = content.find(u'\n', feed + 1)) {
    std::size_t next = feed + 1;
    while (next < content.size() && (content[next] == u' ' || content[next] == u'\t' || content[next] == u'\r')) ++next;
    // The length test must come first, as the next one reads the unit at `next`. Blanks at the
    // line's start were skipped, so a line of spaces counts as empty.
    if (next >= content.size() || content[next] == u'\n' || block_comment(content, next, &closes) ||
        !element_name_at(content, next).empty()) {
      // The white space cut off here is not lost: the next round takes it as the following block's
      // gap, or it ends up in the tail.
      std::size_t end = feed;
      while (end > at && text::is_space(content[end - 1])) --end;
      return end;
    }
  }
  std::size_t end = content.size();
  while (end > at && text::is_space(content[end - 1])) --end;
  return end;
}

std::u16string classic_markdown(u16string_view chunk, u16string_view element) {
  std::optional<std::u16string> md;
  if (element.empty()) {
    // A chunk in square brackets is a shortcode, which must stay as typed, so it is taken out
    // before it could pass for a paragraph.
    if (chunk.starts_with(u'[') && chunk.ends_with(u']')) return markdown::opaque_line(u"core/shortcode", chunk);
    // A line break inside classic text is a <br> on the site: beyond the Markdown.
    if (chunk.find(u'\n') == npos) md = editable(Shape::kParagraph, u"<p>" + std::u16string(chunk) + u"</p>");
  } else if (element == u"p") {
    md = editable(Shape::kParagraph, chunk);
  } else if (element == u"h1" || element == u"h2" || element == u"h3") {
    // The digit in the name is the level: "h2" gives 2. h4 to h6 have no branch and fall through
    // to the opaque line.
    md = editable(Shape::kHeading, chunk, static_cast<std::size_t>(element[1] - u'0'));
  } else if (element == u"ul" || element == u"ol") {
    md = editable(Shape::kList, chunk);
  } else if (element == u"blockquote") {
    md = editable(Shape::kQuote, chunk);
  }
  // Both an element without a branch and one whose Markdown did not read back the same end here,
  // with their markup whole.
  return md ? std::move(*md) : markdown::opaque_line(u"core/freeform", chunk);
}

}  // namespace

// Walks the post once and splits it without loss: the gaps and markups in order, then the tail,
// give back the content unit for unit. to_wordpress_blocks relies on this to restore what was not
// edited.
SourcePost read_wordpress_post(std::u16string_view content) {
  SourcePost post;
  CloseFinder closes(content);
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t start = at;
    while (start < content.size() && text::is_space(content[start])) ++start;
    // `at` still stands before the white space, so the break leaves all of it to the tail.
    if (start == content.size()) break;
    SourceBlock block;
    block.gap = content.substr(at, start - at);
    std::size_t end;
    if (const auto opening = block_comment(content, start, &closes); opening && !opening->closing) {
      end = block_end(content, *opening, closes);
      block.markup = content.substr(start, end - start);
      block.markdown = block_markdown(block.markup);
    } else {
      const u16string_view element = element_name_at(content, start);
      end = element.empty() ? text_end(content, start, closes) : element_end(content, start, element);
      if (end <= start) end = start + 1;  // a stray closing comment: one unit at a time
      block.markup = content.substr(start, end - start);
      block.markdown = classic_markdown(block.markup, element);
    }
    post.blocks.push_back(std::move(block));
    at = end;
  }
  post.tail = content.substr(at);
  return post;
}

std::u16string wordpress_to_markdown(std::u16string_view content) {
  std::u16string out;
  for (const SourceBlock& block : read_wordpress_post(content).blocks) {
    // The empty line is the separator at which to_wordpress_blocks later cuts the Markdown back
    // into pieces.
    if (!out.empty()) out += u"\n\n";
    out += block.markdown;
  }
  return out;
}

}  // namespace quillora::wordpress
