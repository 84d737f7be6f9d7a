// The program with its library open: a Secret Service on the session bus lets the
// page read its vault, load the library and guard the window's close itself.
#include <gtest/gtest.h>

#include <chrono>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

using namespace std::chrono_literals;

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
