#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "bridge/command_table.hpp"

// Fresh throw-away certificates for this test process, removed at the end. The
// host's requests trust only their authority; no proxy from the environment may
// step in between them and the loopback stand-ins.
class StandInCertificates : public testing::Environment {
 public:
  static inline std::filesystem::path folder;
  void SetUp() override {
    std::string pattern = std::string(QUILLORA_TEST_BUILD_DIR) + "/stand-in-certificates.XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data()));
    folder = pattern;
    const std::string command = std::string(QUILLORA_TESTS_DIR) + "/make-relay-certificates.sh '" + pattern + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  static std::string file(const char* name) { return (folder / name).string(); }
};

// Runs a command as the window does and waits on the main loop for its one
// reply, which must come on this (the main) thread.
inline std::string dispatch_and_wait(const quillora::host::CommandDispatcher& dispatcher,
                                     const quillora::host::Caller& caller, std::string_view command,
                                     const nlohmann::json& args) {
  const auto main_thread = std::this_thread::get_id();
  std::optional<std::string> answer;
  dispatcher.dispatch(caller, command, args, [&](std::string text) {
    EXPECT_FALSE(answer) << "replied twice";
    EXPECT_EQ(std::this_thread::get_id(), main_thread);
    answer = std::move(text);
  });
  while (!answer) g_main_context_iteration(nullptr, TRUE);
  return *answer;
}
