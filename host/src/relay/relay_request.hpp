#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <stop_token>
#include <string>
#include <variant>

#include "app/host_messages.hpp"
#include "app/shared_constants.hpp"

namespace quillora::host {

inline constexpr std::size_t kMaxRelayReplyBytes = shared::kMaxRelayReplyBytes;
inline constexpr std::string_view kRelayChatPath = shared::kRelayChatPath;

// Where and how the relay is reached.
struct RelayEndpoint {
  std::string base_url;  // https://host[:port], no trailing slash
  std::string ca_file;   // empty: the system's authorities; otherwise only this bundle (tests)
  std::chrono::milliseconds timeout{shared::kRelayTimeout};
};

// The endpoint built into this program (the build's relay base address).
RelayEndpoint production_relay_endpoint();

struct RelayHttpResponse {
  long status = 0;
  nlohmann::ordered_json body;  // null when the reply is empty, not JSON or nested too deep
};

// One POST of `body` (compact JSON) to the chat path with the bearer token, on
// a handle of its own: HTTPS only, no redirects followed, peers verified, the
// reply capped at 1 MiB. Blocks; call it off the main thread. Ends early with
// the connection message once `stop` is requested. Returns the response or the
// message to fail with; a failed transfer's reason goes to standard error.
std::variant<RelayHttpResponse, Message> send_relay_request(const RelayEndpoint& endpoint, const std::string& body,
                                                            const std::string& session_token,
                                                            std::stop_token stop = {});

// Once per process, before any request thread starts.
void initialise_relay_transport();

}  // namespace quillora::host
