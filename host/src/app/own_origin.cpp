/*
 * Decides whether an address belongs to the host's own page and extracts its path. One strict
 * parser does the work, and the page and blob checks both rest on it, so they cannot disagree
 * about the origin.
 */
#include "app/own_origin.hpp"

#include <algorithm>

#include "app/identity.hpp"

namespace quillora::host {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower_case` must already be in lower case, since only `text` is folded. The sizes are compared
// first because std::equal reads as many characters from the second range as the first one has.
bool same_ignoring_case(std::string_view text, std::string_view lower_case) {
  return text.size() == lower_case.size() &&
         std::equal(text.begin(), text.end(), lower_case.begin(), [](char a, char b) { return lower(a) == b; });
}

}  // namespace

std::optional<std::string_view> own_page_path(std::string_view address) {
  const auto colon = address.find(':');
  if (colon == std::string_view::npos || !same_ignoring_case(address.substr(0, colon), kDocumentScheme)) {
    return std::nullopt;
  }
  auto rest = address.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  // With no delimiter find_first_of returns npos, and the minimum makes the host run to the end.
  const auto end = std::min(rest.find_first_of("/?#"), rest.size());
  // Only letters, digits, '-' and '.' may name the host, so a port, user
  // information, an escape or a backslash never reach the comparison.
  const auto host = rest.substr(0, end);
  if (!std::all_of(host.begin(), host.end(),
                   [](char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '.'; }) ||
      !same_ignoring_case(host, kDocumentHost)) {
    return std::nullopt;
  }
  auto path = rest.substr(end);
  path = path.substr(0, path.find_first_of("?#"));
  return path.empty() ? std::string_view("/") : path;
}

bool is_own_page(std::string_view address) { return own_page_path(address).has_value(); }

bool is_own_blob(std::string_view address) {
  constexpr std::string_view kPrefix = "blob:";
  return address.starts_with(kPrefix) && is_own_page(address.substr(kPrefix.size()));
}

}  // namespace quillora::host
