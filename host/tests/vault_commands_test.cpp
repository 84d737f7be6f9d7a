#include "vault/vault_commands.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "bridge/protocol.hpp"
#include "main_loop_post.hpp"
#include "vault/messages.hpp"
#include "vault/origin.hpp"

using namespace quillora::host;
using nlohmann::json;

namespace {

struct OriginCase {
  const char* url;
  bool own;
};

// Test names show the case, not its bytes.
void PrintTo(const OriginCase& test_case, std::ostream* out) { *out << test_case.url; }

class OwnOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(OwnOrigin, ComparesSchemeAndHostOfTheParsedUrl) { EXPECT_EQ(is_own_origin(GetParam().url), GetParam().own); }

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnOrigin,
    testing::Values(
        // The host's page, in both forms; port, path, query and fragment do not matter.
        OriginCase{"quillora://localhost/index.html", true}, OriginCase{"quillora://localhost", true},
        OriginCase{"QUILLORA://LocalHost/x?y#z", true}, OriginCase{"quillora://localhost:8080/", true},
        OriginCase{"http://quillora.localhost/index.html", true},
        OriginCase{"http://quillora.localhost:1420/?a#b", true},
        // Everything else.
        OriginCase{"quillora://localhost.evil.example/", false}, OriginCase{"quillora://evil.example/localhost", false},
        OriginCase{"quillora://localhost@evil.example/", false}, OriginCase{"quillora://evil@localhost/", false},
        OriginCase{"quillora://localhos%74/", false}, OriginCase{"quillora:localhost", false},
        OriginCase{"quillora-x://localhost/", false}, OriginCase{"https://quillora.localhost/", false},
        OriginCase{"http://localhost/", false}, OriginCase{"http://quillora.localhost.evil/", false},
        OriginCase{"http://x.quillora.localhost/", false},
        OriginCase{"http://quillora.localhost\\@evil.example/", false},
        OriginCase{"https://evil.example/quillora://localhost/", false}, OriginCase{"about:blank", false},
        OriginCase{"", false}),
    [](const testing::TestParamInfo<OriginCase>& param_info) {
      return (param_info.param.own ? "own" : "foreign") + std::to_string(param_info.index);
    });

// Runs a command through the dispatcher and the main loop, as the window does.
class VaultCommands : public testing::Test {
 protected:
  struct Fixed : Keychain {
    Read read() override { return {Status::Absent, {}}; }
    bool store(std::string_view) override { return true; }
  } keychain;
  struct NoLock : VaultFileLock {
    std::unique_ptr<Held> acquire(const std::string&) override { return std::make_unique<Held>(); }
  } file_lock;
  VaultService service{keychain, file_lock, [] { return std::optional<std::string>("data"); }};
  CommandDispatcher dispatcher;

  VaultCommands() { register_vault_commands(dispatcher, service, post_to_main_loop); }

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
const json kWrite = {{"data", {{"gemini", {{"apiKey", "k"}}}}}, {"expectedRevision", 0}};

TEST_F(VaultCommands, AnswerTheMainWindowOnTheMainThread) {
  EXPECT_EQ(call(kMain, "read_secret_vault", json::object()),
            R"({"ok":true,"value":{"revision":0,"data":{},"mode":"keychain"}})");
  EXPECT_EQ(call({"main", "http://quillora.localhost/"}, "write_secret_vault", kWrite),
            R"({"ok":true,"value":{"revision":1,"data":{"gemini":{"apiKey":"k"}},"mode":"keychain"}})");
}

TEST_F(VaultCommands, RefuseOtherWindowsAndPages) {
  for (const Caller& caller : {Caller{"second", "quillora://localhost/index.html"},
                               Caller{"main", "https://evil.example/index.html"}, Caller{"Main", kMain.page_url}}) {
    for (const auto& [name, args] :
         {std::pair{"read_secret_vault", json::object()}, std::pair{"write_secret_vault", kWrite}}) {
      EXPECT_EQ(call(caller, name, args), failure_reply(vault_messages::kForbidden))
          << caller.window_label << " " << caller.page_url << " " << name;
    }
  }
  // No address at all: the web view could not say what it shows.
  EXPECT_EQ(call({"main", ""}, "read_secret_vault", json::object()), failure_reply(vault_messages::kVault));
}

TEST_F(VaultCommands, RefuseUnknownSectionsAsArgumentErrors) {
  const json args = {{"data", {{"gemini", 1}, {"github", 2}}}, {"expectedRevision", 0}};
  EXPECT_EQ(call({"second", ""}, "write_secret_vault", args), failure_reply(vault_messages::kUnknownSection));
}

}  // namespace
