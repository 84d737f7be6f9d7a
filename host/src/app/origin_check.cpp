/*
 * Decides whether a command's caller is the program's own page in its main window.
 */
#include "app/origin_check.hpp"

#include "app/identity.hpp"
#include "app/own_origin.hpp"

namespace quillora::host {

std::optional<Message> check_origin(const Caller& caller) {
  // Tested first, or an empty address would be reported as forbidden.
  if (caller.page_url.empty()) return message(codes::vault::kUnavailable);
  if (caller.window_label != kMainWindowLabel || !is_own_page(caller.page_url)) {
    return message(codes::vault::kForbidden);
  }
  return std::nullopt;
}

}  // namespace quillora::host
