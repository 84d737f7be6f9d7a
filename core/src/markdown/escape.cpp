#include "quillora/markdown/escape.hpp"

#include <array>

#include "quillora/text/search.hpp"

namespace quillora::markdown {

std::u16string escape_html(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string decode_html_entities(std::u16string_view text) {
  struct Entity {
    std::u16string_view name;
    char16_t value;
  };
  static constexpr std::array<Entity, 6> kEntities{
      {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&#039;", u'\''}, {u"&nbsp;", u' '}}};
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text::find_unit(text, u'&', i);
    if (amp == std::u16string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    i = amp;
    {
      bool decoded = false;
      for (const auto& entity : kEntities) {
        if (text.substr(i, entity.name.size()) == entity.name) {
          out += entity.value;
          i += entity.name.size();
          decoded = true;
          break;
        }
      }
      if (decoded) continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace quillora::markdown
