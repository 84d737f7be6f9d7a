#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillora::desktop {

// One request as a service read it in full.
struct Received {
  std::string method, target, body;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in order

  // The first value sent under `name`, or "" when there is none.
  std::string header(const std::string& name) const;
  bool has_header(const std::string& name) const;
};

// A full HTTP answer with a JSON body and no CORS header.
std::string json_reply(int status, const std::string& body);

// A service on 127.0.0.1 that answers like a webhook endpoint or a shop API and
// sends no CORS header at all; it records every request it read.
class NoCorsService {
 public:
  // `reply` gives the whole HTTP answer to a request.
  explicit NoCorsService(std::function<std::string(const Received&)> reply);
  ~NoCorsService();
  NoCorsService(const NoCorsService&) = delete;
  NoCorsService& operator=(const NoCorsService&) = delete;

  int port() const { return port_; }
  std::string host() const { return "localhost:" + std::to_string(port_); }
  std::string address(const std::string& host, const std::string& path) const {
    return "http://" + host + ":" + std::to_string(port_) + path;
  }
  std::vector<Received> received() const;

 private:
  void serve();

  std::function<std::string(const Received&)> reply_;
  int listener_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<Received> received_;
  std::thread thread_;
};

}  // namespace quillora::desktop
