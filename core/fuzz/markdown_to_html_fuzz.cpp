// libFuzzer harness: no crash, no sanitizer report, bounded time (make fuzz), and the
// HTML holds only the editor's elements and attributes, with allowed link targets and
// image sources.
#include <string_view>

#include "fuzz_input.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/markdown/inline.hpp"

namespace {

using namespace quillora::markdown;

bool is_one_of(std::u16string_view name, std::initializer_list<std::u16string_view> names) {
  for (const std::u16string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

bool allowed_attribute(std::u16string_view element, std::u16string_view name, std::u16string_view value) {
  const std::u16string decoded = decode_html_entities(value);
  if (element == u"a") {
    if (name == u"href") return is_allowed_link_target(decoded);
    if (name == u"target") return value == u"_blank";
    if (name == u"rel") return value == u"noopener noreferrer";
    return false;
  }
  if (element == u"img") {
    if (name == u"src") return is_allowed_image_source(decoded);
    return name == u"alt" || name == u"title";
  }
  if (element == u"div") {
    // An opaque block's element: its name and Base64 payload, never editable.
    if (name == u"contenteditable") return value == u"false";
    return (name == u"data-wp-block" || name == u"data-wp-markup") && !value.empty() &&
           value.find_first_of(u"&<>\" ") == std::u16string_view::npos;
  }
  if (element == u"ol" && name == u"start") {
    return !value.empty() && value.find_first_not_of(u"0123456789") == std::u16string_view::npos;
  }
  return false;
}

// Every "<" of the output opens a tag of the list: text is escaped, so any other would
// be a fault. Attribute values are double-quoted and hold no quote or "<".
bool only_allowed_markup(std::u16string_view html) {
  std::size_t at = 0;
  while ((at = html.find(u'<', at)) != std::u16string_view::npos) {
    std::size_t i = at + 1;
    if (i < html.size() && html[i] == u'/') ++i;
    const std::size_t name_start = i;
    while (i < html.size() && ((html[i] >= u'a' && html[i] <= u'z') || (html[i] >= u'1' && html[i] <= u'3'))) ++i;
    const std::u16string_view element = html.substr(name_start, i - name_start);
    if (!is_one_of(element, {u"p", u"h1", u"h2", u"h3", u"ul", u"ol", u"li", u"blockquote", u"strong", u"em", u"a",
                             u"img", u"table", u"tbody", u"tr", u"th", u"td", u"div"})) {
      return false;
    }
    while (i < html.size() && html[i] == u' ') {
      const std::size_t attribute = ++i;
      while (i < html.size() && ((html[i] >= u'a' && html[i] <= u'z') || html[i] == u'-')) ++i;
      const std::u16string_view name = html.substr(attribute, i - attribute);
      if (html.substr(i, 2) != u"=\"") return false;
      const std::size_t value_start = i + 2;
      const std::size_t value_end = html.find_first_of(u"\"<", value_start);
      if (value_end == std::u16string_view::npos || html[value_end] != u'"') return false;
      if (!allowed_attribute(element, name, html.substr(value_start, value_end - value_start))) return false;
      i = value_end + 1;
    }
    if (i >= html.size() || html[i] != u'>') return false;
    at = i + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = fuzz_text(data, size);
  const std::u16string html = markdown_to_html(input);
  if (html.empty()) __builtin_trap();  // at least "<p></p>"
  if (!only_allowed_markup(html)) __builtin_trap();
  (void)html_to_markdown(html);
  return 0;
}
