// Publishing from the desktop program: the page's own requests reach servers that
// send no CORS answer (webhook receivers, shop APIs, WordPress towards our origin),
// carrying their headers and body, while cookies, redirects and addresses outside
// the content security policy stay refused.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop_program.hpp"

namespace quillora::desktop {
namespace {

// A receiver on 127.0.0.1 that answers like a webhook endpoint and sends no CORS
// header at all; it records every request it read in full.
class NoCorsReceiver {
 public:
  struct Received {
    std::string method, target, body;
    std::map<std::string, std::string> headers;  // names in lower case
  };

  NoCorsReceiver() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(listener_, 8) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t size = sizeof local;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &size);
    port_ = ntohs(local.sin_port);
    if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    thread_ = std::thread([this] { serve(); });
  }
  ~NoCorsReceiver() {
    (void)!write(stop_[1], "x", 1);
    thread_.join();
    close(listener_);
    close(stop_[0]);
    close(stop_[1]);
  }
  NoCorsReceiver(const NoCorsReceiver&) = delete;
  NoCorsReceiver& operator=(const NoCorsReceiver&) = delete;

  std::string address(const std::string& host, const std::string& path) const {
    return "http://" + host + ":" + std::to_string(port_) + path;
  }
  std::vector<Received> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  static std::string answer_for(const Received& request) {
    if (request.target == "/moved") {
      return "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nSet-Cookie: seen=1\r\nContent-Length: 0\r\n"
             "Connection: close\r\n\r\n";
    }
    const std::string body =
        R"({"id":7,"link":"http://127.0.0.1/?p=7","echo":)" + std::to_string(request.body.size()) + "}";
    return "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nSet-Cookie: session=abc\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

  void serve() {
    pollfd watched[] = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    while (true) {
      if (poll(watched, 2, -1) < 0) continue;
      if (watched[0].revents) return;
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      timeval limit{5, 0};
      setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      Received request = read_request(connection);
      const std::string answer = answer_for(request);
      (void)!write(connection, answer.data(), answer.size());
      close(connection);
      std::lock_guard lock(mutex_);
      received_.push_back(std::move(request));
    }
  }

  static Received read_request(int connection) {
    std::string data;
    char buffer[4096];
    std::size_t head_end = std::string::npos;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t count = read(connection, buffer, sizeof buffer);
      if (count <= 0) return {};
      data.append(buffer, static_cast<std::size_t>(count));
    }
    Received request;
    std::size_t line_end = data.find("\r\n");
    const std::string first = data.substr(0, line_end);
    request.method = first.substr(0, first.find(' '));
    request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
    for (std::size_t start = line_end + 2; start < head_end; start = line_end + 2) {
      line_end = data.find("\r\n", start);
      const std::string line = data.substr(start, line_end - start);
      const auto colon = line.find(':');
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    const std::size_t length =
        request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    request.body = data.substr(head_end + 4);
    while (request.body.size() < length) {
      const ssize_t count = read(connection, buffer, sizeof buffer);
      if (count <= 0) break;
      request.body.append(buffer, static_cast<std::size_t>(count));
    }
    return request;
  }

  int listener_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<Received> received_;
  std::thread thread_;
};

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

using PublishRequests = DesktopTest;

TEST_F(PublishRequests, ReachReceiversThatSendNoCorsHeaders) {
  NoCorsReceiver receiver;
  // Both loopback names of the policy, on a port the allowlist's patterns never name.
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
    EXPECT_EQ(request.headers.at("authorization"), "Basic cXVpbGxvcmE6c2VjcmV0");
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    EXPECT_EQ(request.headers.at("x-webhook-token"), "tok");
    EXPECT_EQ(request.body, R"({"title":"A < B & C","status":"draft"})");
    EXPECT_EQ(request.headers.count("cookie"), 0u) << "the answer's cookie came back";
  }
}

TEST_F(PublishRequests, RefuseRedirectsAndStayInsideThePolicy) {
  NoCorsReceiver receiver;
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
