// What the program keeps in the user's folders: the web view's data, which
// survives a restart, and the files the page hands over as downloads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

// Runs one IndexedDB request in a fresh transaction; answers its result.
constexpr const char* kStore = R"(
  const [mode, value] = arguments;
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open('quillora-desktop-test', 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('notes');
    opening.onerror = () => reject(String(opening.error));
    opening.onsuccess = () => {
      const database = opening.result;
      const transaction = database.transaction('notes', mode);
      const notes = transaction.objectStore('notes');
      const request = mode === 'readwrite' ? notes.put(value, 'draft') : notes.get('draft');
      transaction.oncomplete = () => { database.close(); resolve(request.result ?? null); };
      transaction.onerror = () => reject(String(transaction.error));
    };
  });)";

// Both programs share one profile and run one after the other, so the note the second reads can
// only have come from the disk.
TEST(Storage, KeepsIndexedDbDataAcrossARestart) {
  Profile profile;
  const json note = {{"title", "Bản nháp đầu tiên"}, {"words", 1200}};
  {
    // The inner scope destroys the first program before its folder is searched and before the
    // second program opens the same data.
    DesktopProgram first(profile);
    ASSERT_TRUE(first.wait_for_page());
    EXPECT_EQ(first.run(kStore, {"readonly", nullptr}), nullptr);
    // A put request results in the key it wrote, hence "draft" and not the note.
    EXPECT_EQ(first.run(kStore, {"readwrite", note}), "draft");
    EXPECT_EQ(first.close(), "exit 0");
  }
  // Under $XDG_DATA_HOME/com.quillora.desktop, not in a cache or a temporary place.
  const auto data_folder = profile.data_home() / "com.quillora.desktop";
  bool found = false;
  // Without an error code this iterator throws when the folder does not exist, so data kept
  // elsewhere ends the test here.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data_folder)) {
    // The whole path is matched, so a folder with either spelling in its name is enough, whatever
    // its files are called.
    found = found || entry.path().string().find("indexeddb") != std::string::npos ||
            entry.path().string().find("IndexedDB") != std::string::npos;
  }
  EXPECT_TRUE(found) << "no IndexedDB files under " << data_folder;

  DesktopProgram second(profile);
  ASSERT_TRUE(second.wait_for_page());
  EXPECT_EQ(second.run(kStore, {"readonly", nullptr}), note);
  EXPECT_EQ(second.close(), "exit 0");
}

// Name and text of every file in `folder`.
std::map<std::string, std::string> files_in(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  // With the error code, a folder that does not exist gives an empty map instead of an exception.
  // The caller polls from before the first download, when the folder may not be there yet.
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    files[entry.path().filename().string()] = text.str();
  }
  return files;
}

using Downloads = DesktopTest;

// The rows build on each other: files stay in the folder, so the second "bài viết.md" has to
// become "bài viết (1).md" while the first keeps its text "một". Reordering the rows changes the
// expected names.
TEST_F(Downloads, SavesThePagesFilesIntoTheDownloadsFolderWithoutOverwriting) {
  const auto folder = profile.home() / "Downloads";
  // The rows cover a new name, a name already taken, a name with parent folders of which just the
  // last part may remain, and a file with no suggested name.
  const struct {
    const char* name;  // suggested by the page; null: a plain navigation to the file
    const char* text;
    const char* saved_as;
  } files[] = {
      {"bài viết.md", "một", "bài viết.md"},
      {"bài viết.md", "hai", "bài viết (1).md"},
      {"../../thoát.txt", "ba", "thoát.txt"},
      {nullptr, "bốn", "download"},
  };
  std::map<std::string, std::string> expected;
  for (const auto& file : files) {
    SCOPED_TRACE(file.saved_as);
    // As the page's file-save helper does: a blob address of its own, opened.
    program->run(R"(
      const [name, text] = arguments;
      const address = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
      window.__beforeDownload = true;
      if (name === null) {
        location.href = address;
      } else {
        const link = Object.assign(document.createElement('a'), {href: address, download: name});
        document.body.append(link);
        link.click();
        link.remove();
      })",
                 {file.name ? json(file.name) : json(nullptr), file.text});
    // The map grows with each row, so the comparison also notices an earlier file that was
    // overwritten or a stray one left behind.
    expected[file.saved_as] = file.text;
    // The script returns once the link is clicked, not when the file is written. Names and texts
    // are compared together, so a file still half written keeps the loop waiting, for 20 seconds
    // at most.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (files_in(folder) != expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
    // The folder is read once more so that a timeout reports the difference between the two maps.
    EXPECT_EQ(files_in(folder), expected);
    // The page stays where it was.
    EXPECT_EQ(program->run("return [location.href, window.__beforeDownload === true];"),
              json({"quillora://localhost/index.html", true}));
  }
}

// The snapshot store's scenarios of the page's tests (page/e2e/snapshotStoreDriver.ts),
// built into one script in `folder`; empty when the build fails.
std::string store_scenarios(const std::filesystem::path& folder) {
  // Found from this source file's own path, three folders up from host/tests/desktop, so the
  // source tree must still be there when the test runs.
  const auto page = std::filesystem::path(__FILE__).parent_path() / "../../../page";
  // The build runs inside the page's folder, where the config path is resolved. `folder` should
  // therefore be absolute, or the output would land relative to that folder.
  const std::string build = "cd '" + page.string() +
                            "' && npx vite build --config e2e/snapshotStoreDriver.config.ts --outDir '" +
                            folder.string() + "' >/dev/null 2>&1";
  // A failed `cd` and a failed build both end here. The build's output is discarded, so the empty
  // string is all the caller learns.
  if (std::system(build.c_str()) != 0) return "";
  // If the build succeeds without producing this file, the stream reads nothing and the result is
  // empty as well.
  std::ifstream file(folder / "snapshot-store.js");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs one scenario; answers what did not hold (nothing when it all held).
constexpr const char* kRunScenario = R"(
  const [name, argument, done] = arguments;
  window.snapshotStore.run(name, argument).then(done, (error) => done([String(error)]));)";

TEST(StoreScenarios, HoldOnTheWebViewsIndexedDb) {
  KeyringDaemon keyring;
  Profile profile;
  // Built before the program starts, so a failed build stops the test without opening a window.
  const auto script = store_scenarios(profile.home() / "store-scenarios");
  ASSERT_FALSE(script.empty());
  auto program = std::make_unique<DesktopProgram>(profile);
  ASSERT_TRUE(program->wait_for_page());
  ASSERT_TRUE(program->wait_until(kEditorReady));
  // A script given to `run` is a function body, so the bundle's `snapshotStore` would vanish when
  // it returns. Hanging it on `window` keeps it for the scenario calls below, which works as long
  // as the page is not reloaded.
  program->run(script + "\nwindow.snapshotStore = snapshotStore;");
  const struct {
    const char* name;
    int argument;
  } scenarios[] = {
      {"editSequence", 3},
      {"editSequence", 17},
      {"damagedArticleRecord", 0},
      {"damagedArticleRecord", 1},
      {"damagedArticleRecord", 2},
      {"damagedArticleRecord", 3},
      {"twoWindows", 0},
      {"firstStartAfterEarlierVersion", 0},
      {"refusedByEarlierVersion", 3},
  };
  // The scenarios run in turn in one page of one program; the trace names the row, for example
  // "editSequence 17".
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(std::string(scenario.name) + " " + std::to_string(scenario.argument));
    // A scenario that throws answers a list holding the error's text, so it fails this comparison
    // with a readable message instead of leaving the call waiting.
    EXPECT_EQ(program->run_async(kRunScenario, {scenario.name, scenario.argument}), json::array());
  }
  EXPECT_EQ(program->close(), "exit 0");
}

// Replaces the stored snapshots by `records`, as an earlier version left them.
constexpr const char* kReplaceSnapshots = R"(
  const [records, done] = arguments;
  const opening = indexedDB.open('quillora-project');
  opening.onerror = () => done(String(opening.error));
  opening.onsuccess = () => {
    const transaction = opening.result.transaction('snapshots', 'readwrite');
    const store = transaction.objectStore('snapshots');
    store.clear();
    for (const record of records) store.put(record);
    transaction.oncomplete = () => { opening.result.close(); done(true); };
    transaction.onabort = () => done(String(transaction.error));
  };)";

// What the store holds: [records of the earlier form, article records, chunk records, newest revision];
// with a true argument, damages the article record only the newest revision refers to.
constexpr const char* kStoredForm = R"(
  const [damage, done] = arguments;
  const opening = indexedDB.open('quillora-project');
  opening.onerror = () => done(String(opening.error));
  opening.onsuccess = () => {
    const transaction = opening.result.transaction('snapshots', 'readwrite');
    const store = transaction.objectStore('snapshots');
    const all = store.getAll();
    all.onsuccess = () => {
      const records = all.result;
      const revisions = records.filter((record) => typeof record.revision === 'number');
      const [older, newest] = revisions.slice(-2);
      const articles = (manifest) =>
          manifest.chunks.flatMap((key) => records.find((record) => record.revision === key).articles);
      if (damage) {
        const key = articles(newest).find((key) => !articles(older).includes(key));
        store.put({schemaVersion: 2, revision: key, article: {title: 5}});
      }
      transaction.oncomplete = () => {
        opening.result.close();
        done([records.filter((record) => record.schemaVersion === 1).length,
              records.filter((record) => String(record.revision).startsWith('article:')).length,
              records.filter((record) => String(record.revision).startsWith('chunk:')).length, newest.revision]);
      };
    };
  };)";

// Three programs use one profile in turn: the first plants records of the earlier form, the second
// opens and converts them and then damages one, the third has to start from what is left.
TEST(Storage, OpensALibraryTheEarlierVersionStoredAndFallsBackOnADamagedArticle) {
  KeyringDaemon keyring;
  Profile profile;
  const json settings = {{"geminiApiKey", ""},  {"geminiApiKeys", json::array()},
                         {"activeKeyIndex", 0}, {"geminiModel", "gemini-2.5-pro"},
                         {"autoSave", true},    {"language", "vi"}};
  const json one = article_record("art-1", "Bài một", "Bản đầu của bài một", "chăm sóc cây");
  const json two = article_record("art-2", "Bài hai", "Bài hai", "chăm sóc cây");
  // The edited copy differs from the first article in its content alone. The body therefore tells
  // which revision was opened, while the title is the same in both.
  json edited = one;
  edited["content"] = "Bản sửa của bài một";
  // Revision 2 is the newest and holds the edited article; the second article is identical in both
  // revisions, so conversion can store it once.
  const json earlier = {
      {{"schemaVersion", 1},
       {"revision", 1},
       {"savedAt", 1.7e12},
       {"checkpoint", false},
       {"data", {{"articles", {one, two}}, {"settings", settings}}}},
      {{"schemaVersion", 1},
       {"revision", 2},
       {"savedAt", 1.7e12 + 100000},
       {"checkpoint", true},
       {"data", {{"articles", {edited, two}}, {"settings", settings}}}},
  };
  {
    DesktopProgram first(profile);
    ASSERT_TRUE(first.wait_for_page());
    ASSERT_TRUE(first.wait_until(kEditorReady));
    // The page must be up first, because the script opens the database without creating its store.
    // It answers true only when the transaction completes and an error text otherwise. The outer
    // array passes both records as one argument.
    ASSERT_EQ(first.run_async(kReplaceSnapshots, json::array({earlier})), true);
    EXPECT_EQ(first.close(), "exit 0");
  }
  {
    DesktopProgram second(profile);
    ASSERT_TRUE(second.wait_for_page());
    ASSERT_TRUE(second.wait_until(kEditorReady));
    EXPECT_EQ(second.run("return " + selector("input-article-title") + ".value"), "Bài một");
    // The edited text shows that revision 2 was opened, not revision 1.
    EXPECT_EQ(second.run_async(kStoredBody), "Bản sửa của bài một");
    // Converted: two articles, one of them in two versions, and a chunk per revision.
    EXPECT_EQ(second.run_async(kStoredForm, json::array({true})), json({0, 3, 2, 2}));
    EXPECT_EQ(second.close(), "exit 0");
  }
  // Revision 2 now refers to the damaged record, so this start has to fall back to revision 1.
  DesktopProgram third(profile);
  ASSERT_TRUE(third.wait_for_page());
  ASSERT_TRUE(
      third.wait_until(selector("storage-notice") + "?.textContent.includes('Đã phục hồi từ bản lưu dự phòng')"));
  // Both versions carry this title, so it shows that an article was loaded; the notice above is
  // what tells of the fallback.
  EXPECT_EQ(third.run("return " + selector("input-article-title") + ".value"), "Bài một");
  EXPECT_EQ(third.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
