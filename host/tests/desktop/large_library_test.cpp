// A library of a thousand long articles: the program starts into the
// workspace, typing in one article keeps up with the keys, and a kill -9 right
// after a burst of typing loses at most the last fifth of a second of it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "library_seed.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

using namespace std::chrono_literals;

constexpr int kArticles = 1000;
constexpr int kWords = 2000;
// 10 keys per second.
constexpr int kKeyGapMs = 100;
constexpr double kFrameMs = 1000.0 / 60;

// The first article of the library, opened by the workspace at start.
const std::string kOpened = "Bài 1: cách chăm sóc cây cảnh trong nhà";

// From each key's capture-phase keydown to the task after the next frame: the
// typed character is in the document and painted by then.
constexpr const char* kProbe = R"(
  window.__latencies = [];
  window.__pressed = 0;
  document.addEventListener('keydown', () => {
    window.__pressed += 1;
    const pressed = performance.now();
    requestAnimationFrame(() => setTimeout(() => window.__latencies.push(performance.now() - pressed), 0));
  }, true);
  return true;)";

// The caret at the end of the body's last paragraph.
constexpr const char* kCaretAtEnd = R"(
  const editor = document.querySelector('[data-testid="editor-content"]');
  const last = [...editor.querySelectorAll('p')].pop();
  editor.focus();
  const range = document.createRange();
  range.selectNodeContents(last);
  range.collapse(false);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
  return true;)";

constexpr const char* kLastParagraph = R"(
  return [...document.querySelectorAll('[data-testid="editor-content"] p')].pop().textContent;)";

const std::string kWorkspaceWithTheLibrary =
    std::string(kEditorReady) +
    " && document.querySelector('[data-testid=input-article-title]')?.value === " + json(kOpened).dump();

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// Letters typed as real X keys on the program's window, 10 a second.
void type_letters(DesktopProgram& program, const std::string& letters) {
  const std::string window = std::to_string(visible_window(program.pid()));
  std::vector<std::string> command{
      "xdotool", "windowfocus", "--sync", window, "key", "--delay", std::to_string(kKeyGapMs)};
  for (char letter : letters) command.emplace_back(1, letter);
  ASSERT_EQ(run_tool(command, 120s).code, 0) << "xdotool could not type";
}

TEST(LargeLibrary, TypingKeepsUpAndAKillLosesAtMostAFifthOfASecond) {
  KeyringDaemon keyring;
  Profile profile;
  {
    DesktopProgram seeding(profile);
    ASSERT_TRUE(seeding.wait_for_page());
    ASSERT_TRUE(import_generated_library(seeding, kArticles, kWords));
    EXPECT_EQ(seeding.close(), "exit 0");
  }

  const std::string measured = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  const std::string burst = "opqrstuvwxyzabcdefgh";
  {
    DesktopProgram program(profile);
    const auto starting = std::chrono::steady_clock::now();
    ASSERT_TRUE(program.wait_for_page());
    ASSERT_TRUE(program.wait_until(kWorkspaceWithTheLibrary, 120s));
    const auto started = std::chrono::duration<double>(std::chrono::steady_clock::now() - starting).count();
    std::printf("start-up to the workspace with %d articles: %.1f s\n", kArticles + 1, started);
    // The badge counts the sample article and the imported ones.
    EXPECT_EQ(program.run("return document.querySelector('[data-testid=\"btn-my-articles\"]').textContent.endsWith(" +
                          json(std::to_string(kArticles + 1)).dump() + ")"),
              true);

    program.run(kProbe);
    program.run(kCaretAtEnd);
    const std::string window = std::to_string(visible_window(program.pid()));
    // Keys sent as the window takes the focus may reach GTK before the web view: one, unmeasured.
    ASSERT_EQ(run_tool({"xdotool", "windowfocus", "--sync", window, "key", "space"}).code, 0);
    ASSERT_TRUE(program.wait_until("window.__latencies.length === 1", 10s));
    program.run("window.__latencies = []; window.__pressed = 0; return true;");

    type_letters(program, measured);
    ASSERT_TRUE(program.wait_until("window.__latencies.length === window.__pressed", 10s));
    const auto latencies = program.run("return window.__latencies;").get<std::vector<double>>();
    ASSERT_EQ(latencies.size(), measured.size()) << "keys typed on the window never reached the page";
    const double median = quantile(latencies, 0.5);
    const double p95 = quantile(latencies, 0.95);
    std::printf("key to painted frame: median %.1f ms, p95 %.1f ms\n", median, p95);
    EXPECT_LE(median, kFrameMs);
    EXPECT_LT(p95, 2 * kFrameMs);

    // A burst, and the program with its web and network processes killed the
    // moment the last key has gone to the window.
    type_letters(program, burst);
    std::vector<pid_t> processes = descendants(program.pid());
    processes.push_back(program.pid());
    for (pid_t pid : processes) kill(pid, SIGKILL);
    EXPECT_EQ(program.wait_for_exit(10s), "signal 9");
  }

  DesktopProgram restarted(profile);
  ASSERT_TRUE(restarted.wait_for_page());
  ASSERT_TRUE(restarted.wait_until(kWorkspaceWithTheLibrary, 120s));
  // The newest snapshot opened, not an older one after damage.
  EXPECT_EQ(restarted.run("return document.querySelector('[data-testid=\"storage-notice\"]') === null"), true);
  const std::string paragraph = restarted.run(kLastParagraph).get<std::string>();
  const std::size_t typed_from = paragraph.rfind(" " + measured.substr(0, 5));
  ASSERT_NE(typed_from, std::string::npos) << paragraph;
  const std::string kept = paragraph.substr(typed_from + 1);
  ASSERT_EQ(kept.substr(0, measured.size()), measured);
  const std::string kept_burst = kept.substr(measured.size());
  EXPECT_EQ(burst.substr(0, kept_burst.size()), kept_burst);
  // 0.2 s at 10 keys a second.
  EXPECT_GE(kept_burst.size() + 2, burst.size()) << "kept of the burst: " << kept_burst;
  EXPECT_EQ(restarted.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
