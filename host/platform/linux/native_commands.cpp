#include "native_commands.hpp"

#include <glib.h>

#include <stdexcept>

#include "app/identity.hpp"
#include "app/origin_check.hpp"
#include "bridge/protocol.hpp"
#include "images/image_fetch.hpp"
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

NativeCommands::NativeCommands(CommandDispatcher& dispatcher, AllowlistChanged allowlist_changed,
                               const std::string& image_authority)
    : allowlist_changed_(std::move(allowlist_changed)),
      vault_(keychain_, file_lock_, application_data_directory),
      workers_(kWorkers) {
  if (!claim_the_one_vault_lock()) throw std::logic_error("the vault lock is registered once");
  const Background background{workers_, post_to_main_loop};
  // Posted before the reply, so the window allows a new target before the page can use it.
  register_vault_commands(dispatcher, vault_, background, [this](const VaultDocument& stored) {
    post_to_main_loop([this, allowlist = cors_allowlist(stored.data)] {
      stored_ = allowlist;
      allowlist_changed_(joined(stored_, under_test_));
    });
  });
  // The settings test a connection before they store it: its address is
  // allowed from the test on, until another connection is tested.
  dispatcher.set_handler("allow_connection_test",
                         [this](const Caller& caller, const nlohmann::json& args, Reply reply) {
                           if (auto refused = check_origin(caller)) return reply(failure_reply(*refused));
                           under_test_ = cors_allowlist(args.at("data"));
                           allowlist_changed_(joined(stored_, under_test_));
                           reply(success_reply(nullptr));
                         });
  register_relay_command(dispatcher, production_relay_endpoint(), background);
  register_image_command(dispatcher, ImageFetchSettings{image_authority}, background);
}

}  // namespace quillora::host
