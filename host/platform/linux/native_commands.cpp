#include "native_commands.hpp"

#include <glib.h>

#include <stdexcept>

#include "app/identity.hpp"
#include "main_loop_post.hpp"
#include "relay/relay_command.hpp"
#include "vault/vault_commands.hpp"

namespace quillora::host {

namespace {

std::optional<std::string> application_data_directory() {
  const char* base = g_get_user_data_dir();
  if (!base || !*base) return std::nullopt;
  return std::string(base) + "/" + std::string(kIdentifier);
}

// Vault commands wait for each other on the VaultLock; the rest are relay
// requests, which may all be in flight at once.
constexpr std::size_t kWorkers = 8;

bool claim_the_one_vault_lock() {
  static bool registered = false;
  if (registered) return false;
  registered = true;
  return true;
}

}  // namespace

NativeCommands::NativeCommands(CommandDispatcher& dispatcher, AllowlistChanged allowlist_changed)
    : vault_(keychain_, file_lock_, application_data_directory), workers_(kWorkers) {
  if (!claim_the_one_vault_lock()) throw std::logic_error("the vault lock is registered once");
  const Background background{workers_, post_to_main_loop};
  // Posted before the reply, so the window allows a new target before the page can use it.
  register_vault_commands(dispatcher, vault_, background, [allowlist_changed](const VaultDocument& stored) {
    post_to_main_loop([allowlist = cors_allowlist(stored.data), allowlist_changed] { allowlist_changed(allowlist); });
  });
  register_relay_command(dispatcher, production_relay_endpoint(), background);
}

}  // namespace quillora::host
