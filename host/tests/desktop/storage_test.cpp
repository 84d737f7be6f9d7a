// What the program keeps in the user's folders: the web view's data, which
// survives a restart, and the files the page hands over as downloads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "desktop_program.hpp"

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

TEST(Storage, KeepsIndexedDbDataAcrossARestart) {
  Profile profile;
  const json note = {{"title", "Bản nháp đầu tiên"}, {"words", 1200}};
  {
    DesktopProgram first(profile);
    ASSERT_TRUE(first.wait_for_page());
    EXPECT_EQ(first.run(kStore, {"readonly", nullptr}), nullptr);
    EXPECT_EQ(first.run(kStore, {"readwrite", note}), "draft");
    EXPECT_EQ(first.close(), "exit 0");
  }
  // Under $XDG_DATA_HOME/com.quillora.desktop, not in a cache or a temporary place.
  const auto data_folder = profile.data_home() / "com.quillora.desktop";
  bool found = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data_folder)) {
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

TEST_F(Downloads, SavesThePagesFilesIntoTheDownloadsFolderWithoutOverwriting) {
  const auto folder = profile.home() / "Downloads";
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
    expected[file.saved_as] = file.text;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (files_in(folder) != expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(files_in(folder), expected);
    // The page stays where it was.
    EXPECT_EQ(program->run("return [location.href, window.__beforeDownload === true];"),
              json({"quillora://localhost/index.html", true}));
  }
}

}  // namespace
}  // namespace quillora::desktop
