// A local image in the real program: inserted from a file through the editor's
// image dialog with its alternative text, stored in the project's database and
// shown again after a restart.
#include <gtest/gtest.h>

#include <string>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

// Chooses a PNG drawn by the page itself as the dialog's file, as the file chooser would.
constexpr const char* kChoosePicture = R"(
  const done = arguments[0];
  const canvas = document.createElement('canvas');
  canvas.width = 120;
  canvas.height = 80;
  const paint = canvas.getContext('2d');
  paint.fillStyle = '#4f46e5';
  paint.fillRect(0, 0, 120, 80);
  canvas.toBlob((blob) => {
    const chooser = document.querySelector('[data-testid="input-image-file"]');
    const files = new DataTransfer();
    files.items.add(new File([blob], 'o-vuong.png', { type: 'image/png' }));
    chooser.files = files.files;
    chooser.dispatchEvent(new Event('change', { bubbles: true }));
    done(true);
  }, 'image/png');)";

// The block's picture: where it comes from and how wide it is drawn from its bytes.
constexpr const char* kShownPicture = R"(
  const image = document.querySelector('[data-testid="image-block"] img');
  return image && image.complete ? { scheme: image.src.split(':')[0], width: image.naturalWidth } : null;)";

TEST(EditorImages, ALocalImageInsertedWithItsAlternativeTextIsShownAgainAfterARestart) {
  KeyringDaemon keyring;
  Profile profile;
  const json picture = {{"scheme", "blob"}, {"width", 120}};
  std::string body;
  {
    DesktopProgram first(profile);
    ASSERT_TRUE(first.wait_for_page());
    ASSERT_TRUE(first.wait_until(kEditorReady));
    first.run("document.querySelector('[data-testid=\"editor-content\"]').editor.commands.focus('end'); return true;");
    first.click("btn-scribe-image");
    ASSERT_TRUE(first.wait_until(selector("image-dialog") + " !== null"));
    ASSERT_EQ(first.run_async(kChoosePicture), true);
    first.type("input-image-dialog-alt", "Ô vuông màu chàm");
    first.click("btn-image-insert");
    ASSERT_TRUE(first.wait_until(selector("image-dialog") + " === null"));
    ASSERT_TRUE(first.wait_until("(() => { " + std::string(kShownPicture) + " })()?.width === 120"));
    EXPECT_EQ(first.run(kShownPicture), picture);
    ASSERT_TRUE(first.wait_until(selector("save-status") + ".textContent === 'Đã lưu'"));
    body = first.run_async(kStoredBody).get<std::string>();
    EXPECT_NE(body.find("\n\n![Ô vuông màu chàm](local-image:"), std::string::npos) << body;
    EXPECT_EQ(first.close(), "exit 0");
  }
  DesktopProgram second(profile);
  ASSERT_TRUE(second.wait_for_page());
  ASSERT_TRUE(second.wait_until(kEditorReady));
  ASSERT_TRUE(second.wait_until("(() => { " + std::string(kShownPicture) + " })()?.width === 120"));
  EXPECT_EQ(second.run(kShownPicture), picture);
  EXPECT_EQ(second.run("return " + selector("input-image-alt") + ".value"), "Ô vuông màu chàm");
  EXPECT_EQ(second.run_async(kStoredBody), body);
  EXPECT_EQ(second.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
