#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP(S) server on 127.0.0.1 standing in for the AI relay. Each
// connection is served on a thread of its own; requests are recorded.
class RelayStandIn {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };
  struct Answer {
    std::string head;      // status line and headers, without the blank line
    std::string body;      // sent after the head
    bool never = false;    // read the request and then say nothing
    bool endless = false;  // chunked body that never ends, until the client hangs up
  };
  using Handler = std::function<Answer(const Request&)>;

  // `certificate` and `key` are PEM files; both empty serves plain HTTP.
  RelayStandIn(const std::string& certificate, const std::string& key, Handler handler);
  ~RelayStandIn();
  RelayStandIn(const RelayStandIn&) = delete;
  RelayStandIn& operator=(const RelayStandIn&) = delete;

  std::string base_url() const;
  std::vector<Request> requests() const;
  std::size_t connections() const { return connections_; }
  // Body bytes written by endless answers before the client went away.
  std::size_t streamed_bytes() const { return streamed_; }

  static Answer json_answer(int status, const std::string& body, const std::string& type = "application/json");

 private:
  void accept_loop();
  void serve(int connection);

  SSL_CTX* tls_ = nullptr;
  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> connections_{0};
  std::atomic<std::size_t> streamed_{0};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::vector<int> open_;
  std::vector<std::thread> workers_;
};
