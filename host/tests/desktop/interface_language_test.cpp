// The interface language reaches what the host shows itself: the menu bar
// follows it at once, whatever the system speaks, and the host's refusals read
// in it on the page's screens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "accessibility.hpp"
#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

using namespace std::chrono_literals;

const MenuBarText kVietnameseMenus{
    {"Quillora", {"Giới thiệu Quillora", "Thoát Quillora"}},
    {"Sửa", {"Hoàn tác", "Làm lại", "Cắt", "Sao chép", "Dán", "Chọn tất cả"}},
    {"Xem", {"Toàn màn hình"}},
    {"Cửa sổ", {"Thu nhỏ", "Đóng cửa sổ"}},
    {"Trợ giúp", {"Giới thiệu Quillora"}},
};
const MenuBarText kEnglishMenus{
    {"Quillora", {"About Quillora", "Quit Quillora"}},
    {"Edit", {"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"}},
    {"View", {"Full Screen"}},
    {"Window", {"Minimize", "Close Window"}},
    {"Help", {"About Quillora"}},
};

// Polls the accessibility tree until the menu bar reads `expected`.
::testing::AssertionResult menu_bar_reads(pid_t pid, const MenuBarText& expected) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  MenuBarText seen;
  while (std::chrono::steady_clock::now() < deadline) {
    seen = read_menu_bar(pid);
    if (seen == expected) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(100ms);
  }
  auto failure = ::testing::AssertionFailure() << "the menu bar reads:";
  for (const auto& [menu, items] : seen) failure << " [" << menu << "]";
  return failure;
}

constexpr const char* kLibraryOpen = "document.querySelector('[data-testid=\"btn-settings\"]') !== null";

void choose_language(DesktopProgram& program, const char* language) {
  program.run(kClick, {"btn-settings"});
  ASSERT_TRUE(program.wait_until(selector("tab-language-config") + " !== null"));
  program.run(kClick, {"tab-language-config"});
  program.run(kClick, {std::string("lang-option-") + language});
  ASSERT_TRUE(program.wait_until("document.documentElement.lang === '" + std::string(language) + "'"));
}

TEST(InterfaceLanguage, TheMenuBarFollowsItAtOnceAndNotTheSystem) {
  AccessibilityBus accessibility;
  KeyringDaemon keyring;
  Profile profile;
  // The system speaks English; the interface starts in Vietnamese.
  auto changes = kAccessible;
  changes["LANGUAGE"] = "en_US";
  DesktopProgram program(profile, changes);
  ASSERT_TRUE(program.wait_for_page());
  ASSERT_TRUE(program.wait_until(kLibraryOpen));
  EXPECT_TRUE(menu_bar_reads(program.pid(), kVietnameseMenus));

  choose_language(program, "en");
  EXPECT_TRUE(menu_bar_reads(program.pid(), kEnglishMenus));
  choose_language(program, "vi");
  EXPECT_TRUE(menu_bar_reads(program.pid(), kVietnameseMenus));

  // A restart in English opens with the English menu: the page tells the host at start.
  choose_language(program, "en");
  // The restart checks what the page says at start, so the choice first gets a moment
  // to reach the disk: one made just before the close has come back lost here.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(program.close(), "exit 0");
  DesktopProgram again(profile, kAccessible);
  ASSERT_TRUE(again.wait_for_page());
  ASSERT_TRUE(again.wait_until(kLibraryOpen));
  EXPECT_TRUE(menu_bar_reads(again.pid(), kEnglishMenus));
  EXPECT_EQ(again.close(), "exit 0");
}

// The loader reads the language the interface last ran in, so one start in
// English and a reload put it there.
void remember_english(DesktopProgram& program) {
  program.run("localStorage.setItem('quillora-interface-language', 'en'); location.reload(); return true;");
  ASSERT_TRUE(program.wait_until("document.documentElement.lang !== undefined && document.readyState === 'complete'"));
  ASSERT_TRUE(program.wait_for_page());
}

TEST(InterfaceLanguage, WithoutASecretServiceTheLoaderSaysWhyInEnglish) {
  Profile profile;
  DesktopProgram program(profile);
  ASSERT_TRUE(program.wait_for_page());
  remember_english(program);
  ASSERT_TRUE(program.wait_until("document.body.innerText.includes('Could not open the Quillora data yet')"));
  EXPECT_TRUE(program.wait_until(
      "document.body.innerText.includes('The keychain could not be opened or saved. Unlock your login keychain and "
      "allow Quillora to access it.')"));
  EXPECT_EQ(program.run("return document.body.innerText.includes('Keychain đăng nhập')"), false);
  EXPECT_EQ(program.close(), "exit 0");
}

// The relay's address does not resolve where no packet may leave the machine:
// the host refuses the call, and the page says so in the interface language.
TEST(InterfaceLanguage, ARelayRefusalReadsInTheInterfaceLanguage) {
  if (std::getenv("QUILLORA_LOOPBACK_ONLY") == nullptr) {
    GTEST_SKIP() << "only where the test's network has nothing but loopback (scripts/with-display.sh)";
  }
  KeyringDaemon keyring;
  Profile profile;
  DesktopProgram program(profile);
  ASSERT_TRUE(program.wait_for_page());
  ASSERT_TRUE(program.wait_until(kLibraryOpen));
  const struct {
    const char* language;
    const char* status;
  } cases[] = {
      {"vi",
       "Chưa nhận được kết quả AI Talvera. Yêu cầu có thể đã giữ chỗ hạn mức; hãy kiểm tra số dư trước khi gửi lại."},
      {"en",
       "No AI Talvera result was received. The request may have reserved budget; check the balance before sending "
       "again."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.language);
    choose_language(program, test.language);
    program.run(kClick, {"tab-gemini-config"});
    if (program.run("return " + selector("input-talvera-session") + " === null") == true) {
      program.run(kClick, {"ai-provider-talvera"});
      ASSERT_TRUE(program.wait_until(selector("input-talvera-session") + " !== null"));
    }
    program.run(kTypeInto, {"input-talvera-session", "test-session"});
    program.run(kTypeInto, {"input-talvera-quota", "5"});
    program.run(kTypeInto, {"input-talvera-used", "1"});
    program.run(kClick, {"btn-connect-talvera"});
    ASSERT_TRUE(program.wait_until(selector("talvera-session-result") + " !== null"));
    program.run(kClick, {"check-talvera-ai"});
    const std::string status = selector("talvera-ai-status") + "?.innerText.trim()";
    EXPECT_TRUE(program.wait_until(status + " === " + json(test.status).dump()))
        << program.run("return " + status + " ?? null;").dump();
  }
  EXPECT_EQ(program.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
