// Keyring waits that nobody answers: an unlock prompt left open, and a keyring
// daemon that goes away in the middle of one. Runs under with-keyring.sh, with
// a prompter of its own on the private bus that takes every prompt and never
// answers it.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/host_messages.hpp"
#include "case_name.hpp"
#include "glib_handles.hpp"
#include "secret_service_keychain.hpp"
#include "vault/vault_service.hpp"
#include "vault_lock_file.hpp"

using namespace quillora::host;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Owns the system prompter's name on the session bus. Every call on the
// prompter gets an empty success reply and then nothing more, so the keyring
// daemon waits for a prompt that never becomes ready.
class SilentPrompter {
 public:
  SilentPrompter() {
    GErrorSlot error;
    gchar_ptr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    EXPECT_TRUE(address) << error.message();
    connection_.reset(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error.out()));
    EXPECT_TRUE(connection_) << error.message();
    if (!connection_) return;
    g_dbus_connection_add_filter(connection_.get(), on_message, this, nullptr);
    glib_handle<GVariant, g_variant_unref> owned(g_dbus_connection_call_sync(
        connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.gnome.keyring.SystemPrompter", 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error.out()));
    guint result = 0;
    if (owned) g_variant_get(owned.get(), "(u)", &result);
    EXPECT_EQ(result, 1u) << "the prompter's name is ours " << error.message();
  }

  bool wait_for_a_prompt(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (calls_ == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    return calls_ > 0;
  }

 private:
  // On GDBus's worker thread.
  static GDBusMessage* on_message(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                                  gpointer self) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
        g_strcmp0(g_dbus_message_get_path(message), "/org/gnome/keyring/Prompter") != 0) {
      return message;
    }
    ++static_cast<SilentPrompter*>(self)->calls_;
    gobject_ptr<GDBusMessage> reply(g_dbus_message_new_method_reply(message));
    g_dbus_connection_send_message(connection, reply.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(message);
    return nullptr;
  }

  gobject_ptr<GDBusConnection> connection_;
  std::atomic<int> calls_{0};
};

void lock_default_collection() {
  GErrorSlot error;
  gobject_ptr<SecretService> service(
      secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, error.out()));
  ASSERT_TRUE(service) << error.message();
  gobject_ptr<SecretCollection> collection(secret_collection_for_alias_sync(
      service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
  ASSERT_TRUE(collection) << error.message();
  GList objects{collection.get(), nullptr, nullptr};
  EXPECT_EQ(secret_service_lock_sync(service.get(), &objects, nullptr, nullptr, error.out()), 1) << error.message();
}

// Ends the keyring daemon of this test's private bus.
void kill_keyring_daemon() {
  GErrorSlot error;
  gobject_ptr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  ASSERT_TRUE(bus) << error.message();
  glib_handle<GVariant, g_variant_unref> answer(
      g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "GetConnectionUnixProcessID", g_variant_new("(s)", "org.freedesktop.secrets"),
                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error.out()));
  ASSERT_TRUE(answer) << error.message();
  guint32 pid = 0;
  g_variant_get(answer.get(), "(u)", &pid);
  ASSERT_GT(pid, 0u);
  ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGKILL), 0);
}

struct PromptCase {
  const char* name;
  std::chrono::milliseconds prompt_limit;
  bool kill_daemon;  // while the prompt is open
};

void PrintTo(const PromptCase& test_case, std::ostream* out) { *out << test_case.name; }

class UnansweredPrompt : public testing::TestWithParam<PromptCase> {
 protected:
  UnansweredPrompt() {
    const char* session = std::getenv("QUILLORA_KEYRING_SESSION");
    EXPECT_TRUE(session) << "run under tests/with-keyring.sh";
    directory = std::string(session ? session : testing::TempDir().c_str()) + "/data/com.quillora.desktop";
  }

  std::string directory;
  SecretServiceKeychain keychain{GetParam().prompt_limit};
  FlockVaultFileLock file_lock;
  VaultService vault{keychain, file_lock, [this] { return std::optional<std::string>(directory); }};
};

// The code of the refusal.
std::string error_of(const VaultOutcome& outcome) {
  const auto* refused = std::get_if<Message>(&outcome);
  return refused ? refused->code : "(revision " + std::to_string(std::get<VaultDocument>(outcome).revision) + ")";
}

TEST_P(UnansweredPrompt, EndsTheWaitWithTheKeychainMessageAndLaterCallsAnswer) {
  ASSERT_TRUE(std::holds_alternative<VaultDocument>(vault.write(json{{"gemini", 1}}, 0)));
  lock_default_collection();
  SilentPrompter prompter;
  auto read = std::async(std::launch::async, [this] { return vault.read(); });
  ASSERT_TRUE(prompter.wait_for_a_prompt(20s)) << "the keyring never asked to unlock";
  if (GetParam().kill_daemon) kill_keyring_daemon();
  // The test's own time limit stands for "forever" here.
  EXPECT_EQ(error_of(read.get()), codes::vault::kKeychain);
  // The vault lock is free again: the next calls answer too.
  EXPECT_EQ(error_of(vault.read()), codes::vault::kKeychain);
  EXPECT_EQ(error_of(vault.write(json{{"gemini", 2}}, 1)), codes::vault::kKeychain);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnansweredPrompt,
                         testing::Values(
                             // The bound is the user's time to answer, shortened here.
                             PromptCase{"leftOpen", 1s, false},
                             // Far beyond the test's time limit: only the daemon's going may end the wait.
                             PromptCase{"daemonKilled", std::chrono::hours(1), true}),
                         CaseName{});

}  // namespace
