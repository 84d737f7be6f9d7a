#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillora::desktop {

// A tiny HTTP server on loopback addresses only, one port for all of them. It
// answers every GET with 200 and a body, readable from any origin, and keeps
// the request lines it saw, so a test can tell "never sent" from "refused".
class LoopbackServer {
 public:
  struct Request {
    std::string address;  // the local address it arrived on, e.g. "127.0.0.2"
    std::string target;   // e.g. "/ping"
  };

  explicit LoopbackServer(const std::vector<std::string>& addresses = {"127.0.0.1"});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::vector<Request> requests() const;

 private:
  void serve();

  int port_ = 0;
  std::vector<int> listeners_;
  int stop_pipe_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace quillora::desktop
