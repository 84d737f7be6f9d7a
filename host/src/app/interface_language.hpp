#pragma once

#include <functional>

#include "bridge/command_table.hpp"
#include "quillora/messages/catalogue.hpp"

namespace quillora::host {

using LanguageChanged = std::function<void(messages::Language)>;

// set_interface_language: the page says which language its interface shows, at
// start and on every change, so that the host's own texts (the menu bar) follow
// it at once. Only the program's own page may say so; `changed` runs on the
// main thread before the reply.
void register_interface_language_command(CommandDispatcher& dispatcher, LanguageChanged changed);

}  // namespace quillora::host
