/*
 * Masks secrets in a text, both as written and in percent-encoded form. redact_secrets first
 * collects the distinct strings to hide, then sorts them by length, then replaces them one after
 * another, each pass working on the result of the one before. encode_uri_component supplies the
 * encoded form by way of UTF-8.
 */
#include "quillora/secrets/redact.hpp"

#include <algorithm>

#include "quillora/text/search.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::secrets {

namespace {

bool is_unreserved(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
         c == u'.' || c == u'!' || c == u'~' || c == u'*' || c == u'\'' || c == u'(' || c == u')';
}

std::u16string replace_all(std::u16string_view text, std::u16string_view needle, std::u16string_view replacement) {
  const text::Searcher searcher(needle);
  std::u16string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = searcher.find(text); at != std::u16string_view::npos; at = searcher.find(text, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    // Resumes after the match, so matches never overlap. The needle must not be empty, or `from`
    // would stop advancing.
    from = at + needle.size();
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
  std::vector<std::u16string> hidden;
  auto add = [&](std::u16string value) {
    if (std::find(hidden.begin(), hidden.end(), value) == hidden.end()) hidden.push_back(std::move(value));
  };
  for (const auto& secret : secrets) {
    if (secret.empty()) continue;
    add(secret);
    // A secret with an unpaired surrogate has no URI form (encodeURIComponent throws).
    if (text::is_well_formed(secret)) add(encode_uri_component(secret));
  }
  // Longest first, because a shorter secret may be part of a longer one: with "abc" and "abcdef",
  // replacing "abc" first would leave "def" readable.
  std::stable_sort(hidden.begin(), hidden.end(),
                   [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
  std::u16string out(text);
  for (const auto& value : hidden) out = replace_all(out, value, u"[ẩn]");
  return out;
}

}  // namespace quillora::secrets
