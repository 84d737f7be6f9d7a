// Vietnamese typed as Vietnamese people type it: Telex through IBus and through
// Fcitx 5, both with the Unikey engine, as real X key events on the program's window
// into the focus keyword, the title, the meta description and the editor. What
// arrives must be what a GTK entry gets from the same keys: composed letters, no
// preedit left, the caret after them, and the stored article and its score following.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "desktop_program.hpp"
#include "input_method_daemon.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

// Compositions the page has seen start and end, and whether one is open.
constexpr const char* kWatchCompositions = R"(
  window.__compositions = { started: 0, open: 0 };
  document.addEventListener('compositionstart', () => { __compositions.started += 1; __compositions.open += 1; }, true);
  document.addEventListener('compositionend', () => { __compositions.open -= 1; }, true);
  return true;)";

// An empty article: no keyword, title, description or body.
constexpr const char* kEmptyArticle = R"(
  const set = (testId) => {
    const field = document.querySelector(`[data-testid="${testId}"]`);
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set.call(field, '');
    field.dispatchEvent(new Event('input', { bubbles: true }));
  };
  ['input-focus-keyword', 'input-article-title', 'input-article-subtitle'].forEach(set);
  document.querySelector('[data-testid="editor-content"]').editor.commands.setContent('', { emitUpdate: true });
  return true;)";

// The caret in a field (or the editor when no test id is given), before the typing.
constexpr const char* kFocus = R"(
  const [testId] = arguments;
  if (testId) {
    document.querySelector(`[data-testid="${testId}"]`).focus();
  } else {
    document.querySelector('[data-testid="editor-content"]').editor.commands.focus('end');
  }
  return true;)";

// A field's text, whether it is composed, and the caret: collapsed at the end.
constexpr const char* kFieldState = R"(
  const [testId] = arguments;
  const field = document.querySelector(`[data-testid="${testId}"]`);
  return { text: field.value, nfc: field.value === field.value.normalize('NFC'),
           caretAtEnd: field.selectionStart === field.value.length && field.selectionEnd === field.value.length,
           open: __compositions.open };)";

constexpr const char* kEditorState = R"(
  const editor = document.querySelector('[data-testid="editor-content"]').editor;
  const { selection, doc } = editor.state;
  const text = doc.textContent;
  return { text, nfc: text === text.normalize('NFC'),
           caretAtEnd: selection.empty && selection.from === doc.content.size - 1,
           composing: editor.view.composing, open: __compositions.open };)";

// The first article of the newest snapshot as stored: its manifest (numeric keys),
// the manifest's first chunk, the chunk's first article record. JSON text, or "none"
// (the driver takes an empty answer for none at all).
constexpr const char* kStoredArticle = R"(
  const done = arguments[0];
  const request = indexedDB.open('quillora-project');
  request.onerror = () => done('none');
  request.onsuccess = () => {
    const database = request.result;
    const store = database.transaction('snapshots').objectStore('snapshots');
    const get = (key, then) => { const read = store.get(key); read.onsuccess = () => then(read.result); };
    const all = store.getAll();
    all.onsuccess = () => {
      const manifests = all.result.filter((record) => typeof record.revision === 'number' && record.chunks);
      if (manifests.length === 0) { database.close(); return done('none'); }
      const latest = manifests.reduce((a, b) => (a.revision > b.revision ? a : b));
      get(latest.chunks[0], (chunk) => get(chunk.articles[0], (record) => {
        database.close();
        const { focusKeyword, title, metaDescription, content } = record.article;
        done(JSON.stringify({ focusKeyword, title, metaDescription, content }));
      }));
    };
  };)";

constexpr const char* kScore = "return document.querySelector('[data-testid=\"seo-donut-score\"]').textContent;";

// One field: where the caret goes, what is typed there (xdotool's commands after the
// window's focus), and what must arrive.
struct Typing {
  const char* test_id;  // nullptr: the editor
  std::vector<std::string> keys;
  const char* expected;
};

constexpr int kKeyGapMs = 80;  // an ordinary typist's pace

// Each field's last word is still being composed when its keys end: the field is
// left with Tab, as a user moves on, which commits it. "Vieej", Backspace while "Việ"
// is being composed, then "eejt" gives "Việt".
const std::vector<Typing> kTypings = {
    {"input-focus-keyword", {"type", "Vieejt Nam", "key", "Tab"}, "Việt Nam"},
    {"input-article-title", {"type", "Vieejt Nam gia ddinhf", "key", "Tab"}, "Việt Nam gia đình"},
    {"input-article-subtitle",
     {"type", "nuwowcs Vieej", "key", "BackSpace", "type", "eejt Nam", "key", "Tab"},
     "nước Việt Nam"},
    // After the bold words and their space, Ctrl+B ends the bold: the space is typed
    // inside the bold mark, where the converter must not leave it. The full stop
    // commits the last word.
    {nullptr,
     {"type", "Vieej", "key", "BackSpace", "type", "eejt Nam nuwow", "key", "BackSpace", "type", "owcs gia ddinhf ",
      "key", "ctrl+b", "type", "ddaamj tieengs Vieejt ", "key", "ctrl+b", "type", "xong."},
     "Việt Nam nước gia đình đậm tiếng Việt xong."},
};
constexpr const char* kTypedBody = "Việt Nam nước gia đình **đậm tiếng Việt** xong.";

class InputMethods : public ::testing::TestWithParam<InputMethodFramework> {
 protected:
  // One xdotool per step: "type" takes every argument after it as text.
  void type_keys(const std::vector<std::string>& keys) {
    for (std::size_t i = 0; i < keys.size(); i += 2) {
      ASSERT_EQ(run_tool({"xdotool", keys[i], "--delay", std::to_string(kKeyGapMs), keys[i + 1]}, 60s).code, 0);
    }
  }

  // Polls the script's state until its text is `expected` (the input method commits
  // after the keys), then gives it back.
  json settled(const char* script, const json& arguments, const std::string& expected) {
    json state;
    for (int attempt = 0; attempt < 100; ++attempt) {
      state = program->run(script, arguments);
      if (state["text"] == expected && state["open"] == 0) break;
      std::this_thread::sleep_for(100ms);
    }
    return state;
  }

  ::testing::AssertionResult stored_article_is(const json& expected) {
    json last;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string text = program->run_async(kStoredArticle).get<std::string>();
      last = text == "none" ? json() : json::parse(text);
      if (last == expected) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(100ms);
    }
    return ::testing::AssertionFailure() << "stored: " << last.dump();
  }

  // The score once it has stayed the same for a second: it follows the article after
  // the page's short pause.
  std::string still_score() {
    std::string score = program->run(kScore).get<std::string>();
    for (int same = 0, reads = 0; same < 5 && reads < 50; ++reads) {
      std::this_thread::sleep_for(200ms);
      const std::string next = program->run(kScore).get<std::string>();
      same = next == score ? same + 1 : 0;
      score = next;
    }
    return score;
  }

  KeyringDaemon keyring;
  Profile profile;
  InputMethodDaemon input_method{GetParam(), profile};
  std::unique_ptr<DesktopProgram> program;
};

TEST_P(InputMethods, TelexArrivesComposedInEveryFieldWithTheCaretAfterItAndTheScoreFollows) {
  program = std::make_unique<DesktopProgram>(profile, input_method.program_environment());
  ASSERT_TRUE(program->wait_for_page());
  ASSERT_TRUE(program->wait_until(kEditorReady));
  program->run(kWatchCompositions);
  program->run(kEmptyArticle);
  const std::string empty_score = still_score();

  // The window holds the keyboard before the first field takes the caret, so that no
  // key reaches GTK before the web view has the focus.
  ASSERT_EQ(
      run_tool({"xdotool", "windowfocus", "--sync", std::to_string(visible_window(program->pid())), "sleep", "0.5"})
          .code,
      0);
  input_method.activate();
  for (const Typing& typing : kTypings) {
    SCOPED_TRACE(typing.test_id ? typing.test_id : "editor");
    program->run(kFocus, {typing.test_id ? typing.test_id : ""});
    type_keys(typing.keys);
    const json state = typing.test_id ? settled(kFieldState, {typing.test_id}, typing.expected)
                                      : settled(kEditorState, json::array(), typing.expected);
    EXPECT_EQ(state["text"], typing.expected);
    EXPECT_EQ(state["nfc"], true);
    EXPECT_EQ(state["caretAtEnd"], true) << state.dump();
    EXPECT_EQ(state["open"], 0) << "a composition was left open";
    if (!typing.test_id) {
      EXPECT_EQ(state["composing"], false);
    }
  }
  // Stored composed, and with the bold mark's space after the mark.
  EXPECT_TRUE(stored_article_is({{"focusKeyword", "Việt Nam"},
                                 {"title", "Việt Nam gia đình"},
                                 {"metaDescription", "nước Việt Nam"},
                                 {"content", kTypedBody}}));
  // The input methods composed in place: the page saw their compositions.
  EXPECT_GT(program->run("return __compositions.started").get<int>(), 0);

  // The score the page shows is that of the committed text: a title without the
  // keyword lowers it, and the typed title given back as a value brings it back.
  const std::string typed_score = still_score();
  EXPECT_NE(typed_score, empty_score);
  program->type("input-article-title", "Gia đình");
  EXPECT_NE(still_score(), typed_score);
  program->type("input-article-title", "Việt Nam gia đình");
  EXPECT_EQ(still_score(), typed_score);

  const std::string picture = program->session().screenshot_png();
  const char* name = GetParam() == InputMethodFramework::kIBus ? "ibus" : "fcitx5";
  std::ofstream(std::filesystem::temp_directory_path() / ("quillora-input-method-" + std::string(name) + ".png"),
                std::ios::binary)
      << picture;
  EXPECT_EQ(program->close(), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(UnikeyTelex, InputMethods,
                         ::testing::Values(InputMethodFramework::kIBus, InputMethodFramework::kFcitx5),
                         [](const auto& param_info) {
                           return param_info.param == InputMethodFramework::kIBus ? "IBus" : "Fcitx5";
                         });

}  // namespace
}  // namespace quillora::desktop
