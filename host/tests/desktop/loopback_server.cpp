/*
 * Answers HTTP requests on one or more local addresses from a single background thread and
 * remembers where each request arrived. The constructor binds the sockets before the thread
 * starts; serve() then takes one connection at a time, reads its head, records it and replies. The
 * request list is shared with the test's thread under mutex_, while a byte in the stop pipe ends
 * the loop.
 */
#include "loopback_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace quillora::desktop {

namespace {

// `port` goes in and comes out: 0 lets the kernel pick a free port, which is written back. The
// constructor passes port_ each time, so the first address picks the port and later ones bind the
// same number.
int listen_on(const std::string& address, int& port) {
  const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(socket_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
      bind(socket_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(socket_fd, 16) != 0) {
    close(socket_fd);
    throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
  }
  socklen_t size = sizeof local;
  getsockname(socket_fd, reinterpret_cast<sockaddr*>(&local), &size);
  port = ntohs(local.sin_port);
  return socket_fd;
}

std::string answer_for(const std::string& target) {
  const bool script = target.ends_with(".js");
  const std::string body = script ? "window.__remoteScriptRan = true;\n" : "pong";
  return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(script ? "text/javascript" : "text/plain") +
         "\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

LoopbackServer::LoopbackServer(const std::vector<std::string>& addresses) {
  if (pipe2(stop_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  for (const auto& address : addresses) listeners_.push_back(listen_on(address, port_));
  thread_ = std::thread([this] { serve(); });
}

// The thread is joined before any descriptor closes, since serve() polls them until it returns.
LoopbackServer::~LoopbackServer() {
  (void)!write(stop_pipe_[1], "x", 1);
  thread_.join();
  for (int listener : listeners_) close(listener);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackServer::serve() {
  // Entry 0 is the stop pipe and listeners start at 1; a stop is checked first, so it wins over
  // waiting connections.
  std::vector<pollfd> watched{{stop_pipe_[0], POLLIN, 0}};
  for (int listener : listeners_) watched.push_back({listener, POLLIN, 0});
  while (true) {
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents) return;
    for (std::size_t index = 1; index < watched.size(); ++index) {
      if (!(watched[index].revents & POLLIN)) continue;
      const int connection = accept4(watched[index].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      // A client that goes silent for five seconds makes read() fail, which ends the head loop and
      // frees the only thread.
      timeval limit{5, 0};
      setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t count = read(connection, buffer, sizeof buffer);
        if (count <= 0) break;
        head.append(buffer, static_cast<std::size_t>(count));
      }
      sockaddr_in local{};
      socklen_t size = sizeof local;
      getsockname(connection, reinterpret_cast<sockaddr*>(&local), &size);
      char address[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &local.sin_addr, address, sizeof address);
      // "GET /ping HTTP/1.1" -> "/ping"
      const auto first_space = head.find(' ');
      const auto second_space = head.find(' ', first_space + 1);
      const std::string target = first_space == std::string::npos || second_space == std::string::npos
                                     ? std::string()
                                     : head.substr(first_space + 1, second_space - first_space - 1);
      {
        // Recorded before the answer is written, so a client that has its answer can already find
        // its request in requests().
        std::lock_guard lock(mutex_);
        requests_.push_back({address, target});
      }
      const std::string answer = answer_for(target);
      (void)!write(connection, answer.data(), answer.size());
      close(connection);
    }
  }
}

}  // namespace quillora::desktop
