#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillora::desktop {

using namespace std::chrono_literals;
using nlohmann::json;

// A W3C WebDriver error answer ("no such window", "javascript error", ...) or a
// failed HTTP exchange with the driver ("transport").
class WebDriverError : public std::runtime_error {
 public:
  WebDriverError(std::string code, const std::string& message)
      : std::runtime_error(code + ": " + message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

// One WebKitWebDriver process on a free loopback port, with extra environment
// for the browsers it starts. Stopped (and reaped) on destruction.
class WebDriverProcess {
 public:
  explicit WebDriverProcess(const std::map<std::string, std::string>& environment);
  ~WebDriverProcess();
  WebDriverProcess(const WebDriverProcess&) = delete;
  WebDriverProcess& operator=(const WebDriverProcess&) = delete;

  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// One session. The constructor creates it (throws WebDriverError when the driver
// refuses or does not answer within `timeout`); end() or the destructor deletes it.
class Session {
 public:
  Session(const WebDriverProcess& driver, const json& capabilities, std::chrono::milliseconds timeout = 60s);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The script's return value; a returned promise is awaited by the driver.
  json execute(const std::string& script, const json& arguments = json::array());
  // The script calls its last argument with the result.
  json execute_async(const std::string& script, const json& arguments = json::array());

  WindowRect window_rect();
  WindowRect set_window_rect(int width, int height);
  std::vector<std::string> window_handles();
  // The view's current picture as PNG bytes.
  std::string screenshot_png();

  // Deletes the session; errors are ignored once the browser is gone.
  void end();

 private:
  json command(const char* method, const std::string& path, const json& body = nullptr);

  std::string address_;
  std::string id_;
};

// An HTTP exchange with a loopback server: the status and the body. Throws
// WebDriverError("transport") when no answer comes within `timeout`.
struct HttpAnswer {
  long status = 0;
  std::string body;
};
HttpAnswer http_request(const char* method, const std::string& url, const std::string& body,
                        std::chrono::milliseconds timeout);

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
int free_loopback_port();

}  // namespace quillora::desktop
