/*
 * Refuses an empty page URL with the generic vault message, and a window other than the main one
 * or a page not the host's own with the access refusal.
 */
#include "vault/origin.hpp"

#include "app/identity.hpp"
#include "app/own_origin.hpp"
#include "vault/messages.hpp"

namespace quillora::host {

std::optional<std::string> check_origin(const Caller& caller) {
  if (caller.page_url.empty()) return std::string(vault_messages::kVault);
  if (caller.window_label != kMainWindowLabel || !is_own_page(caller.page_url)) {
    return std::string(vault_messages::kForbidden);
  }
  return std::nullopt;
}

}  // namespace quillora::host
