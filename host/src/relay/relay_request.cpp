#include "relay/relay_request.hpp"

#include <curl/curl.h>

#include <csignal>
#include <memory>
#include <mutex>

#include "app/diagnostics.hpp"
#include "bridge/json_nesting.hpp"
#include "relay/https_transfer.hpp"

namespace quillora::host {

namespace {

using curl_ptr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using header_list = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The reason is libcurl's fixed text for the code, which never holds the token or the body.
void log_curl_failure(std::string_view what, CURLcode code) { log_failure("relay", what, curl_easy_strerror(code)); }

header_list append(header_list list, const std::string& header) {
  curl_slist* grown = curl_slist_append(list.get(), header.c_str());
  // On failure libcurl leaves the old list untouched; `list` still owns it and frees it here.
  if (!grown) return header_list(nullptr, curl_slist_free_all);
  // The grown list contains the old nodes, so ownership must be given up before wrapping it again,
  // or they would be freed twice.
  list.release();
  return header_list(grown, curl_slist_free_all);
}

}  // namespace

void initialise_relay_transport() {
  static std::once_flag once;
  // Both registration and each request come through here; the first caller does the work and
  // others wait until it is done.
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Requests run with CURLOPT_NOSIGNAL, so a peer that hangs up must not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
  });
}

std::variant<RelayHttpResponse, Message> send_relay_request(const RelayEndpoint& endpoint, const std::string& body,
                                                            const std::string& session_token, std::stop_token stop) {
  const Message connection = message(codes::relay::kConnection);
  initialise_relay_transport();
  curl_ptr handle(curl_easy_init(), curl_easy_cleanup);
  if (!handle) {
    log_failure("relay", "cannot create a transfer", "");
    return connection;
  }
  header_list headers(nullptr, curl_slist_free_all);
  for (const std::string& header :
       {std::string("Content-Type: application/json"), "Authorization: Bearer " + session_token,
        std::string("Expect:")}) {  // no 100-continue round trip before the body
    headers = append(std::move(headers), header);
    if (!headers) return connection;
  }

  const std::string url = endpoint.base_url + std::string(kRelayChatPath);
  CappedBody reply(kMaxRelayReplyBytes);
  CURL* easy = handle.get();
  bool configured =
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      set_https_options(easy, headers.get(), reply, stop, endpoint.ca_file) &&
      // One total bound for resolving, connecting, sending and reading; the
      // threaded resolver lets it cover name resolution too.
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(endpoint.timeout.count())) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK;
  if (!configured) {
    log_failure("relay", "cannot configure the request", "");
    return connection;
  }

  const CURLcode result = curl_easy_perform(easy);
  if (reply.too_large || result == CURLE_FILESIZE_EXCEEDED) return message(codes::relay::kReplyTooLarge);
  if (result != CURLE_OK) {
    log_curl_failure("request failed", result);
    return connection;
  }

  long status = 0;
  if (const CURLcode read = curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status); read != CURLE_OK) {
    log_curl_failure("no status", read);
    return connection;
  }
  // A reply nested deeper than the bridge allows is as unreadable as one that is not JSON.
  RelayHttpResponse response{status, nullptr};
  if (json_nesting_within_limit(reply.bytes)) {
    response.body = nlohmann::ordered_json::parse(reply.bytes, nullptr, false);
    if (response.body.is_discarded()) response.body = nullptr;
  }
  return response;
}

}  // namespace quillora::host
