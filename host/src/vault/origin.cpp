#include "vault/origin.hpp"

#include <algorithm>

#include "app/identity.hpp"
#include "vault/messages.hpp"

namespace quillora::host {

namespace {

struct Authority {
  std::string scheme;  // lower case
  std::string host;    // lower case
};

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
  return out;
}

// Scheme and host of an absolute URL with an authority (RFC 3986). Host names
// are limited to letters, digits, '-' and '.', so percent-escapes, IP literals,
// backslashes and user information are refused rather than interpreted.
std::optional<Authority> parse_authority(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(url[0])) return std::nullopt;
  const auto scheme = url.substr(0, colon);
  for (char c : scheme) {
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  auto rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  const auto end = rest.find_first_of("/?#");
  auto authority = rest.substr(0, end);

  std::string_view host = authority;
  if (const auto port = authority.rfind(':'); port != std::string_view::npos) {
    const auto digits = authority.substr(port + 1);
    if (!std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
    host = authority.substr(0, port);
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    if (!is_alpha(c) && !is_digit(c) && c != '-' && c != '.') return std::nullopt;
  }
  return Authority{lower(scheme), lower(host)};
}

}  // namespace

bool is_own_origin(std::string_view url) {
  const auto parsed = parse_authority(url);
  if (!parsed) return false;
  const std::string scheme(kDocumentScheme);
  if (parsed->scheme == scheme) return parsed->host == kDocumentHost;
  return parsed->scheme == "http" && parsed->host == scheme + "." + std::string(kDocumentHost);
}

std::optional<std::string> check_origin(const Caller& caller) {
  if (caller.page_url.empty()) return std::string(vault_messages::kVault);
  if (caller.window_label != kMainWindowLabel || !is_own_origin(caller.page_url)) {
    return std::string(vault_messages::kForbidden);
  }
  return std::nullopt;
}

}  // namespace quillora::host
