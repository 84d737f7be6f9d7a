#include "vault/vault_commands.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "bridge/protocol.hpp"
#include "main_loop_post.hpp"
#include "refusal.hpp"

using namespace quillora::host;
using namespace quillora::host::testing_support;
using nlohmann::json;

namespace {

// Runs a command through the dispatcher and the main loop, as the window does.
class VaultCommands : public testing::Test {
 protected:
  // Finds nothing on read and reports success on store without keeping the text.
  struct Fixed : Keychain {
    Read read() override { return {Status::Absent, {}}; }
    bool store(std::string_view) override { return true; }
  } keychain;
  struct NoLock : VaultFileLock {
    std::unique_ptr<Held> acquire(const std::string&) override { return std::make_unique<Held>(); }
  } file_lock;
  VaultService service{keychain, file_lock, [] { return std::optional<std::string>("data"); }};
  CommandDispatcher dispatcher;

  WorkerQueue workers{2};  // last: joined before the service goes

  VaultCommands() { register_vault_commands(dispatcher, service, Background{workers, post_to_main_loop}); }

  // Iterating with TRUE sleeps until a source is ready, so a command that never replies hangs the
  // test instead of failing it. A reply made inside dispatch itself skips the loop.
  std::string call(const Caller& caller, std::string_view name, const json& args) {
    std::optional<std::string> answer;
    std::thread::id replied_on;
    dispatcher.dispatch(caller, name, args, [&](std::string text) {
      EXPECT_FALSE(answer) << "replied twice";
      replied_on = std::this_thread::get_id();
      answer = std::move(text);
    });
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(replied_on, std::this_thread::get_id());
    return *answer;
  }
};

const Caller kMain{"main", "quillora://localhost/index.html"};
// The expected revision matches a fresh vault, so a permitted write moves it from 0 to 1.
const json kWrite = {{"data", {{"gemini", {{"apiKey", "k"}}}}}, {"expectedRevision", 0}};

TEST_F(VaultCommands, AnswerTheMainWindowOnTheMainThread) {
  // Compared as text because key order counts: revision, data, mode is not the alphabetical order
  // a plain json object would give.
  EXPECT_EQ(call(kMain, "read_secret_vault", json::object()),
            R"({"ok":true,"value":{"revision":0,"data":{},"mode":"keychain"}})");
  EXPECT_EQ(call({"main", "quillora://localhost/settings?tab=ai#keys"}, "write_secret_vault", kWrite),
            R"({"ok":true,"value":{"revision":1,"data":{"gemini":{"apiKey":"k"}},"mode":"keychain"}})");
}

TEST_F(VaultCommands, RefuseOtherWindowsAndPages) {
  // Each caller differs from kMain in one field only; "Main" shows that labels are compared with
  // case.
  for (const Caller& caller : {Caller{"second", "quillora://localhost/index.html"},
                               Caller{"main", "https://evil.example/index.html"}, Caller{"Main", kMain.page_url},
                               // The form for web views without custom schemes: not this program's.
                               Caller{"main", "http://quillora.localhost/index.html"}}) {
    // The write's arguments are valid, so only the caller can be the reason for the refusal.
    for (const auto& [name, args] :
         {std::pair{"read_secret_vault", json::object()}, std::pair{"write_secret_vault", kWrite}}) {
      EXPECT_EQ(call(caller, name, args), failure_reply(message(codes::vault::kForbidden)))
          << caller.window_label << " " << caller.page_url << " " << name;
    }
  }
  // No address at all: the web view could not say what it shows.
  EXPECT_EQ(call({"main", ""}, "read_secret_vault", json::object()),
            failure_reply(message(codes::vault::kUnavailable)));
}

TEST_F(VaultCommands, RefuseUnknownSectionsAsArgumentErrors) {
  // This caller has a wrong label and no address, yet the answer is about the section: arguments
  // are checked before the caller.
  const json args = {{"data", {{"gemini", 1}, {"github", 2}}}, {"expectedRevision", 0}};
  // The sections come from the shared constants; the sentence stays as the page has always read it.
  EXPECT_EQ(refusal_of(call({"second", ""}, "write_secret_vault", args)),
            (Refusal{"Tham số \"data\" của lệnh write_secret_vault chỉ được chứa các mục gemini, wordpress, haravan, "
                     "webhook và relay.",
                     "vault.unknownSection",
                     {{"sections", "gemini, wordpress, haravan, webhook"}, {"lastSection", "relay"}}}));
  // The last section is a parameter of its own, so each language can put its own "and" before it.
  EXPECT_EQ(quillora::messages::render(unknown_section_message(), quillora::messages::Language::kEnglish),
            "The \"data\" argument of write_secret_vault may only hold the gemini, wordpress, haravan, webhook and "
            "relay sections.");
}

}  // namespace
