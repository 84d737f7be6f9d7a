// The program with its library open: a Secret Service on the session bus lets the
// page read its vault, load the library and guard the window's close itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

struct Boxes {
  const char* language;
  const char* question;
  std::vector<std::string> answers;
  const char* notice;
  const char* close;
};

// The box on screen: its kind, title, text, buttons and the focused control.
constexpr const char* kShownBox = R"(
  const box = document.querySelector('[data-testid="message-dialog"]');
  if (!box) return null;
  return {
    kind: box.dataset.kind,
    title: box.querySelector('h2').textContent.trim(),
    text: box.querySelector('#message-dialog-text').textContent,
    buttons: [...box.querySelectorAll('button')].map((button) => button.textContent),
    focused: document.activeElement?.dataset.testid ?? '',
  };)";

// The library's delete question and the duplicate's notice are the page's own box,
// titled with the program's name and labelled in the interface language, answered
// from the keyboard. A WebKit box would fail every script run while it is open.
TEST(WithTheLibraryOpen, QuestionsAndNoticesAreTheProgramsOwnBoxInTheInterfaceLanguage) {
  KeyringDaemon keyring;
  const std::filesystem::path shots = "/tmp/shots";
  std::filesystem::create_directories(shots);
  for (const Boxes& expected :
       {Boxes{"vi",
              "Bạn có chắc chắn muốn xóa bài viết này không?",
              {"Hủy", "Đồng ý"},
              "Đã nhân bản bài viết thành công!",
              "Đóng"},
        Boxes{
            "en", "Are you sure you want to delete this article?", {"Cancel", "OK"}, "Article duplicated!", "Close"}}) {
    SCOPED_TRACE(expected.language);
    Profile profile;
    DesktopProgram program(profile);
    ASSERT_TRUE(program.wait_for_page());
    ASSERT_TRUE(program.wait_until(kWorkspaceOpen));
    const auto picture = [&](const std::string& name) {
      // Two frames later the screen has been painted.
      program.run_async(
          "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));");
      std::ofstream(shots / (name + "-" + expected.language + ".png"), std::ios::binary)
          << program.session().screenshot_png();
    };
    if (std::string(expected.language) == "en") {
      program.run(kClick, {"btn-settings"});
      ASSERT_TRUE(program.wait_until(selector("tab-language-config") + " !== null"));
      program.run(kClick, {"tab-language-config"});
      program.run(kClick, {"lang-option-en"});
      ASSERT_TRUE(program.wait_until("document.documentElement.lang === 'en'"));
    }
    program.run(kClick, {"btn-my-articles"});
    const std::string row = "article-row-quillora-onboarding-guide";
    ASSERT_TRUE(program.wait_until(selector(row) + " !== null"));

    // Escape declines the question: the article stays.
    program.run(kClick, {"btn-delete-article-quillora-onboarding-guide"});
    ASSERT_TRUE(program.wait_until(selector("message-dialog") + " !== null"));
    EXPECT_EQ(program.run(kShownBox), json({{"kind", "confirm"},
                                            {"title", "Quillora"},
                                            {"text", expected.question},
                                            {"buttons", expected.answers},
                                            {"focused", "message-dialog-ok"}}));
    press_keys(program.pid(), "Tab");
    ASSERT_TRUE(program.wait_until("document.activeElement?.dataset.testid === 'message-dialog-cancel'"));
    picture("desktop-question");
    press_keys(program.pid(), "Escape");
    ASSERT_TRUE(program.wait_until(selector("message-dialog") + " === null"));
    EXPECT_EQ(program.run("return " + selector(row) + " !== null"), true);

    // Enter closes the notice.
    program.run(kClick, {"btn-duplicate-article-quillora-onboarding-guide"});
    ASSERT_TRUE(program.wait_until(selector("message-dialog") + " !== null"));
    EXPECT_EQ(program.run(kShownBox), json({{"kind", "alert"},
                                            {"title", "Quillora"},
                                            {"text", expected.notice},
                                            {"buttons", {expected.close}},
                                            {"focused", "message-dialog-ok"}}));
    picture("desktop-notice");
    press_keys(program.pid(), "Return");
    ASSERT_TRUE(program.wait_until(selector("message-dialog") + " === null"));
    EXPECT_EQ(program.close(), "exit 0");
  }
}

}  // namespace
}  // namespace quillora::desktop
