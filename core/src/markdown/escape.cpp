/*
 * Turns special characters into HTML entities and back. Both directions copy the stretches between
 * special characters whole, and decoding can write over its own input because an entity is longer
 * than the character it stands for.
 */
#include "quillora/markdown/escape.hpp"

#include <array>
#include <string>

#include "quillora/text/search.hpp"

namespace quillora::markdown {

// `text` must not be a view into `out`, whose storage can move while it grows.
void append_escaped_html(std::u16string& out, std::u16string_view text) {
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] > u'>') continue;  // letters, most of any text
    std::u16string_view entity;
    switch (text[i]) {
      case u'&': entity = u"&amp;"; break;
      case u'<': entity = u"&lt;"; break;
      case u'>': entity = u"&gt;"; break;
      case u'"': entity = u"&quot;"; break;
      default: continue;
    }
    // For a<b this adds "a", then the entity; the "b" is left to the append after the loop.
    out.append(text.substr(copied, i - copied));
    out.append(entity);
    copied = i + 1;
  }
  out.append(text.substr(copied));
}

std::u16string escape_html(std::u16string_view text) {
  std::u16string out;
  // The extra eighth is only room for some entities; the string still grows when there are more.
  out.reserve(text.size() + text.size() / 8);
  append_escaped_html(out, text);
  return out;
}

namespace {

// Decodes `text` into `out`, which may be `text` itself: the result is never longer,
// so each write lands at or before the unit being read. Returns the units written.
std::size_t decode_entities_into(std::u16string_view text, char16_t* out) {
  struct Entity {
    std::u16string_view name;
    char16_t value;
  };
  static constexpr std::array<Entity, 6> kEntities{
      {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&#039;", u'\''}, {u"&nbsp;", u' '}}};
  std::size_t w = 0;
  std::size_t i = 0;
  auto keep = [&](std::size_t from, std::size_t count) {
    // The two ranges may overlap when decoding in place, hence move and not copy. Nothing is moved
    // while no entity has yet shortened the text.
    if (out + w != text.data() + from) std::char_traits<char16_t>::move(out + w, text.data() + from, count);
    w += count;
  };
  while (i < text.size()) {
    std::size_t amp = text::find_unit(text, u'&', i);
    if (amp == std::u16string_view::npos) amp = text.size();
    keep(i, amp - i);
    i = amp;
    if (i == text.size()) break;
    const Entity* match = nullptr;
    for (const auto& entity : kEntities) {
      // Names must match exactly, semicolon and case included. Decoded text is not read again, so
      // &amp;lt; becomes &lt; and stays so.
      if (text.substr(i, entity.name.size()) == entity.name) {
        match = &entity;
        break;
      }
    }
    if (match) {
      out[w++] = match->value;
      i += match->name.size();
    } else {
      // An "&" that starts no known entity is kept, and passing it lets the loop go on.
      keep(i, 1);
      ++i;
    }
  }
  return w;
}

}  // namespace

std::u16string decode_html_entities(std::u16string_view text) {
  std::u16string out(text.size(), u'\0');
  out.resize(decode_entities_into(text, out.data()));
  return out;
}

void decode_html_entities_in_place(std::u16string& text) {
  if (text::find_unit(text, u'&') == std::u16string::npos) return;
  // The decoding finishes before resize runs, so its view of `text` stays valid throughout.
  text.resize(decode_entities_into(text, text.data()));
}

}  // namespace quillora::markdown
