#pragma once

#include <functional>
#include <string>

#include "app/cors_allowlist.hpp"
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
  // Called on the main thread with what the stored connections allow, after
  // each vault read or write and before the page has the reply.
  using AllowlistChanged = std::function<void(CorsAllowlist)>;

  // Registers the vault, relay, image and connection-test commands on `dispatcher`, which must not
  // dispatch once this object is gone. `image_authority`: empty, or the only
  // authorities the image fetch trusts (the test build's stand-ins).
  NativeCommands(CommandDispatcher& dispatcher, AllowlistChanged allowlist_changed,
                 const std::string& image_authority = {});
  NativeCommands(const NativeCommands&) = delete;
  NativeCommands& operator=(const NativeCommands&) = delete;

 private:
  AllowlistChanged allowlist_changed_;
  // Main thread only: what the stored connections allow, and the connection under test.
  CorsAllowlist stored_ = cors_allowlist(nlohmann::json::object());
  CorsAllowlist under_test_ = stored_;
  SecretServiceKeychain keychain_;
  FlockVaultFileLock file_lock_;
  VaultService vault_;
  WorkerQueue workers_;  // last: joined first
};

}  // namespace quillora::host
