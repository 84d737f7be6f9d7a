#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "page_scripts.hpp"
#include "webdriver.hpp"

namespace quillora::desktop {

// A fresh home folder with its own XDG folders, so that no run touches the
// user's data; removed at the end.
class Profile {
 public:
  Profile();
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  const std::filesystem::path& home() const { return home_; }
  std::filesystem::path data_home() const { return home_ / "data"; }
  std::map<std::string, std::string> environment() const;

 private:
  std::filesystem::path home_;
};

// What the launcher leaves in its folder about one start of the program.
class RunRecord {
 public:
  explicit RunRecord(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }

  pid_t pid(std::chrono::milliseconds timeout = 30s) const;
  long long started_ns() const;  // wall clock just before the program started
  // "exit N" or "signal N"; nothing while the program runs.
  std::optional<std::string> status() const;
  std::optional<std::string> wait_for_status(std::chrono::milliseconds timeout) const;
  // What the program has written on standard error so far.
  std::string error_output() const;

 private:
  std::filesystem::path folder_;
};

// The environment WebKitWebDriver needs to start the test build of the program
// (quillora-automation) through the launcher, and the capabilities that name it.
std::map<std::string, std::string> launch_environment(const Profile& profile, const RunRecord& record);

// What a test changes in the program's environment: a variable set, or removed when empty.
using EnvironmentChanges = std::map<std::string, std::string>;
// The program shows its widgets on the accessibility bus (accessibility.hpp).
inline const EnvironmentChanges kAccessible{{"NO_AT_BRIDGE", ""}};
json launch_capabilities(const std::vector<std::string>& arguments);

// The processes started by `pid` and by them (WebKit's web and network
// processes for the program), read from /proc.
std::vector<pid_t> descendants(pid_t pid);
// True once the process is gone or is only waiting to be reaped.
bool has_ended(pid_t pid);

// Runs a tool with a deadline; returns its exit code (-1 on timeout) and output.
struct ToolResult {
  int code = -1;
  std::string output;
};
ToolResult run_tool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 20s);

// Throw-away certificates for the HTTPS stand-ins (ca.pem, server.pem,
// server.key, rogue.*), made for this test process and removed at the end.
class StandInCertificates {
 public:
  StandInCertificates();
  ~StandInCertificates();
  StandInCertificates(const StandInCertificates&) = delete;
  StandInCertificates& operator=(const StandInCertificates&) = delete;
  std::string file(const char* name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

// Polls the session bus until `name` has an owner, as a service started by a
// test takes it once it is up; false if none takes it within some 10 s.
bool wait_for_session_name(const std::string& name);

// The program's visible top-level X window (polled until it is mapped).
unsigned long visible_window(pid_t pid, std::chrono::milliseconds timeout = 20s);
// Focuses that window and types keys on it, as a user would ("ctrl+w").
void press_keys(pid_t pid, const std::string& keys);

// The test build of the program, started by WebKitWebDriver with --automation and driven
// through one session. Ended in the destructor if the test did not end it.
class DesktopProgram {
 public:
  // `capabilities` go along with the session's own (e.g. acceptInsecureCerts).
  explicit DesktopProgram(const Profile& profile, const EnvironmentChanges& changes = {},
                          const json& capabilities = json::object());
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  Session& session() { return *session_; }
  const RunRecord& record() const { return record_; }
  pid_t pid() const { return record_.pid(); }

  json run(const std::string& script, const json& arguments = json::array()) {
    return session_->execute(script, arguments);
  }
  // The script gets its arguments and, last, `done` to call with the result.
  json run_async(const std::string& script, const json& arguments = json::array()) {
    return session_->execute_async(script, arguments);
  }
  // A user's click on the element with that test id, once it is there.
  void click(const std::string& test_id) {
    ASSERT_TRUE(wait_until(selector(test_id) + " !== null")) << test_id;
    run(kClick, {test_id});
  }
  // Typing into the field with that test id, as the page's own handlers see it.
  void type(const std::string& test_id, const std::string& text) { run(kTypeInto, {test_id, text}); }
  // Polls a JavaScript expression until it is true; fails the test otherwise.
  ::testing::AssertionResult wait_until(const std::string& expression, std::chrono::milliseconds timeout = 30s);
  // The document loaded and the engine passed its self-check.
  ::testing::AssertionResult wait_for_page();

  std::optional<std::string> wait_for_exit(std::chrono::milliseconds timeout = 30s) const {
    return record_.wait_for_status(timeout);
  }
  // Destroys the window through the page's bridge, waits for the program to
  // end, then ends the session. Returns how it ended ("exit 0" when clean).
  std::string close();

 private:
  void stop();
  void note_helpers();

  RunRecord record_;
  std::vector<pid_t> helpers_;  // the program's own processes, seen while it ran
  std::unique_ptr<WebDriverProcess> driver_;
  std::unique_ptr<Session> session_;
  bool stopped_ = false;
};

// A 1×1 PNG as a backup carries it, and its source in an article.
inline const std::string kPixelPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
inline const std::string kPixelPngSource =
    "local-image:6b7fa434f92a8b80aab02d9bf1a12e49ffcae424e4013a1c4f68b67e3d2bbcd0.png";

// An article as a backup stores it, with no tone, audience, intent or LSI keywords.
inline json article_record(const std::string& id, const std::string& title, const std::string& content,
                           const std::string& focus_keyword, const std::string& meta_description = "",
                           int updated_at = 1) {
  return {{"id", id},
          {"title", title},
          {"metaDescription", meta_description},
          {"focusKeyword", focus_keyword},
          {"lsiKeywords", json::array()},
          {"contentType", "blog"},
          {"tone", ""},
          {"targetAudience", ""},
          {"searchIntent", ""},
          {"content", content},
          {"createdAt", 1},
          {"updatedAt", updated_at}};
}

// Restores a backup of `articles` and `images` through My Articles and waits until its
// question and its confirmation are answered (kRecordDialogs must be recording).
inline ::testing::AssertionResult restore_backup(DesktopProgram& program, const json& articles,
                                                 const json& images = json::array()) {
  const json backup = {{"app", "quillora"},    {"version", "0.1.7"},
                       {"exportedAt", 1},      {"articleCount", articles.size()},
                       {"articles", articles}, {"images", images}};
  program.click("btn-my-articles");
  if (auto chooser = program.wait_until(selector("input-articles-import-file") + " !== null"); !chooser) return chooser;
  program.run(kRestore, {backup.dump()});
  return program.wait_until("window.__alerts.length === 2");
}

// One fresh profile and one program per test; the program must end cleanly.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = std::make_unique<DesktopProgram>(profile);
    ASSERT_TRUE(program->wait_for_page());
  }
  void TearDown() override {
    if (program) {
      EXPECT_EQ(program->close(), "exit 0");
    }
  }

  Profile profile;
  std::unique_ptr<DesktopProgram> program;
};

}  // namespace quillora::desktop
