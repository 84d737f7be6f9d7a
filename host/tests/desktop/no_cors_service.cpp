/*
 * Plays an HTTP service whose answers come from a callback given by the test. One background
 * thread accepts a connection, parses the whole request, body included, asks the callback for the
 * raw answer, sends it and closes. Parsed requests collect under mutex_, and received() hands out
 * a copy, so a test can inspect them while the service runs. The destructor wakes the thread
 * through the stop pipe and joins it before closing the descriptors.
 */
#include "no_cors_service.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quillora::desktop {
namespace {

// Gives a request with all fields empty when the connection ends or times out before the blank
// line.
Received read_request(int connection) {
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
  // The target lies between the first and last space: in "POST /hook HTTP/1.1" these are at 4 and
  // 10, so five characters from 5 give "/hook".
  request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
  std::size_t length = 0;
  // The last header's line ends at head_end, so the next start is head_end + 2 and the loop stops.
  for (std::size_t start = line_end + 2; start < head_end; start = line_end + 2) {
    line_end = data.find("\r\n", start);
    const std::string line = data.substr(start, line_end - start);
    const auto colon = line.find(':');
    std::string name = line.substr(0, colon);
    // header() and has_header() compare exactly, so callers must ask for names in lower case.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
    if (name == "content-length") length = std::stoul(value);
    request.headers.emplace_back(name, value);
  }
  request.body = data.substr(head_end + 4);
  // The head's reads may already have brought part of the body, so only the rest is awaited;
  // without a content-length nothing more is read.
  while (request.body.size() < length) {
    const ssize_t count = read(connection, buffer, sizeof buffer);
    if (count <= 0) break;
    request.body.append(buffer, static_cast<std::size_t>(count));
  }
  return request;
}

}  // namespace

std::string Received::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return "";
}

// Tells a missing header from one sent with an empty value, as header() gives "" for both.
bool Received::has_header(const std::string& name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& entry) { return entry.first == name; });
}

std::string json_reply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) +
         " Answer\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

NoCorsService::NoCorsService(std::function<std::string(const Received&)> reply) : reply_(std::move(reply)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(listener_, 8) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // The bind left the port at 0, so the number the kernel chose is read back here.
  socklen_t size = sizeof local;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &size);
  port_ = ntohs(local.sin_port);
  if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  thread_ = std::thread([this] { serve(); });
}

NoCorsService::~NoCorsService() {
  (void)!write(stop_[1], "x", 1);
  thread_.join();
  close(listener_);
  close(stop_[0]);
  close(stop_[1]);
}

std::vector<Received> NoCorsService::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void NoCorsService::serve() {
  pollfd watched[] = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
  while (true) {
    if (poll(watched, 2, -1) < 0) continue;
    if (watched[0].revents) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    timeval limit{5, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    Received request = read_request(connection);
    // The callback runs on the service's thread without mutex_ held, so any state it shares with
    // the test needs its own synchronisation.
    const std::string reply = reply_(request);
    (void)!write(connection, reply.data(), reply.size());
    close(connection);
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(request));
  }
}

}  // namespace quillora::desktop
