#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::host {

// The AI service's one fixed origin: the page calls it directly and it is
// always on the list, whatever is configured.
inline constexpr std::string_view kGeminiOrigin = "https://generativelanguage.googleapis.com";
// The shop API the page calls for a shop domain that is not local.
inline constexpr std::string_view kHaravanApiOrigin = "https://apis.haravan.com";

// What page script may read without a CORS answer: the publishing targets the
// user configured (WordPress, Haravan, webhook), and nothing else.
struct CorsAllowlist {
  // WebKit's allowlist patterns ("https://host/*"), sorted. A pattern's host
  // matches every port of that host.
  std::vector<std::string> patterns;
  // The configured loopback origins ("http://127.0.0.1:8080"): on a loopback
  // host of the patterns, only these ports may be reached.
  std::vector<std::string> loopback_origins;

  bool operator==(const CorsAllowlist&) const = default;
};

// From the vault's sections (the `data` object); unreadable or empty
// addresses add nothing.
CorsAllowlist cors_allowlist(const nlohmann::json& sections);

// Both lists in one: what the stored connections allow and a connection
// under test that is not stored yet.
CorsAllowlist joined(const CorsAllowlist& first, const CorsAllowlist& second);

// The patterns without those of loopback hosts, for a web view that cannot
// hold loopback requests to the configured ports.
std::vector<std::string> patterns_off_loopback(const CorsAllowlist& allowlist);

// "scheme://host[:port]" of an http or https address, lower-cased and without
// the scheme's default port; nullopt for anything else, and for hosts given in
// a form the browser would rewrite (user names, "127.1", percent signs).
std::optional<std::string> http_origin(std::string_view address);

// Whether a request to `address` must not leave: it goes to a loopback host
// over a scheme the patterns open on loopback, at an origin not among
// `loopback_origins`.
bool outside_loopback_origins(std::string_view address, std::span<const std::string> loopback_origins);

}  // namespace quillora::host
