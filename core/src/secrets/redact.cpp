#include "quillora/secrets/redact.hpp"

#include <algorithm>

#include "quillora/text/lower.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::secrets {

namespace {

bool is_unreserved(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
         c == u'.' || c == u'!' || c == u'~' || c == u'*' || c == u'\'' || c == u'(' || c == u')';
}

// One code point's lower case where it keeps the text's length, so that positions in the
// folded text are positions in the text; final sigma folds as sigma.
std::u16string fold_case(std::u16string_view text) {
  std::u16string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t unit = out[i];
    if (unit < 0x80) {
      if (unit >= u'A' && unit <= u'Z') out[i] = static_cast<char16_t>(unit + 32);
    } else if (text::is_high_surrogate(unit) && i + 1 < out.size() && text::is_low_surrogate(out[i + 1])) {
      const char32_t lower = text::simple_lower(text::combine_surrogates(unit, out[i + 1]));
      if (lower >= 0x10000) {
        out[i] = text::high_surrogate_of(lower);
        out[i + 1] = text::low_surrogate_of(lower);
      }
      ++i;
    } else if (!text::is_low_surrogate(unit) && !text::is_high_surrogate(unit)) {
      const char32_t lower = text::simple_lower(unit);
      if (lower < 0x10000 && !text::is_high_surrogate(static_cast<char16_t>(lower)) &&
          !text::is_low_surrogate(static_cast<char16_t>(lower))) {
        out[i] = lower == 0x03C2 ? u'\u03C3' : static_cast<char16_t>(lower);
      }
    }
  }
  return out;
}

// Every match of the folded needle in the folded text, replaced in the text itself.
std::u16string replace_folded(std::u16string_view text, std::u16string_view folded_needle,
                              std::u16string_view replacement) {
  const std::u16string folded = fold_case(text);
  const text::Searcher searcher(folded_needle);
  std::u16string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = searcher.find(folded); at != std::u16string_view::npos; at = searcher.find(folded, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    from = at + folded_needle.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

std::u16string encode_uri_component(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_unreserved(text[i])) {
      out += text[i];
      continue;
    }
    std::size_t length = 1;
    // A surrogate pair is converted as one code point, since neither half has a UTF-8 form of its
    // own.
    if (text::is_high_surrogate(text[i]) && i + 1 < text.size() && text::is_low_surrogate(text[i + 1])) length = 2;
    const std::string bytes = text::utf16_to_utf8(text.substr(i, length));
    i += length - 1;
    for (const char unit : bytes) {
      const auto byte = static_cast<unsigned char>(unit);
      out += u'%';
      // High nibble first: "é" is the bytes C3 A9 and becomes "%C3%A9".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::u16string redact_secrets(std::u16string_view text, const std::vector<std::u16string>& secrets) {
  // Kept folded: a server may echo a secret in another letter case, or lower-case it
  // before encoding it, so each secret is hidden in any case, as typed and lower-cased,
  // plain and URI-encoded.
  std::vector<std::u16string> hidden;
  auto add = [&](std::u16string_view value) {
    std::u16string folded = fold_case(value);
    if (std::find(hidden.begin(), hidden.end(), folded) == hidden.end()) hidden.push_back(std::move(folded));
  };
  for (const auto& secret : secrets) {
    if (secret.empty()) continue;
    const std::u16string lower = text::to_lower(secret);
    add(secret);
    add(lower);
    // A secret with an unpaired surrogate has no URI form (encodeURIComponent throws).
    if (text::is_well_formed(secret)) {
      add(encode_uri_component(secret));
      add(encode_uri_component(lower));
    }
  }
  std::stable_sort(hidden.begin(), hidden.end(),
                   [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
  std::u16string out(text);
  for (const auto& value : hidden) out = replace_folded(out, value, u"[ẩn]");
  return out;
}

}  // namespace quillora::secrets
