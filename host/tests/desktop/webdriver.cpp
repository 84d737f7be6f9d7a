/*
 * Drives a browser through the W3C WebDriver protocol: it starts a WebKitWebDriver child, opens a
 * session on it and turns session calls into blocking HTTP requests. The process object comes
 * first, because a Session copies its address, and it should outlive the session so that the
 * closing DELETE still finds a listener. Commands pass through command(), which unwraps the
 * reply's "value" or throws WebDriverError. The readiness polling at startup uses the same
 * http_request.
 */
#include "webdriver.hpp"

#include <curl/curl.h>
#include <glib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <thread>

extern char** environ;

namespace quillora::desktop {

namespace {

using curl_ptr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using header_list_ptr = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// libcurl wants this once per process, before any thread uses it.
const bool kCurlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;

// libcurl may deliver a body in several chunks, so each call appends. The data has no terminating
// zero, hence the explicit length, and returning any other count would make libcurl abort the
// transfer.
std::size_t append(char* data, std::size_t size, std::size_t count, void* text) {
  static_cast<std::string*>(text)->append(data, size * count);
  return size * count;
}

// Does not block: with WNOHANG, waitpid returns 0 while the child runs and its pid once it has
// ended, which also reaps it.
bool has_exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

// An HTTP error status is an ordinary answer here, so callers must check status themselves. A
// failed exchange, such as a refused connection or an expired timeout, throws.
HttpAnswer http_request(const char* method, const std::string& url, const std::string& body,
                        std::chrono::milliseconds timeout) {
  if (!kCurlReady) throw WebDriverError("transport", "libcurl did not initialise");
  curl_ptr curl(curl_easy_init(), curl_easy_cleanup);
  header_list_ptr headers(curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8"),
                          curl_slist_free_all);
  HttpAnswer answer;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");  // loopback only, whatever the environment says
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
  // CUSTOMREQUEST only replaces the method word; POSTFIELDS is what makes libcurl send a body, so
  // a GET ignores its body argument. libcurl keeps the pointer without copying, so body must stay
  // alive until perform returns.
  if (std::string_view(method) != "GET") {
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  const CURLcode result = curl_easy_perform(curl.get());
  if (result != CURLE_OK)
    throw WebDriverError("transport", std::string(method) + " " + url + ": " + curl_easy_strerror(result));
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

// The port is left at 0, so bind lets the kernel pick a free one and getsockname reads it back.
// Closing the socket gives up the port, so nothing reserves it for the caller.
int free_loopback_port() {
  const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (socket_fd < 0 || bind(socket_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (socket_fd >= 0) close(socket_fd);
    throw std::runtime_error("no free loopback port");
  }
  close(socket_fd);
  return ntohs(address.sin_port);
}

WebDriverProcess::WebDriverProcess(const std::map<std::string, std::string>& environment) {
  std::vector<std::string> variables;
  // An inherited variable is dropped when the argument sets the same name: given LANG=C, an
  // inherited LANG=en_US.UTF-8 is skipped here and LANG=C is added below.
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (!environment.contains(std::string(text.substr(0, text.find('='))))) variables.emplace_back(text);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only once the vector is complete, since growing it could move the strings
  // and leave earlier pointers dangling.
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  // The port may be taken between the probe and the driver's bind: try again then.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = free_loopback_port();
    std::string executable = "WebKitWebDriver";
    std::string port_option = "--port=" + std::to_string(port);
    std::string host_option = "--host=127.0.0.1";
    char* argv[] = {executable.data(), port_option.data(), host_option.data(), nullptr};
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv, envp.data()) != 0) {
      throw std::runtime_error("cannot start WebKitWebDriver");
    }
    address_ = "http://127.0.0.1:" + std::to_string(port);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      // A reply that is not JSON or has an unexpected shape throws too, and is handled like a
      // refused connection: wait 50 ms and ask again.
      try {
        auto status = json::parse(http_request("GET", address_ + "/status", "", 2s).body);
        if (status["value"].value("ready", false)) return;
      } catch (const std::exception&) {
        // not listening yet
      }
      if (has_exited(pid_)) break;
      std::this_thread::sleep_for(50ms);
    }
    if (!has_exited(pid_)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  throw std::runtime_error("WebKitWebDriver did not start");
}

WebDriverProcess::~WebDriverProcess() {
  // An unset pid must not reach kill(), where -1 means every process this one may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!has_exited(pid_)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
}

Session::Session(const WebDriverProcess& driver, const json& capabilities, std::chrono::milliseconds timeout)
    : address_(driver.address()) {
  const auto answer = http_request("POST", address_ + "/session", json{{"capabilities", capabilities}}.dump(), timeout);
  // With exceptions off, a body that is not JSON becomes a discarded value, which is no object.
  // The error then falls back to the code "session not created" with the raw body as its message.
  auto reply = json::parse(answer.body, nullptr, false);
  if (answer.status != 200 || !reply.is_object() || !reply["value"].contains("sessionId")) {
    const json value = reply.is_object() ? reply["value"] : json::object();
    throw WebDriverError(value.value("error", "session not created"), value.value("message", answer.body));
  }
  id_ = reply["value"]["sessionId"];
}

Session::~Session() { end(); }

void Session::end() {
  // Makes a second call harmless, as when the destructor follows an explicit end(). The id is
  // cleared below even if the DELETE fails.
  if (id_.empty()) return;
  try {
    http_request("DELETE", address_ + "/session/" + id_, "", 30s);
  } catch (const WebDriverError&) {
    // the browser may be gone already
  }
  id_.clear();
}

// Sends to the session's own URL, so "/window/rect" becomes address_/session/id_/window/rect. A
// null body goes out as "{}", because WebDriver expects a JSON object with a POST. The 60 seconds
// cover the whole exchange, including the time a script runs in the page.
json Session::command(const char* method, const std::string& path, const json& body) {
  if (id_.empty()) throw WebDriverError("invalid session id", "the session has ended");
  const auto answer =
      http_request(method, address_ + "/session/" + id_ + path, body.is_null() ? "{}" : body.dump(), 60s);
  auto reply = json::parse(answer.body, nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) throw WebDriverError("transport", "not JSON: " + answer.body);
  if (answer.status != 200) {
    throw WebDriverError(reply["value"].value("error", "unknown error"), reply["value"].value("message", ""));
  }
  return reply["value"];
}

json Session::execute(const std::string& script, const json& arguments) {
  return command("POST", "/execute/sync", {{"script", script}, {"args", arguments}});
}

json Session::execute_async(const std::string& script, const json& arguments) {
  return command("POST", "/execute/async", {{"script", script}, {"args", arguments}});
}

std::string Session::screenshot_png() {
  const std::string encoded = command("GET", "/screenshot").get<std::string>();
  gsize size = 0;
  // PNG data contains zero bytes, so the string is built from the decoded size. GLib allocated the
  // buffer, so g_free must release it.
  std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(encoded.c_str(), &size), g_free);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

WindowRect Session::window_rect() {
  const json rect = command("GET", "/window/rect");
  return {rect["x"], rect["y"], rect["width"], rect["height"]};
}

// Returns the size the driver reports, not the one asked for, so callers can see a limit at work:
// window_test asks for a width of 500 and expects 960.
WindowRect Session::set_window_rect(int width, int height) {
  const json rect = command("POST", "/window/rect", {{"width", width}, {"height", height}});
  return {rect["x"], rect["y"], rect["width"], rect["height"]};
}

std::vector<std::string> Session::window_handles() { return command("GET", "/window/handles"); }

}  // namespace quillora::desktop
