#include "relay/relay_request.hpp"

namespace quillora::host {

RelayEndpoint production_relay_endpoint() {
  return RelayEndpoint{QUILLORA_RELAY_BASE_URL, "", std::chrono::seconds(90)};
}

}  // namespace quillora::host
