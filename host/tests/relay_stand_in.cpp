/*
 * Answers HTTP requests on a loopback port with whatever the test's handler returns, over TLS if a
 * certificate is given. The constructor starts an acceptor thread, which gives each connection its
 * own thread to read one request, record it, call the handler and write the answer. One mutex
 * guards the recorded requests, the open sockets and the thread list; the stop flag and the
 * counters are atomic. The destructor ends the acceptor first, then wakes and joins the connection
 * threads, and only then closes their sockets.
 */
#include "relay_stand_in.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

namespace {

// Reads and writes over TLS or the bare socket.
struct Channel {
  int socket;
  // Null means plain HTTP. The channel owns neither this nor the socket; serve() releases the
  // session.
  SSL* tls;
  long read(char* into, std::size_t size) {
    return tls ? SSL_read(tls, into, static_cast<int>(size)) : ::read(socket, into, size);
  }
  // Either call may take only part of the bytes, so it loops until all are sent. SSL_write has no
  // counterpart to MSG_NOSIGNAL, which is why the constructor ignores SIGPIPE.
  bool write(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const long wrote = tls ? SSL_write(tls, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                             : ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0) return false;
      sent += static_cast<std::size_t>(wrote);
    }
    return true;
  }
};

std::string lower(std::string text) {
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Reads one request (head and Content-Length body); false if the peer left first.
bool read_request(Channel& channel, RelayStandIn::Request& request) {
  std::string data;
  char chunk[16384];
  std::size_t head_end;
  // Searches all the data each time, so a blank line split between two reads is still found. The
  // last read may already hold part of the body.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    const long got = channel.read(chunk, sizeof chunk);
    if (got <= 0) return false;
    data.append(chunk, static_cast<std::size_t>(got));
  }
  const std::string head = data.substr(0, head_end);
  std::size_t line_end = head.find("\r\n");
  const std::string first = head.substr(0, line_end);
  request.method = first.substr(0, first.find(' '));
  // Takes what lies between the first and last space: in "POST /x HTTP/1.1" these are at 4 and 7,
  // giving two characters, "/x".
  request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
  // line_end stays on the line break before the next header. The head has no final break, so the
  // last line yields npos and ends the loop.
  while (line_end != std::string::npos && line_end < head.size()) {
    const std::size_t next = head.find("\r\n", line_end + 2);
    const std::string line =
        head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
      request.headers[lower(line.substr(0, colon))] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    line_end = next;
  }
  request.body = data.substr(head_end + 4);
  const auto length = request.headers.find("content-length");
  const std::size_t expected = length == request.headers.end() ? 0 : std::stoul(length->second);
  while (request.body.size() < expected) {
    const long got = channel.read(chunk, sizeof chunk);
    if (got <= 0) return false;
    request.body.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace

RelayStandIn::Answer RelayStandIn::json_answer(int status, const std::string& body, const std::string& type) {
  // Leaves out the blank line, which serve() adds.
  return Answer{"HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close",
                body};
}

RelayStandIn::RelayStandIn(const std::string& certificate, const std::string& key, Handler handler)
    : handler_(std::move(handler)) {
  // A client that hangs up mid-answer must fail the write, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  if (!certificate.empty()) {
    tls_ = SSL_CTX_new(TLS_server_method());
    if (!tls_ || SSL_CTX_use_certificate_chain_file(tls_, certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_, key.c_str(), SSL_FILETYPE_PEM) != 1) {
      throw std::runtime_error("cannot load the stand-in's certificate");
    }
  }
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, so the system picks a free one and getsockname reads it back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  // Started last, so a throw above leaves no running thread behind.
  acceptor_ = std::thread([this] { accept_loop(); });
}

RelayStandIn::~RelayStandIn() {
  stopping_ = true;
  // Wakes the acceptor out of accept4, which then fails and ends its loop.
  shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  close(listener_);
  {
    std::lock_guard lock(mutex_);
    for (int connection : open_) shutdown(connection, SHUT_RDWR);  // wakes workers blocked in read
  }
  // Joined without the mutex, because a worker may still need it to record its request. With the
  // acceptor gone, the list no longer changes.
  for (auto& worker : workers_) worker.join();
  // Closed only now, so no descriptor number can be reused while a worker still holds it.
  for (int connection : open_) close(connection);
  if (tls_) SSL_CTX_free(tls_);
}

std::string RelayStandIn::base_url() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<RelayStandIn::Request> RelayStandIn::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RelayStandIn::accept_loop() {
  while (!stopping_) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    ++connections_;
    std::lock_guard lock(mutex_);
    open_.push_back(connection);
    workers_.emplace_back([this, connection] { serve(connection); });
  }
}

void RelayStandIn::serve(int connection) {
  SSL* tls = nullptr;
  if (tls_) {
    tls = SSL_new(tls_);
    SSL_set_fd(tls, connection);
    if (SSL_accept(tls) != 1) {  // a client that does not trust us hangs up here
      SSL_free(tls);
      return;
    }
  }
  Channel channel{connection, tls};
  Request request;
  if (read_request(channel, request)) {
    {
      // Recorded before the handler runs, so tests can see requests that never get an answer.
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    // Called without the mutex, so handlers on different connections can run at once and wait for
    // each other.
    const Answer answer = handler_(request);
    if (answer.never) {
      char ignored[256];
      // Ends when the client hangs up or the destructor shuts the socket down.
      while (channel.read(ignored, sizeof ignored) > 0) {
      }
    } else if (answer.endless) {
      // The chunk size is in hexadecimal: 10000 is 65'536, matching the spaces that follow.
      const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
      if (channel.write(answer.head + "\r\nTransfer-Encoding: chunked\r\n\r\n")) {
        while (!stopping_ && channel.write(chunk)) streamed_ += 0x10000;
      }
    } else {
      channel.write(answer.head + "\r\n\r\n" + answer.body);
    }
  }
  if (tls) {
    SSL_shutdown(tls);
    SSL_free(tls);
  }
  // Only shuts down; the descriptor is still listed in open_ and the destructor closes it.
  shutdown(connection, SHUT_RDWR);
}
