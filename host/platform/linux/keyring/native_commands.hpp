#pragma once

#include "bridge/command_table.hpp"

namespace quillora::host {

// Creates the process's one VaultLock (with the keychain and the lock file)
// and registers the vault and relay commands. Call once, before the event loop.
void register_native_commands(CommandDispatcher& dispatcher);

}  // namespace quillora::host
