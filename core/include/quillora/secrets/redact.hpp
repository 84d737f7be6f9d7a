#pragma once

#include <string>
#include <string_view>
#include <vector>

// Hiding secrets in messages.
namespace quillora::secrets {

// encodeURIComponent: every code unit other than ASCII letters, digits and
// - _ . ! ~ * ' ( ) as the percent escapes of its UTF-8 bytes. An unpaired
// surrogate, where JavaScript would throw, is encoded as U+FFFD.
std::u16string encode_uri_component(std::u16string_view text);

// Every non-empty secret, as given and lower-cased, each plain and in its URI-component
// form (none for a secret with an unpaired surrogate), is replaced by "[ẩn]" wherever it
// occurs in any letter case; duplicates dropped, longest first. Cut a text only after
// this, so that no part of a secret is left at the cut. Linear in the text per form.
std::u16string redact_secrets(std::u16string_view text, const std::vector<std::u16string>& secrets);

}  // namespace quillora::secrets
