#pragma once

#include <optional>
#include <string>

#include "bridge/command_table.hpp"

namespace quillora::host {

// The first check of the vault and relay commands: the main window showing the
// host's own page (is_own_page). Returns the message to refuse with, or nullopt.
std::optional<std::string> check_origin(const Caller& caller);

}  // namespace quillora::host
