#pragma once

#include <functional>

#include "app/background.hpp"
#include "bridge/command_table.hpp"
#include "vault/vault_service.hpp"

namespace quillora::host {

// Sees every document a command read or wrote, on the worker, before the page
// gets the reply (what the window allows follows the stored connections).
using StoredDocument = std::function<void(const VaultDocument&)>;

// read_secret_vault and write_secret_vault. The origin is checked at once on
// the main thread; the locks and the keychain, which may wait for another
// process or for the user, are waited for on a worker so the window stays live.
void register_vault_commands(CommandDispatcher& dispatcher, VaultService& service, Background background,
                             StoredDocument stored = {});

}  // namespace quillora::host
