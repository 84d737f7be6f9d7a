/*
 * Turns the publishing addresses in the vault's sections into the list of origins that page script
 * may read, and judges single requests against it. Each configured address is first completed the
 * way the engine would complete it, then goes through parse_origin, which yields a normalised
 * origin or nothing. Patterns carry no port, so loopback origins are also kept in full, and
 * outside_loopback_origins uses these to hold requests to the configured ports. Every comparison
 * is on exact text, so it depends on parse_origin having lower-cased the scheme and host and
 * dropped default ports.
 */
#include "app/cors_allowlist.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace quillora::host {

namespace {

struct Origin {
  std::string scheme, host, port;  // port empty for the scheme's default

  std::string text() const { return scheme + "://" + host + (port.empty() ? "" : ":" + port); }
};

// The IPv6 entry has its brackets because parse_origin leaves them on the host. The comparison is
// exact, so callers pass a lower-cased host.
constexpr std::array<std::string_view, 3> kLoopbackHosts{"localhost", "127.0.0.1", "[::1]"};

bool is_loopback(std::string_view host) {
  return std::find(kLoopbackHosts.begin(), kLoopbackHosts.end(), host) != kLoopbackHosts.end();
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string without_trailing_slashes(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return std::string(text);
}

// True for empty text as well, so callers rule out emptiness themselves where it matters.
bool all_of(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

constexpr std::string_view kDigits = "0123456789";

// "127.0.0.1" exactly as the browser writes it: four decimal parts, no leading zeros.
bool is_written_ipv4(std::string_view host) {
  int parts = 0;
  for (std::size_t start = 0; start <= host.size(); ++parts) {
    const auto end = std::min(host.find('.', start), host.size());
    const auto part = host.substr(start, end - start);
    // The length test comes before std::stoi, so the number converted is at most 999 and cannot
    // overflow.
    if (part.empty() || part.size() > 3 || !all_of(part, kDigits) || (part.size() > 1 && part[0] == '0') ||
        std::stoi(std::string(part)) > 255) {
      return false;
    }
    start = end + 1;
  }
  return parts == 4;
}

// A host as the browser keeps it, or nullopt when the browser would read it
// differently (the pattern would then name another host than the request).
std::optional<std::string> written_host(std::string_view text) {
  std::string host = lower(text);
  if (host.empty()) return std::nullopt;
  if (host.front() == '[') {
    // Fewer than three characters would be "[" or "[]", with no address inside. Only the character
    // set is checked, not the IPv6 grammar.
    if (host.size() < 3 || host.back() != ']' || !all_of(host.substr(1, host.size() - 2), "0123456789abcdef:.")) {
      return std::nullopt;
    }
    return host;
  }
  if (!all_of(host, "abcdefghijklmnopqrstuvwxyz0123456789-._")) return std::nullopt;
  // A last label that is a number makes the whole host an IPv4 address ("127.1", "0x7f.1").
  std::string_view labels = host;
  // The dot is dropped only to find the last label; `host` keeps it. "127.0.0.1." therefore counts
  // as numeric and is then refused by is_written_ipv4, because of its empty fifth part.
  if (labels.ends_with('.')) labels.remove_suffix(1);
  const auto last = labels.substr(labels.rfind('.') == std::string_view::npos ? 0 : labels.rfind('.') + 1);
  const bool numeric = !last.empty() && (all_of(last, kDigits) || last.starts_with("0x"));
  if (numeric && !is_written_ipv4(host)) return std::nullopt;
  return host;
}

// `user_info`: a request may carry "name:password@" before its host; a
// configured address may not.
std::optional<Origin> parse_origin(std::string_view address, bool user_info = false) {
  address = trim(address);
  const auto separator = address.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  Origin origin{lower(address.substr(0, separator)), {}, {}};
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
  const auto rest = address.substr(separator + 3);
  // The backslash is in the set because browsers read it as a slash in http and https addresses.
  // Without it, the host found here could differ from the one the request reaches.
  auto authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (const auto at = authority.rfind('@'); user_info && at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (authority.find_first_of("@ \t\n\r%") != std::string_view::npos) return std::nullopt;

  std::string_view host = authority, port;
  bool has_port = false;
  // An IPv6 host contains colons itself, so the port is looked for only after the closing bracket.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    const auto after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    has_port = !after.empty();
    if (has_port) port = after.substr(1);
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    // The split is at the first colon; a second one stays in `port` and fails the digit check
    // below.
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    has_port = true;
  }
  auto written = written_host(host);
  if (!written) return std::nullopt;
  origin.host = std::move(*written);
  if (has_port && !port.empty()) {
    if (!all_of(port, kDigits)) return std::nullopt;
    while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
    // With leading zeros gone, five digits are enough for any valid port and keep std::stoi in
    // range. For http, "00080" becomes "80", the default, so `origin.port` stays empty and the
    // origin equals one written without a port.
    if (port.size() > 5 || std::stoi(std::string(port)) > 65535) return std::nullopt;
    const std::string_view default_port = origin.scheme == "https" ? "443" : "80";
    if (port != default_port) origin.port = std::string(port);
  }
  return origin;
}

// The view points into the string held by `sections`, which must outlive it. A missing section, a
// missing name and a value of another type all give nullopt.
std::optional<std::string_view> field(const nlohmann::json& sections, const char* section, const char* name) {
  if (!sections.is_object()) return std::nullopt;
  const auto found = sections.find(section);
  if (found == sections.end() || !found->is_object()) return std::nullopt;
  const auto value = found->find(name);
  if (value == found->end() || !value->is_string()) return std::nullopt;
  return std::string_view(value->get_ref<const std::string&>());
}

// As the engine builds it: a site address without a scheme is HTTPS.
std::optional<std::string> wordpress_address(const nlohmann::json& sections) {
  const auto site = field(sections, "wordpress", "siteUrl");
  if (!site) return std::nullopt;
  std::string base = without_trailing_slashes(trim(*site));
  if (!base.starts_with("http://") && !base.starts_with("https://")) base.insert(0, "https://");
  return base;
}

// As the engine picks the API: an address typed with its scheme, a local shop
// over plain HTTP, otherwise the shop API's own host.
std::optional<std::string> haravan_address(const nlohmann::json& sections) {
  const auto typed = field(sections, "haravan", "shopDomain");
  if (!typed) return std::nullopt;
  if (typed->starts_with("http")) return without_trailing_slashes(trim(*typed));
  std::string domain = lower(trim(*typed));
  domain = domain.substr(0, domain.find('/'));
  if (domain.empty()) return std::nullopt;
  const auto host_end = domain.starts_with('[') ? domain.find(']') + 1 : domain.find(':');
  if (is_loopback(std::string_view(domain).substr(0, host_end))) return "http://" + domain;
  return std::string(kHaravanApiOrigin);
}

std::optional<std::string> webhook_address(const nlohmann::json& sections) {
  const auto address = field(sections, "webhook", "webhookUrl");
  if (!address) return std::nullopt;
  return std::string(trim(*address));
}

}  // namespace

std::optional<std::string> http_origin(std::string_view address) {
  const auto origin = parse_origin(address);
  if (!origin) return std::nullopt;
  return origin->text();
}

CorsAllowlist cors_allowlist(const nlohmann::json& sections) {
  // Sets sort the entries and drop duplicates, such as two targets on one host, so equal settings
  // give equal lists under CorsAllowlist's operator==.
  std::set<std::string> patterns{std::string(kGeminiOrigin) + "/*"}, loopback;
  for (const auto& address : {wordpress_address(sections), haravan_address(sections), webhook_address(sections)}) {
    const auto origin = address ? parse_origin(*address) : std::nullopt;
    if (!origin) continue;
    const bool local = is_loopback(origin->host);
    // Plain HTTP leaves the machine nowhere: the content security policy allows it on loopback only.
    if (origin->scheme == "http" && !local) continue;
    patterns.insert(origin->scheme + "://" + origin->host + "/*");
    if (local) loopback.insert(origin->text());
  }
  return {{patterns.begin(), patterns.end()}, {loopback.begin(), loopback.end()}};
}

// Merging through sets keeps the result sorted and free of duplicates, as cors_allowlist leaves
// it.
CorsAllowlist joined(const CorsAllowlist& first, const CorsAllowlist& second) {
  std::set<std::string> patterns(first.patterns.begin(), first.patterns.end());
  std::set<std::string> loopback(first.loopback_origins.begin(), first.loopback_origins.end());
  patterns.insert(second.patterns.begin(), second.patterns.end());
  loopback.insert(second.loopback_origins.begin(), second.loopback_origins.end());
  return {{patterns.begin(), patterns.end()}, {loopback.begin(), loopback.end()}};
}

std::vector<std::string> patterns_off_loopback(const CorsAllowlist& allowlist) {
  std::vector<std::string> kept;
  for (const auto& pattern : allowlist.patterns) {
    const auto origin = parse_origin(pattern);
    if (origin && !is_loopback(origin->host)) kept.push_back(pattern);
  }
  return kept;
}

bool outside_loopback_origins(std::string_view address, std::span<const std::string> loopback_origins) {
  const auto origin = parse_origin(address, true);
  if (!origin || !is_loopback(origin->host)) return false;
  const std::string text = origin->text();
  bool host_opened = false;
  for (const auto& allowed : loopback_origins) {
    if (allowed == text) return false;
    const auto other = parse_origin(allowed);
    // WebKit lets a "localhost" pattern open 127.0.0.1 too: every loopback
    // host counts as one for a scheme.
    host_opened = host_opened || (other && other->scheme == origin->scheme);
  }
  return host_opened;
}

}  // namespace quillora::host
