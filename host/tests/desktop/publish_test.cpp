// Publishing from the desktop program: the page's own requests reach servers that
// send no CORS answer (webhook receivers, shop APIs, WordPress towards our origin),
// carrying their headers and body, while cookies, redirects and addresses outside
// the content security policy stay refused.
#include <gtest/gtest.h>

#include <string>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "no_cors_service.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

// Answers like a webhook endpoint; "/moved" redirects and sets a cookie.
std::string answer_for(const Received& request) {
  if (request.target == "/moved") {
    return "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nSet-Cookie: seen=1\r\nContent-Length: 0\r\n"
           "Connection: close\r\n\r\n";
  }
  const std::string body =
      R"({"id":7,"link":"http://127.0.0.1/?p=7","echo":)" + std::to_string(request.body.size()) + "}";
  return "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nSet-Cookie: session=abc\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The request as the page's publishers send it.
constexpr const char* kPublishFetch = R"(
  const [address] = arguments;
  try {
    const response = await fetch(address, {
      method: 'POST',
      headers: {'Content-Type': 'application/json', 'Authorization': 'Basic cXVpbGxvcmE6c2VjcmV0',
                'X-Webhook-Token': 'tok'},
      body: JSON.stringify({title: 'A < B & C', status: 'draft'}),
      credentials: 'omit', redirect: 'error', cache: 'no-store',
    });
    return response.status + ' ' + await response.text();
  } catch (error) {
    return 'threw ' + error.name;
  })";

// The page reads only the targets configured in its vault, which lives in the keyring.
class PublishRequests : public DesktopTest {
 protected:
  void configure(const json& data) {
    const json written = program->run(kStoreConnections, json::array({data}));
    ASSERT_TRUE(written.is_number()) << written.dump();
  }

  KeyringDaemon keyring;
};

TEST_F(PublishRequests, ReachReceiversThatSendNoCorsHeaders) {
  NoCorsService receiver(answer_for);
  // Both loopback names of the policy, as a webhook and as a local shop.
  configure({{"webhook", {{"webhookUrl", receiver.address("127.0.0.1", "/hook")}}},
             {"haravan", {{"shopDomain", receiver.host()}, {"accessToken", "t"}}}});
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    const json outcome = program->run(std::string("return (async () => {") + kPublishFetch + "})();",
                                      {receiver.address(host, "/wp-json/wp/v2/posts")});
    EXPECT_EQ(outcome, R"(201 {"id":7,"link":"http://127.0.0.1/?p=7","echo":38})");
  }
  const auto received = receiver.received();
  ASSERT_EQ(received.size(), 2u);
  for (const auto& request : received) {
    // No preflight was needed, and the request went as written.
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/wp-json/wp/v2/posts");
    EXPECT_EQ(request.header("authorization"), "Basic cXVpbGxvcmE6c2VjcmV0");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.header("x-webhook-token"), "tok");
    EXPECT_EQ(request.body, R"({"title":"A < B & C","status":"draft"})");
    EXPECT_FALSE(request.has_header("cookie")) << "the answer's cookie came back";
  }
}

TEST_F(PublishRequests, RefuseRedirectsAndStayInsideThePolicy) {
  NoCorsService receiver(answer_for);
  configure({{"webhook", {{"webhookUrl", receiver.address("127.0.0.1", "/hook")}}}});
  const json moved = program->run(std::string("return (async () => {") + kPublishFetch + "})();",
                                  {receiver.address("127.0.0.1", "/moved")});
  EXPECT_EQ(moved, "threw TypeError");
  // Plain HTTP to another loopback address is outside connect-src: never sent.
  const json elsewhere = program->run(std::string("return (async () => {") + kPublishFetch + "})();",
                                      {"http://127.0.0.2:" + std::to_string(free_loopback_port()) + "/hook"});
  EXPECT_EQ(elsewhere, "threw TypeError");
  const auto received = receiver.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target, "/moved");
}

}  // namespace
}  // namespace quillora::desktop
