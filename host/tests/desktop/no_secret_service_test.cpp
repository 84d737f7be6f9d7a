// A session bus with no Secret Service (the tests' own bus has none): the vault
// cannot be opened, and the loader says why in the keyring's own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop_program.hpp"

namespace quillora::desktop {
namespace {

TEST(WithoutASecretService, TheLoaderShowsTheKeychainMessage) {
  Profile profile;
  DesktopProgram program(profile);
  ASSERT_TRUE(program.wait_for_page());
  const std::string keychain =
      "Không thể mở hoặc lưu Keychain. Hãy mở khóa Keychain đăng nhập và cho phép Quillora truy cập.";
  ASSERT_TRUE(program.wait_until("document.body.innerText.includes('Chưa thể mở dữ liệu Quillora')"));
  ASSERT_TRUE(program.wait_until("document.body.innerText.includes(" + json(keychain).dump() + ")"));
  EXPECT_EQ(program.run("return document.body.innerText.includes('Không thể đọc dữ liệu.')"), false);

  // For a person to look at: the screen a user without a keyring meets.
  const std::filesystem::path shots = "/tmp/shots";
  std::filesystem::create_directories(shots);
  // Two frames later the screen has been painted.
  program.run_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));");
  const std::string picture = program.session().screenshot_png();
  EXPECT_EQ(picture.substr(1, 3), "PNG");
  std::ofstream(shots / "no-secret-service.png", std::ios::binary) << picture;
  EXPECT_EQ(program.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
