/*
 * Prepares libcurl handles for capped, stoppable https transfers and hands out places for calls in
 * flight. While a transfer runs, libcurl passes each chunk to on_data, which fills the caller's
 * CappedBody, and polls on_progress, which reads the caller's stop token. InFlightLimit is
 * independent of curl and shares one atomic count among its copies.
 */
#include "relay/https_transfer.hpp"

namespace quillora::host {

namespace {

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<CappedBody*>(user);
  const std::size_t length = size * count;
  // Adding length to the stored size could overflow; the subtraction cannot wrap, as bytes never
  // grows past limit here. With limit 10 and 8 bytes held, a chunk of 3 exceeds the 2 left and is
  // dropped whole.
  if (length > body.limit - body.bytes.size()) {
    body.too_large = true;
    return 0;  // short of `length`: libcurl ends the transfer
  }
  body.bytes.append(data, length);
  return length;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

}  // namespace

bool set_https_options(CURL* easy, curl_slist* headers, CappedBody& body, const std::stop_token& stop,
                       const std::string& ca_file) {
  // Without CURLOPT_NOPROGRESS at 0, libcurl would never call on_progress and a stop would go
  // unnoticed.
  const bool configured =
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED)) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.limit)) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_data) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &stop) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  return configured && (ca_file.empty() || curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str()) == CURLE_OK);
}

std::shared_ptr<const void> InFlightLimit::take() const {
  std::size_t now = state_->count.load();
  do {
    // A failed exchange reloads now, so the limit is tested again before each try and two threads
    // cannot both take the last place.
    if (now >= state_->most) return nullptr;
  } while (!state_->count.compare_exchange_weak(now, now + 1));
  // The deleter frees nothing but the place; its captured state keeps the count alive even if the
  // InFlightLimit goes first.
  return std::shared_ptr<const void>(state_.get(), [state = state_](const void*) { --state->count; });
}

}  // namespace quillora::host
