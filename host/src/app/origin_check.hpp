#pragma once

#include <optional>

#include "app/host_messages.hpp"
#include "bridge/command_table.hpp"

namespace quillora::host {

// The first check of the commands that only the program's own page may call
// (the vault, the relay): the main window showing the host's own page
// (is_own_page). Returns the message to refuse with, or nullopt.
std::optional<Message> check_origin(const Caller& caller);

}  // namespace quillora::host
