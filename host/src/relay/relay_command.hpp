#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/background.hpp"
#include "bridge/command_table.hpp"
#include "relay/relay_request.hpp"

namespace quillora::host {

// Steps 2 to 6 of request_talvera_relay, in order: the action, the body's type
// and size, validate_ai_body, the session token. Returns the first failure.
std::optional<Message> check_relay_request(const nlohmann::json& args);

// At most this many relay requests are in flight; more are refused at once, so
// the page can neither fill the worker queue nor keep the vault waiting.
inline constexpr std::size_t kMaxRelayCallsInFlight = 4;

// request_talvera_relay: checked at once on the main thread, sent on the worker
// queue, answered on the main loop. A call the page cancels ends its transfer.
void register_relay_command(CommandDispatcher& dispatcher, RelayEndpoint endpoint, Background background);

}  // namespace quillora::host
