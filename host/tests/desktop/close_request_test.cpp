// Closing the window: a close request (Ctrl+W, Ctrl+Q) goes to the page when it
// listens, and the page destroys the window itself; otherwise the window closes.
#include <gtest/gtest.h>

#include "desktop_program.hpp"

namespace quillora::desktop {
namespace {

// Registers a close listener that counts the requests and, if asked, keeps the
// window. The bridge call after it (a name outside the table, answered at once)
// reaches the host only once the host holds the listener, so a key pressed
// afterwards finds it registered.
void listen_for_close(DesktopProgram& program, bool keep_window) {
  program.run(R"(
    window.__closeRequests = 0;
    const keep = arguments[0];
    return window.__QUILLORA_HOST__
        .onCloseRequested((request) => {
          window.__closeRequests += 1;
          if (keep) request.preventDefault();
        })
        .then((unlisten) => { window.__unlistenClose = unlisten; })
        .then(() => window.__QUILLORA_HOST__.invoke('round_trip').catch(() => {}))
        .then(() => true);)",
              {keep_window});
}

using CloseRequest = DesktopTest;

TEST_F(CloseRequest, ReachesAListeningPageWhichKeepsTheWindowUntilItDestroysIt) {
  listen_for_close(*program, true);
  int expected = 0;
  for (const char* keys : {"ctrl+w", "ctrl+w", "ctrl+q"}) {
    SCOPED_TRACE(keys);
    press_keys(program->pid(), keys);
    ++expected;
    EXPECT_TRUE(program->wait_until("window.__closeRequests === " + std::to_string(expected)));
    EXPECT_FALSE(program->record().status().has_value());
    EXPECT_NO_THROW(visible_window(program->pid()));
  }
  // The page ends it: the fixture destroys the window through the bridge and
  // expects the program to exit with status 0.
}

TEST(CloseWithoutKeeping, ClosesTheWindowAndEndsTheProgram) {
  const struct {
    const char* name;
    const char* keys;
    void (*prepare)(DesktopProgram&);
  } cases[] = {
      {"no listener, Ctrl+W", "ctrl+w", [](DesktopProgram&) {}},
      {"no listener, Ctrl+Q", "ctrl+q", [](DesktopProgram&) {}},
      {"a listener that lets it close", "ctrl+w", [](DesktopProgram& program) { listen_for_close(program, false); }},
      {"a listener removed again", "ctrl+w",
       [](DesktopProgram& program) {
         listen_for_close(program, true);
         program.run(R"(
           window.__unlistenClose();
           return window.__QUILLORA_HOST__.invoke('round_trip').catch(() => {}).then(() => true);)");
       }},
  };
  for (const auto& scenario : cases) {
    SCOPED_TRACE(scenario.name);
    Profile profile;
    DesktopProgram program(profile);
    ASSERT_TRUE(program.wait_for_page());
    scenario.prepare(program);
    press_keys(program.pid(), scenario.keys);
    EXPECT_EQ(program.wait_for_exit(), "exit 0");
  }
}

}  // namespace
}  // namespace quillora::desktop
