#include "app/cors_allowlist.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillora::host {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

const std::string kGemini = std::string(kGeminiOrigin) + "/*";

struct TargetCase {
  const char* name;
  json sections;
  Strings patterns;  // besides the AI service's
  Strings loopback_origins;
};

TEST(CorsAllowlist, OpensExactlyTheConfiguredTargets) {
  const TargetCase cases[] = {
      {"nothing configured", json::object(), {}, {}},
      {"WordPress over HTTPS, path and port kept out",
       {{"wordpress", {{"siteUrl", " https://Blog.Example.VN:8443/wp/ "}}}},
       {"https://blog.example.vn/*"},
       {}},
      {"WordPress without a scheme is HTTPS",
       {{"wordpress", {{"siteUrl", "blog.example.vn"}}}},
       {"https://blog.example.vn/*"},
       {}},
      {"WordPress over plain HTTP off loopback: the policy refuses it anyway",
       {{"wordpress", {{"siteUrl", "http://blog.example.vn"}}}},
       {},
       {}},
      {"WordPress on loopback",
       {{"wordpress", {{"siteUrl", "http://127.0.0.1:8080/"}}}},
       {"http://127.0.0.1/*"},
       {"http://127.0.0.1:8080"}},
      {"a shop domain goes to the shop API",
       {{"haravan", {{"shopDomain", "cua-hang"}}}},
       {"https://apis.haravan.com/*"},
       {}},
      {"a shop domain that only contains a loopback name",
       {{"haravan", {{"shopDomain", "localhost.exfil.test"}}}},
       {"https://apis.haravan.com/*"},
       {}},
      {"a local shop",
       {{"haravan", {{"shopDomain", "LOCALHOST:9000"}}}},
       {"http://localhost/*"},
       {"http://localhost:9000"}},
      {"a local shop on IPv6 loopback",
       {{"haravan", {{"shopDomain", "[::1]:9000"}}}},
       {"http://[::1]/*"},
       {"http://[::1]:9000"}},
      {"a shop address typed with its scheme",
       {{"haravan", {{"shopDomain", "https://shop.example.com/"}}}},
       {"https://shop.example.com/*"},
       {}},
      {"webhook on loopback without a port",
       {{"webhook", {{"webhookUrl", "http://localhost/hook"}}}},
       {"http://localhost/*"},
       {"http://localhost"}},
      {"webhook with the default port written",
       {{"webhook", {{"webhookUrl", "https://hooks.example.com:443/x"}}}},
       {"https://hooks.example.com/*"},
       {}},
      {"all three, one host twice",
       {{"wordpress", {{"siteUrl", "https://127.0.0.1:8443"}}},
        {"haravan", {{"shopDomain", "127.0.0.1:9000"}}},
        {"webhook", {{"webhookUrl", "http://127.0.0.1:9001/hook"}}}},
       {"http://127.0.0.1/*", "https://127.0.0.1/*"},
       {"http://127.0.0.1:9000", "http://127.0.0.1:9001", "https://127.0.0.1:8443"}},
      {"empty and blank addresses",
       {{"wordpress", {{"siteUrl", ""}}}, {"haravan", {{"shopDomain", "  "}}}, {"webhook", {{"webhookUrl", " "}}}},
       {},
       {}},
      {"addresses the browser would read otherwise",
       {{"wordpress", {{"siteUrl", "https://user:pass@evil.example"}}},
        {"webhook", {{"webhookUrl", "http://127.1:9000/hook"}}},
        {"haravan", {{"shopDomain", "https://ex%61mple.com"}}}},
       {},
       {}},
      {"a wildcard host", {{"webhook", {{"webhookUrl", "https://*.example.com/hook"}}}}, {}, {}},
      {"not an address", {{"webhook", {{"webhookUrl", "ftp://files.example.com"}}}}, {}, {}},
      {"sections of the wrong shape",
       {{"wordpress", "https://blog.example.vn"}, {"webhook", {{"webhookUrl", 7}}}},
       {},
       {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Strings patterns = test.patterns;
    patterns.push_back(kGemini);
    std::sort(patterns.begin(), patterns.end());
    EXPECT_EQ(cors_allowlist(test.sections), (CorsAllowlist{patterns, test.loopback_origins}));
  }
}

TEST(CorsAllowlist, FollowsARemovedConnection) {
  const json both = {{"wordpress", {{"siteUrl", "https://blog.example.vn"}}},
                     {"webhook", {{"webhookUrl", "http://127.0.0.1:9001/hook"}}}};
  json without_webhook = both;
  without_webhook.erase("webhook");
  EXPECT_EQ(cors_allowlist(without_webhook), (CorsAllowlist{{"https://blog.example.vn/*", kGemini}, {}}));
  EXPECT_EQ(patterns_off_loopback(cors_allowlist(both)), (Strings{"https://blog.example.vn/*", kGemini}));
}

TEST(CorsAllowlist, JoinsAConnectionUnderTestToTheStoredOnes) {
  const auto stored = cors_allowlist({{"wordpress", {{"siteUrl", "https://blog.example.vn"}}},
                                      {"webhook", {{"webhookUrl", "http://127.0.0.1:9001/hook"}}}});
  const auto under_test = cors_allowlist({{"webhook", {{"webhookUrl", "http://127.0.0.1:9002/hook"}}}});
  EXPECT_EQ(joined(stored, under_test), (CorsAllowlist{{"http://127.0.0.1/*", "https://blog.example.vn/*", kGemini},
                                                       {"http://127.0.0.1:9001", "http://127.0.0.1:9002"}}));
  EXPECT_EQ(joined(stored, cors_allowlist(json::object())), stored);
}

TEST(CorsAllowlist, HoldsLoopbackRequestsToTheConfiguredPorts) {
  const Strings configured{"http://127.0.0.1:9001", "http://[::1]:9000"};
  const struct {
    const char* address;
    bool stopped;
  } cases[] = {
      {"http://127.0.0.1:9001/hook", false},
      {"http://127.0.0.1:9002/hook", true},
      {"http://127.0.0.1/", true},
      {"http://user:pass@127.0.0.1:9002/", true},
      {"http://[::1]:9000/web/blogs.json", false},
      {"http://[::1]:9001/", true},
      // A pattern for one loopback name opens the others too.
      {"http://localhost:9001/", true},
      // Schemes and hosts no pattern opens follow the browser's own rules.
      {"https://127.0.0.1:9002/", false},
      {"https://blog.example.vn/", false},
      {"quillora://localhost/index.html", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.address);
    EXPECT_EQ(outside_loopback_origins(test.address, configured), test.stopped);
  }
  EXPECT_FALSE(outside_loopback_origins("http://127.0.0.1:9002/", {}));
}

TEST(CorsAllowlist, WritesOriginsAsTheBrowserDoes) {
  const struct {
    const char* address;
    std::optional<std::string> origin;
  } cases[] = {
      {"HTTPS://Example.COM/Path?q#f", "https://example.com"},
      {"http://example.com:80", "http://example.com"},
      {"http://example.com:0080/", "http://example.com"},
      {"https://example.com:8443", "https://example.com:8443"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"http://127.0.0.1", "http://127.0.0.1"},
      {"http://example.com:65536/", std::nullopt},
      {"http://example.com:8o/", std::nullopt},
      {"http://0x7f.0.0.1/", std::nullopt},
      {"http://[::1/", std::nullopt},
      {"http:///path", std::nullopt},
      {"example.com", std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.address);
    EXPECT_EQ(http_origin(test.address), test.origin);
  }
}

}  // namespace
}  // namespace quillora::host
