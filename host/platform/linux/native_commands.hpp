#pragma once

#include "app/worker_queue.hpp"
#include "bridge/command_table.hpp"
#include "keyring/secret_service_keychain.hpp"
#include "keyring/vault_lock_file.hpp"
#include "vault/vault_service.hpp"

namespace quillora::host {

// The process's one VaultLock (inside the vault service, with the keychain and
// the lock file) and the worker queue the vault and relay commands run on.
// Create one before the event loop and keep it until the loop has ended:
// destroying it joins the workers before the services they use go.
class NativeCommands {
 public:
  // Registers the vault and relay commands on `dispatcher`, which must not
  // dispatch once this object is gone.
  explicit NativeCommands(CommandDispatcher& dispatcher);
  NativeCommands(const NativeCommands&) = delete;
  NativeCommands& operator=(const NativeCommands&) = delete;

 private:
  SecretServiceKeychain keychain_;
  FlockVaultFileLock file_lock_;
  VaultService vault_;
  WorkerQueue workers_;  // last: joined first
};

}  // namespace quillora::host
