#pragma once

#include "app/background.hpp"
#include "bridge/command_table.hpp"
#include "vault/vault_service.hpp"

namespace quillora::host {

// read_secret_vault and write_secret_vault. The origin is checked at once on
// the main thread; the locks and the keychain, which may wait for another
// process or for the user, are waited for on a worker so the window stays live.
void register_vault_commands(CommandDispatcher& dispatcher, VaultService& service, Background background);

}  // namespace quillora::host
