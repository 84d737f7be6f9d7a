// The program with its library open: a Secret Service on the session bus lets the
// page read its vault, load the library and guard the window's close itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "desktop_program.hpp"

namespace quillora::desktop {
namespace {

using namespace std::chrono_literals;

// A gnome-keyring daemon on the tests' session bus, its login collection
// unlocked with a test password; gone at the end of the test.
class KeyringDaemon {
 public:
  KeyringDaemon() {
    int input[2];
    if (pipe(input) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      close(input[1]);
      execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(input[0]);
    const char password[] = "quillora-test";
    (void)!write(input[1], password, sizeof password - 1);
    close(input[1]);
    for (int tries = 0; tries < 500; ++tries) {
      const auto owner = run_tool({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                   "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                   "string:org.freedesktop.secrets"},
                                  5s);
      if (owner.output.find("boolean true") != std::string::npos) return;
      std::this_thread::sleep_for(20ms);
    }
    throw std::runtime_error("the keyring daemon did not start");
  }
  ~KeyringDaemon() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  KeyringDaemon(const KeyringDaemon&) = delete;
  KeyringDaemon& operator=(const KeyringDaemon&) = delete;

 private:
  pid_t pid_ = -1;
};

// Types into a field the way the page's own handlers see typing.
constexpr const char* kTypeInto = R"(
  const [testId, text] = arguments;
  const field = document.querySelector(`[data-testid="${testId}"]`);
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set;
  setter.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
  return true;)";

constexpr const char* kWorkspaceOpen = "document.querySelector('[data-testid=\"input-focus-keyword\"]') !== null";

TEST(WithTheLibraryOpen, CtrlWSavesTheLatestEditThenClosesAndARestartFindsIt) {
  KeyringDaemon keyring;
  Profile profile;
  {
    DesktopProgram first(profile);
    ASSERT_TRUE(first.wait_for_page());
    ASSERT_TRUE(first.wait_until(kWorkspaceOpen));
    first.run(kTypeInto, {"input-focus-keyword", "chăm sóc cây cảnh"});
    // The page's own close guard answers the request: it saves, then destroys the window.
    press_keys(first.pid(), "ctrl+w");
    EXPECT_EQ(first.wait_for_exit(), "exit 0");
  }
  DesktopProgram second(profile);
  ASSERT_TRUE(second.wait_for_page());
  ASSERT_TRUE(second.wait_until(kWorkspaceOpen));
  EXPECT_EQ(second.run("return document.querySelector('[data-testid=\"input-focus-keyword\"]').value"),
            "chăm sóc cây cảnh");
  // The vault was read from the keyring, not refused.
  EXPECT_EQ(second.run("return document.querySelector('[data-testid=\"storage-notice\"]') === null"), true);
  EXPECT_EQ(second.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
