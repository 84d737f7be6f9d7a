// The opaque block's line, its Base64 payload and its element in the editor's HTML.
#include "opaque.hpp"

#include <cstdint>
#include <vector>

#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::markdown {

namespace {

constexpr auto npos = std::u16string_view::npos;
// The index of a character here is its digit value. digit_value is the inverse, so the two must
// change together.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for anything outside the alphabet, "=" included; is_payload relies on that to refuse
// padding that is not at the end.
int digit_value(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

// Accepts "abc" or "abc/def", but not "/abc", "abc/" or "a/b/c". No space can pass, which is why
// the first space of a line can end the name.
bool is_name(std::u16string_view name) {
  if (name.empty() || name.front() == u'/' || name.back() == u'/') return false;
  std::size_t slashes = 0;
  for (const char16_t c : name) {
    if (c == u'/') {
      ++slashes;
    } else if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_')) {
      return false;
    }
  }
  return slashes <= 1;
}

// Base64 digits, padded to a multiple of four, "=" only at the end.
bool is_payload(std::u16string_view payload) {
  if (payload.empty() || payload.size() % 4 != 0) return false;
  // At most two "=" count as padding. In "A===" the third stays among the digits, where
  // digit_value refuses it. The size check above keeps the index in range.
  std::size_t padding = 0;
  while (padding < 2 && payload[payload.size() - 1 - padding] == u'=') ++padding;
  for (std::size_t i = 0; i + padding < payload.size(); ++i) {
    if (digit_value(payload[i]) < 0) return false;
  }
  return true;
}

}  // namespace

std::optional<OpaqueBlock> read_opaque_line(std::u16string_view line) {
  if (!line.starts_with(kOpaqueOpen) || !line.ends_with(kOpaqueClose)) return std::nullopt;
  const std::u16string_view inside =
      line.substr(kOpaqueOpen.size(), line.size() - kOpaqueOpen.size() - kOpaqueClose.size());
  // Splits at the first space; a second one would land in the payload and make is_payload fail.
  const std::size_t space = inside.find(u' ');
  if (space == npos) return std::nullopt;
  OpaqueBlock block{inside.substr(0, space), inside.substr(space + 1)};
  if (!is_name(block.name) || !is_payload(block.payload)) return std::nullopt;
  return block;
}

// The name is written unchecked, so it must already satisfy is_name for read_opaque_line to take
// the line back.
std::u16string opaque_line(std::u16string_view name, std::u16string_view markup) {
  const std::string bytes = text::u8(markup);
  std::u16string out(kOpaqueOpen);
  out += name;
  out += u' ';
  out.reserve(out.size() + (bytes.size() + 2) / 3 * 4 + kOpaqueClose.size());
  // Three bytes become four digits of six bits, and a short last group is filled with zero bits.
  // The single byte 0x4D gives the group 0x4D0000, digits 19 and 16, then two "=": "TQ==". The
  // cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the rest of the
  // group.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= count ? static_cast<char16_t>(kDigits[(group >> (18 - 6 * k)) & 0x3F]) : u'=';
  }
  out += kOpaqueClose;
  return out;
}

std::optional<std::u16string> opaque_markup(std::u16string_view payload) {
  if (!is_payload(payload)) return std::nullopt;
  std::string bytes;
  bytes.reserve(payload.size() / 4 * 3);
  std::uint32_t group = 0;
  int bits = 0;
  for (const char16_t c : payload) {
    if (c == u'=') break;
    group = group << 6 | static_cast<std::uint32_t>(digit_value(c));
    bits += 6;
    // `bits` counts the low bits of `group` not yet written out. For "TQ==", 19 and 16 make 0x4D0
    // with 12 bits, so 0x4D is written and 4 bits stay behind, to be dropped at the "=". Older
    // bits shifted off the top of `group` are already used.
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  std::u16string markup = text::u16(bytes);
  // Bytes that are no UTF-8 would come back as other text: not a payload this program wrote.
  if (text::u8(markup) != bytes) return std::nullopt;
  return markup;
}

namespace opaque {

namespace {

constexpr std::u16string_view kMarkupAttribute = u"data-wp-markup=\"";
constexpr std::u16string_view kNameAttribute = u"data-wp-block=\"";

// A half-open range of the HTML and the Markdown line that replaces it.
struct Element {
  std::size_t begin = 0, end = 0;
  std::u16string line;
};

// The element whose payload attribute is at `at`, or nullopt when it is not one.
std::optional<Element> element_at(std::u16string_view html, std::size_t at) {
  const std::size_t begin = html.rfind(u'<', at);
  // A ">" in between means that the tag was already closed and the attribute is only text.
  if (begin == npos || html.substr(begin, at - begin).find(u'>') != npos) return std::nullopt;
  std::size_t name_end = begin + 1;
  while (name_end < html.size() && html[name_end] >= u'a' && html[name_end] <= u'z') ++name_end;
  const std::u16string_view tag = html.substr(begin + 1, name_end - begin - 1);
  const std::size_t payload_begin = at + kMarkupAttribute.size();
  const std::size_t payload_end = html.find(u'"', payload_begin);
  // Only the div, as the editor reads the element: another tag with the attributes is
  // the walk's, in a block as in the whole document.
  if (tag != u"div" || payload_end == npos) return std::nullopt;
  const std::size_t gt = html.find(u'>', payload_end);
  if (gt == npos) return std::nullopt;
  // The name is sought in the whole start tag, so it may stand before or after the payload.
  const std::u16string_view start_tag = html.substr(begin, gt - begin);
  const std::size_t name_at = start_tag.find(kNameAttribute);
  if (name_at == npos) return std::nullopt;
  const std::size_t name_begin = name_at + kNameAttribute.size();
  const std::size_t name_end_at = start_tag.find(u'"', name_begin);
  if (name_end_at == npos) return std::nullopt;
  std::u16string closer = u"</";
  closer += tag;
  closer += u'>';
  // The first closing tag ends the element, so its content must hold no div of its own. That
  // content is dropped: the line is built from the attributes alone.
  const std::size_t close = html.find(closer, gt);
  if (close == npos) return std::nullopt;
  std::u16string line(kOpaqueOpen);
  line += start_tag.substr(name_begin, name_end_at - name_begin);
  line += u' ';
  line += html.substr(payload_begin, payload_end - payload_begin);
  line += kOpaqueClose;
  // Reading the line back checks name and payload with the same rules as Markdown. If it fails,
  // the element is left to the usual conversion.
  if (!read_opaque_line(line)) return std::nullopt;
  return Element{begin, close + closer.size(), std::move(line)};
}

}  // namespace

// The payload goes in unescaped, so it must be valid Base64, which holds no quote. The tag and
// attribute spellings must match what element_at and starts_with_element look for.
void append_element(std::u16string& html, std::u16string_view name, std::u16string_view payload) {
  html += u"<div data-wp-block=\"";
  html += escape_html(name);
  html += u"\" data-wp-markup=\"";
  html += payload;
  html += u"\" contenteditable=\"false\">";
  html += escape_html(name);
  html += u"</div>";
}

// The next payload attribute at or after `from`. Every keystroke's conversion looks for
// it: by the "-" after "data", a unit the editor's HTML rarely holds, found a word at a time.
std::size_t find_attribute(std::u16string_view html, std::size_t from) {
  constexpr std::size_t kDash = 4;  // "data-"
  // Starting at `from` + 4 keeps `at - kDash` from falling below `from`, or below zero.
  for (std::size_t at = text::find_unit(html, u'-', from + kDash); at != npos;
       at = text::find_unit(html, u'-', at + 1)) {
    if (html.substr(at - kDash, kMarkupAttribute.size()) == kMarkupAttribute) return at - kDash;
  }
  return npos;
}

std::optional<std::u16string> html_to_markdown(std::u16string_view html) {
  std::vector<Element> elements;
  for (std::size_t at = find_attribute(html, 0); at != npos; at = find_attribute(html, at + 1)) {
    // Skips attributes inside an element already taken. The ranges thus stay in order and apart,
    // which the subtraction in the slices below needs.
    if (!elements.empty() && at < elements.back().end) continue;
    if (auto element = element_at(html, at)) elements.push_back(std::move(*element));
  }
  if (elements.empty()) return std::nullopt;
  std::u16string out;
  auto add = [&](std::u16string_view markdown) {
    if (markdown.empty()) return;
    if (!out.empty()) out += u"\n\n";
    out += markdown;
  };
  std::size_t from = 0;
  for (const Element& element : elements) {
    // The qualifier matters: the plain name would find this function itself.
    add(markdown::html_to_markdown(html.substr(from, element.begin - from)));
    add(element.line);
    from = element.end;
  }
  add(markdown::html_to_markdown(html.substr(from)));
  return out;
}

// Looks only at the start tag and for the name attribute; the payload and the closing tag are not
// checked here.
bool starts_with_element(std::u16string_view html) {
  constexpr std::u16string_view kDiv = u"<div ";
  if (!html.starts_with(kDiv)) return false;
  const std::size_t gt = html.find(u'>', kDiv.size());
  return gt != npos && html.substr(0, gt).find(kNameAttribute) != npos;
}

// The result views either `markdown` or `storage`, so both must outlive it, and `markdown` must
// not view `storage`, which is cleared.
std::u16string_view without_lines(std::u16string_view markdown, std::u16string& storage) {
  bool any = false;
  for (std::size_t at = text::find_unit(markdown, u'{', 0); at != npos && !any;
       at = text::find_unit(markdown, u'{', at + 1)) {
    // An opening marker in the middle of a line also counts here; the loop below then decides line
    // by line.
    any = markdown.substr(at).starts_with(kOpaqueOpen);
  }
  if (!any) return markdown;
  storage.clear();
  storage.reserve(markdown.size());
  std::size_t start = 0;
  while (start <= markdown.size()) {
    std::size_t end = text::find_unit(markdown, u'\n', start);
    if (end == npos) end = markdown.size();
    const std::u16string_view raw = markdown.substr(start, end - start);
    // Trimmed only for the test, so an indented opaque line is emptied too, while other lines keep
    // their spaces.
    if (!read_opaque_line(text::trim(raw))) storage.append(raw);
    if (end < markdown.size()) storage += u'\n';
    start = end + 1;
  }
  return storage;
}

}  // namespace opaque

}  // namespace quillora::markdown
