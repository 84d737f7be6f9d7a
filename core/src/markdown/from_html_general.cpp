// The general way of html_to_markdown: editor output is first brought into the subset,
// then each kind of element is replaced in its own pass.
#include <string>
#include <vector>

#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/detail.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/text/decimal.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "tag_scanner.hpp"

namespace quillora::markdown {

namespace {

using namespace tags;

// Brings editor output outside the subset into it, working on tags.
std::u16string bring_into_subset(std::u16string_view html) {
  text::ForwardCache gt;
  std::u16string out;
  out.reserve(html.size());
  std::vector<std::u16string> lists;  // open lists; only the outermost is written
  // True while a written <li> still lacks its </li>. Nested lists are flattened with it:
  // "<ul><li>a<ul><li>b</li></ul></li></ul>" becomes "<ul><li>a</li><li>b</li></ul>", where the
  // inner <ul> closes item a and the late outer </li> finds nothing open and is dropped.
  bool item_open = false;
  std::size_t item_paragraphs = 0;
  std::size_t quote_depth = 0, quote_paragraphs = 0;
  std::size_t pre_depth = 0;
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = text::find_unit(html, u'<', i);
    const std::size_t end = lt == npos ? html.size() : lt;
    // A <pre> is written as a paragraph, and the line feeds in its text as <br>, which
    // replace_line_breaks turns back into line feeds.
    if (pre_depth > 0) {
      for (std::size_t k = i; k < end; ++k) {
        if (html[k] == u'\n') {
          out += u"<br>";
        } else {
          out += html[k];
        }
      }
    } else {
      out.append(html.substr(i, end - i));
    }
    if (lt == npos) break;
    i = lt;
    const Tag tag = read_tag(html, i, gt);
    // A '<' that starts no tag is kept as text, and the search resumes one unit later.
    if (tag.end == npos) {
      out += u'<';
      ++i;
      continue;
    }
    const std::u16string_view original = html.substr(i, tag.end - i);
    const std::u16string_view name(tag.buffer.data(), tag.length);
    i = tag.end;
    // The heading pass knows h1 to h3, so deeper levels are brought up to h3.
    if (name == u"h4" || name == u"h5" || name == u"h6") {
      out += tag.closing ? u"</h3>" : u"<h3>";
    } else if (name == u"hr") {
      out += u"\n";
    } else if (name == u"pre") {
      out += tag.closing ? u"</p>" : u"<p>";
      if (tag.closing) {
        if (pre_depth > 0) --pre_depth;
      } else {
        ++pre_depth;
      }
    } else if (name == u"ul" || name == u"ol") {
      if (!tag.closing) {
        if (lists.empty()) {
          out += original;
        } else if (item_open) {
          out += u"</li>";
          item_open = false;
        }
        lists.emplace_back(name);
      } else if (!lists.empty()) {
        const std::u16string outer = lists.front();  // copied: the pop may drop it
        lists.pop_back();
        if (lists.empty()) {
          if (item_open) out += u"</li>";
          item_open = false;
          // The name comes from the outermost opening tag and not from this closing one, so the
          // written pair matches even when <ul> is ended by </ol>.
          out += u"</" + outer + u">";
        }
      } else {
        out += original;
      }
    } else if (name == u"li" && !lists.empty()) {
      if (!tag.closing) {
        // An item the markup left open is ended first, so written items don't nest.
        if (item_open) out += u"</li>";
        out += u"<li>";
        item_open = true;
        item_paragraphs = 0;
      } else if (item_open) {
        out += u"</li>";
        item_open = false;
      }
    } else if (name == u"p" && item_open) {
      // The <p> tags of an item are dropped and a space parts its paragraphs:
      // "<li><p>a</p><p>b</p></li>" gives "<li>a b</li>".
      if (!tag.closing && item_paragraphs > 0) out += u' ';
      if (tag.closing) ++item_paragraphs;
    } else if (name == u"blockquote") {
      if (tag.closing) {
        if (quote_depth > 0) --quote_depth;
      } else {
        ++quote_depth;
        quote_paragraphs = 0;
      }
      out += original;
    } else if (name == u"p" && quote_depth > 0) {
      // From the second paragraph on, each one gets a quote of its own, so that the blockquote
      // pass later puts "> " before each.
      if (!tag.closing && quote_paragraphs > 0) out += u"</blockquote><blockquote>";
      if (tag.closing) ++quote_paragraphs;
      out += original;
    } else {
      out += original;
    }
  }
  return out;
}

// Accepts "<br>", "<br/>" and white space before the slash or bracket. A br with attributes stays
// a tag and gives no line feed.
std::u16string replace_line_breaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t lt = text::find_unit(text, u'<', i);
    if (lt == npos) break;
    if (equals_ignoring_case(text, lt + 1, u"br")) {
      std::size_t j = lt + 3;
      while (j < text.size() && text::is_space(text[j])) ++j;
      if (j < text.size() && text[j] == u'/') ++j;
      if (j < text.size() && text[j] == u'>') {
        out.append(text.substr(i, lt - i));
        out += u'\n';
        i = j + 1;
        continue;
      }
    }
    // Only the '<' is consumed here, so a "<br>" that begins inside a broken tag is still found.
    out.append(text.substr(i, lt + 1 - i));
    i = lt + 1;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

// Trims after the conversion, because dropping tags can bare white space: "<span> a </span>" gives
// "a".
void append_trimmed_inline(std::u16string_view content, std::u16string& out) {
  out += text::trim(inline_html_to_markdown(content));
}

}  // namespace

// Each pass works on the result of the one before: bold, italic, unwrapping span and mark, then
// dropping the tags that remain. "<b>a <i>b</i></b>" becomes "**a *b***". Entities are left
// encoded for finish_markdown.
std::u16string inline_html_to_markdown(std::u16string_view fragment) {
  if (text::find_unit(fragment, u'<') == npos) return std::u16string(fragment);
  const std::u16string bold =
      replace_elements(fragment, {u"strong", u"b"}, [](std::size_t, std::u16string_view content, std::u16string& out) {
        out += u"**";
        out += content;
        out += u"**";
      });
  const std::u16string italic =
      replace_elements(bold, {u"em", u"i"}, [](std::size_t, std::u16string_view content, std::u16string& out) {
        out += u'*';
        out += content;
        out += u'*';
      });
  const std::u16string plain =
      replace_elements(italic, {u"span", u"mark"},
                       [](std::size_t, std::u16string_view content, std::u16string& out) { out += content; });
  std::u16string out;
  out.reserve(plain.size());
  for (std::size_t i = 0; i < plain.size();) {
    if (plain[i] == u'<') {
      const std::size_t end = plain.find(u'>', i);
      if (end == npos) break;  // a tag cut off at the end goes too
      i = end + 1;
      continue;
    }
    out += plain[i++];
  }
  return out;
}

namespace detail {

// The order of the passes matters. Nested lists, deep headings and line breaks are settled first,
// so the element passes meet simpler markup. Paragraphs come last among the blocks, so a <p>
// inside a quote is dropped by the inline conversion and adds no blank line of its own. Entities
// are decoded at the very end, or "&lt;b&gt;" would be taken for a tag.
std::u16string html_to_markdown_general(std::u16string_view html) {
  std::u16string text = replace_line_breaks(bring_into_subset(html));
  text = replace_elements(text, {u"h1", u"h2", u"h3"},
                          [](std::size_t level, std::u16string_view content, std::u16string& out) {
                            // `level` is the position in the list of names, so h1 is 0 and gets
                            // one '#'.
                            out.append(level + 1, u'#');
                            out += u' ';
                            out += inline_html_to_markdown(content);
                            out += u"\n\n";
                          });
  for (const std::u16string_view list : {u"ul", u"ol"}) {
    const bool numbered = list == u"ol";
    text = replace_elements(text, {list}, [numbered](std::size_t, std::u16string_view items, std::u16string& out) {
      // Local to one list, so each <ol> starts again at 1.
      std::size_t number = 0;
      out += replace_elements(
          items, {u"li"},
          [&](std::size_t, std::u16string_view item, std::u16string& list_out) {
            if (numbered) {
              text::append_decimal(list_out, ++number);
              list_out += u". ";
            } else {
              list_out += u"- ";
            }
            list_out += inline_html_to_markdown(item);
            list_out += u'\n';
          },
          false);
      out += u'\n';
    });
  }
  text = replace_elements(text, {u"blockquote"}, [](std::size_t, std::u16string_view content, std::u16string& out) {
    out += u"> ";
    append_trimmed_inline(content, out);
    out += u"\n\n";
  });
  text = replace_elements(text, {u"p"}, [](std::size_t, std::u16string_view content, std::u16string& out) {
    const std::size_t before = out.size();
    append_trimmed_inline(content, out);
    // A paragraph with nothing left after trimming adds no line feeds either.
    if (out.size() > before) out += u"\n\n";
  });
  finish_markdown(text);
  return text;
}

}  // namespace detail

}  // namespace quillora::markdown
