// Links and pasted pages in the real program: a link made, changed and removed
// with Ctrl+K typed on its window, and a web page's HTML pasted, each found in the
// stored body.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

// The body replaced by one paragraph, as typed, with the focus in the editor and
// the characters from `from` to `to` selected (the same position: the caret).
constexpr const char* kWriteAndSelect = R"(
  const [text, from, to] = arguments;
  const editor = document.querySelector('[data-testid="editor-content"]').editor;
  editor.chain().focus().setContent(`<p>${text}</p>`, { emitUpdate: true }).setTextSelection({ from, to }).run();
  return true;)";

constexpr const char* kSelect = R"(
  const [from, to] = arguments;
  document.querySelector('[data-testid="editor-content"]').editor.chain().focus().setTextSelection({ from, to }).run();
  return true;)";

// A web page's HTML pasted into the emptied body, as the clipboard hands it over.
constexpr const char* kPaste = R"(
  const [html] = arguments;
  const body = document.querySelector('[data-testid="editor-content"]');
  body.editor.chain().focus().setContent('', { emitUpdate: true }).run();
  const data = new DataTransfer();
  data.setData('text/html', html);
  data.setData('text/plain', 'văn bản');
  body.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  return true;)";

// What it must never keep or run: a script, event attributes, a javascript: link,
// a frame, a tracking pixel; and what it keeps: headings (a fifth level as the
// third), a link, a table whose cells hold paragraphs and a table of their own.
constexpr const char* kWebPage = R"page(<html><head><style>p { color: red }</style>
<script>(window.__pasted = window.__pasted || []).push('script')</script></head><body>
<h1>Hướng dẫn</h1>
<p>Xem <a href="https://example.com/dat" target="_blank" rel="nofollow">cách chọn đất</a>
và <a href="javascript:(window.__pasted = window.__pasted || []).push('link')">mẹo này</a>.</p>
<h5 onmouseover="(window.__pasted = window.__pasted || []).push('hover')">Tiêu đề nhỏ</h5>
<p><img src="/khong-co.gif" width="1" height="1" onerror="(window.__pasted = window.__pasted || []).push('pixel')"></p>
<iframe src="/quang-cao.html" onload="(window.__pasted = window.__pasted || []).push('iframe')"></iframe>
<table><tr><td>Loại</td><td>Giá</td></tr>
<tr><td><p>Sen</p><p>đá</p></td><td>50<table><tr><td>nghìn</td></tr></table></td></tr></table>
</body></html>)page";

class EditorLinks : public ::testing::Test {
 protected:
  // Ctrl+K on the window opens the link form.
  void open_form() {
    press_keys(program.pid(), "ctrl+k");
    ASSERT_TRUE(program.wait_until(selector("link-form") + " !== null"));
  }
  ::testing::AssertionResult stored_body_is(const std::string& body) {
    std::string last;
    for (int attempt = 0; attempt < 100; ++attempt) {
      last = program.run_async(kStoredBody).get<std::string>();
      if (last == body) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ::testing::AssertionFailure() << "stored body: " << last;
  }

  KeyringDaemon keyring;
  Profile profile;
  DesktopProgram program{profile};
};

TEST_F(EditorLinks, CtrlKAddsChangesAndRemovesTheLinkOfTheSelection) {
  ASSERT_TRUE(program.wait_for_page());
  ASSERT_TRUE(program.wait_until(kEditorReady));
  // "Đọc bài" selected.
  program.run(kWriteAndSelect, {"Đọc bài hướng dẫn.", 1, 8});
  open_form();
  program.type("input-link-address", "https://example.com/huong-dan");
  program.click("btn-link-apply");
  EXPECT_TRUE(stored_body_is("[Đọc bài](https://example.com/huong-dan) hướng dẫn."));

  // A refused address changes nothing; with the caret in the link, the whole link changes.
  program.run(kSelect, {4, 4});
  open_form();
  EXPECT_EQ(program.run("return " + selector("input-link-address") + ".value"), "https://example.com/huong-dan");
  program.type("input-link-address", "javascript:alert(1)");
  program.click("btn-link-apply");
  ASSERT_TRUE(program.wait_until(selector("link-form-error") + " !== null"));
  program.type("input-link-address", "/huong-dan/");
  program.click("input-link-new-tab");
  program.click("btn-link-apply");
  EXPECT_TRUE(stored_body_is("[Đọc bài](/huong-dan/){target=\"_blank\"} hướng dẫn."));
  EXPECT_EQ(program.run("return document.querySelector('.quillora-editor a').outerHTML"),
            "<a target=\"_blank\" rel=\"noopener noreferrer\" href=\"/huong-dan/\">Đọc bài</a>");

  program.run(kSelect, {2, 2});
  open_form();
  program.click("btn-link-remove");
  EXPECT_TRUE(stored_body_is("Đọc bài hướng dẫn."));
  EXPECT_EQ(program.run("return document.querySelectorAll('.quillora-editor a').length"), 0);
  EXPECT_EQ(program.close(), "exit 0");
}

TEST_F(EditorLinks, APastedWebPageKeepsWhatTheArticleHoldsAndRunsNothing) {
  ASSERT_TRUE(program.wait_for_page());
  ASSERT_TRUE(program.wait_until(kEditorReady));
  program.run(kPaste, {kWebPage});
  EXPECT_TRUE(
      stored_body_is("# Hướng dẫn\n\nXem [cách chọn đất](https://example.com/dat){target=\"_blank\"} và mẹo này.\n\n"
                     "### Tiêu đề nhỏ\n\n| Loại | Giá |\n| --- | --- |\n| Sen đá | 50 nghìn |"));
  EXPECT_EQ(program.run("return document.querySelectorAll('.quillora-editor table th').length"), 2);
  // Given the time to load and fail, none of it ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(program.run("return window.__pasted || []"), json::array());
  EXPECT_EQ(program.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
