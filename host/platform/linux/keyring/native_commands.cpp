/*
 * Builds the vault service from its keychain and lock file, then registers the vault and relay
 * commands, handing both the same function for posting to the main loop.
 */
#include "native_commands.hpp"

#include <glib.h>

#include <stdexcept>

#include "app/identity.hpp"
#include "main_loop_post.hpp"
#include "relay/relay_command.hpp"
#include "secret_service_keychain.hpp"
#include "vault/vault_commands.hpp"
#include "vault_lock_file.hpp"

namespace quillora::host {

namespace {

// Gives nullopt when there is no base folder, rather than a path starting at the root. It only
// composes the path and creates nothing.
std::optional<std::string> application_data_directory() {
  const char* base = g_get_user_data_dir();
  if (!base || !*base) return std::nullopt;
  return std::string(base) + "/" + std::string(kIdentifier);
}

}  // namespace

void register_native_commands(CommandDispatcher& dispatcher) {
  static bool registered = false;
  if (registered) throw std::logic_error("the vault lock is registered once");
  registered = true;
  // Never freed: a worker may still be finishing a command when the loop ends.
  auto* keychain = new SecretServiceKeychain;
  auto* file_lock = new FlockVaultFileLock;
  // Takes the function itself, not a path computed here.
  auto* vault = new VaultService(*keychain, *file_lock, application_data_directory);
  register_vault_commands(dispatcher, *vault, post_to_main_loop);
  register_relay_command(dispatcher, production_relay_endpoint(), post_to_main_loop);
}

}  // namespace quillora::host
