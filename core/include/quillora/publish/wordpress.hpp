#pragma once

#include <optional>
#include <string>
#include <string_view>

// WordPress's helpers that the page and the tests call on their own; the operations are
// the target's descriptor (targets()).
namespace quillora::publish {

// Trimmed, without trailing "/", with "https://" unless it has an http(s) scheme.
std::u16string wordpress_base_address(std::u16string_view site_url);
// Base64 of the Latin-1 bytes of "{trimmed username}:{password without white space}";
// nullopt when a character is beyond U+00FF and so has no Latin-1 byte.
std::optional<std::u16string> basic_credentials(std::u16string_view username, std::u16string_view application_password);

}  // namespace quillora::publish
