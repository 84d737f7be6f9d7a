// Closing the window: a close request (Ctrl+W, Ctrl+Q, the title bar's close
// button) goes to the page when it listens, and the page destroys the window
// itself; otherwise the window closes.
#include <gtest/gtest.h>

#include "desktop_program.hpp"
#include "title_bar.hpp"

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

struct Gesture {
  const char* name;
  void (*perform)(pid_t);
};
const Gesture kCtrlW{"Ctrl+W", [](pid_t pid) { press_keys(pid, "ctrl+w"); }};
const Gesture kCtrlQ{"Ctrl+Q", [](pid_t pid) { press_keys(pid, "ctrl+q"); }};
const Gesture kTitleBar{"title bar", [](pid_t pid) { click_title_bar_close(visible_window(pid)); }};

using CloseRequest = DesktopTest;

TEST_F(CloseRequest, ReachesAListeningPageWhichKeepsTheWindowUntilItDestroysIt) {
  listen_for_close(*program, true);
  int expected = 0;
  for (const Gesture& gesture : {kCtrlW, kCtrlW, kCtrlQ, kTitleBar}) {
    SCOPED_TRACE(gesture.name);
    gesture.perform(program->pid());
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
    Gesture gesture;
    void (*prepare)(DesktopProgram&);
  } cases[] = {
      {"no listener", kCtrlW, [](DesktopProgram&) {}},
      {"no listener", kCtrlQ, [](DesktopProgram&) {}},
      {"no listener", kTitleBar, [](DesktopProgram&) {}},
      {"a listener that lets it close", kCtrlW, [](DesktopProgram& program) { listen_for_close(program, false); }},
      {"a listener removed again", kCtrlW,
       [](DesktopProgram& program) {
         listen_for_close(program, true);
         program.run(R"(
           window.__unlistenClose();
           return window.__QUILLORA_HOST__.invoke('round_trip').catch(() => {}).then(() => true);)");
       }},
  };
  for (const auto& scenario : cases) {
    SCOPED_TRACE(std::string(scenario.name) + ", " + scenario.gesture.name);
    Profile profile;
    DesktopProgram program(profile);
    ASSERT_TRUE(program.wait_for_page());
    scenario.prepare(program);
    scenario.gesture.perform(program.pid());
    EXPECT_EQ(program.wait_for_exit(), "exit 0");
  }
}

}  // namespace
}  // namespace quillora::desktop
