// The web view's data lives in the per-user data folder and survives a restart.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace quillora::desktop
