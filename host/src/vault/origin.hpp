#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_table.hpp"

namespace quillora::host {

// True when `url` is the host's own page: the document scheme with host
// "localhost", or http on "<scheme>.localhost". Port, path, query and fragment
// do not matter; anything the parser does not understand is refused.
bool is_own_origin(std::string_view url);

// The first check of the vault and relay commands: the main window showing the
// host's own page. Returns the message to refuse with, or nullopt.
std::optional<std::string> check_origin(const Caller& caller);

}  // namespace quillora::host
