/*
 * Fills a RelayEndpoint from the QUILLORA_RELAY_BASE_URL macro, naming no CA bundle.
 */
#include "relay/relay_request.hpp"

namespace quillora::host {

RelayEndpoint production_relay_endpoint() { return RelayEndpoint{QUILLORA_RELAY_BASE_URL, "", shared::kRelayTimeout}; }

}  // namespace quillora::host
