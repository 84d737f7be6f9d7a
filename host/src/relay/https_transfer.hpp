#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>

namespace quillora::host {

// An answer's bytes, cut at `limit` while they arrive.
struct CappedBody {
  explicit CappedBody(std::size_t most) : limit(most) {}
  std::size_t limit;
  std::string bytes;
  bool too_large = false;
};

// The options the host's own requests share: https only, redirects not followed
// by libcurl, peers verified (against `ca_file` alone when it is set), no .netrc,
// no signals, `headers` sent, the answer kept in `body` within its limit, and the
// transfer ended once `stop` is requested. All three must outlive the transfer.
bool set_https_options(CURL* easy, curl_slist* headers, CappedBody& body, const std::stop_token& stop,
                       const std::string& ca_file);

// Stopped once either token is: a call's transfer ends when the application
// ends or the page gives up on the call.
class EitherStop {
 public:
  EitherStop(const std::stop_token& first, const std::stop_token& second)
      : on_first_(first, Stop{&source_}), on_second_(second, Stop{&source_}) {}
  std::stop_token token() const { return source_.get_token(); }

 private:
  struct Stop {
    std::stop_source* source;
    void operator()() const { source->request_stop(); }
  };
  std::stop_source source_;
  std::stop_callback<Stop> on_first_;
  std::stop_callback<Stop> on_second_;
};

// At most `most` calls in flight; more are refused at once so the page cannot
// fill the worker queue.
class InFlightLimit {
 public:
  explicit InFlightLimit(std::size_t most) : state_(std::make_shared<State>(most)) {}
  // A place held until the handle and its copies go; null when every place is taken.
  std::shared_ptr<const void> take() const;

 private:
  struct State {
    explicit State(std::size_t limit) : most(limit) {}
    const std::size_t most;
    std::atomic<std::size_t> count{0};
  };
  std::shared_ptr<State> state_;
};

}  // namespace quillora::host
