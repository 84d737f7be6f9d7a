// Moving a finished download into the Downloads folder, on a real file system.
#include "downloads.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

using namespace quillora::host;

namespace {

namespace fs = std::filesystem;

// mkdtemp replaces the X characters in place and creates the folder, so it needs a writable
// buffer; afterwards pattern holds the real path.
fs::path make_folder(const fs::path& base) {
  std::string pattern = (base / "quillora-downloads-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string read(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The static counter gives each staged file a new name, unrelated to the name requested for the
// download. The temporary stream is closed at the end of its statement, so the text is written out
// before the path is returned.
fs::path staged_file(const fs::path& folder, const std::string& text) {
  static int counter = 0;
  const fs::path path = folder / ("staged-" + std::to_string(++counter));
  std::ofstream(path) << text;
  return path;
}

class PlaceDownload : public testing::Test {
 protected:
  ~PlaceDownload() override { fs::remove_all(root); }
  // Members are initialised in declaration order, so root must stay above the folders derived from
  // it. Each test gets a fresh fixture and with it a tree of its own.
  fs::path root = make_folder(fs::temp_directory_path());
  fs::path downloads = root / "Downloads";
  fs::path outside = root / "outside";
  fs::path staging = root / "staging";
  void SetUp() override {
    for (const auto& folder : {downloads, outside, staging}) fs::create_directories(folder);
  }
};

// Whatever holds the name, it stays as it was and the file takes the next name.
TEST_F(PlaceDownload, TakesTheNextNameForAnyEntryThatHoldsOneAndNeverFollowsALink) {
  std::ofstream(downloads / "file.docx") << "earlier";
  fs::create_symlink(outside / "written-through-the-link.docx", downloads / "dangling.docx");
  std::ofstream(outside / "target.docx") << "outside";
  fs::create_symlink(outside / "target.docx", downloads / "link.docx");
  fs::create_directory(downloads / "folder.docx");
  std::ofstream(downloads / "twice.docx") << "earlier";
  std::ofstream(downloads / "twice (1).docx") << "earlier";
  const struct {
    const char* name;
    const char* placed;
  } cases[] = {
      {"new.docx", "new.docx"},       {"file.docx", "file (1).docx"},     {"dangling.docx", "dangling (1).docx"},
      {"link.docx", "link (1).docx"}, {"folder.docx", "folder (1).docx"}, {"twice.docx", "twice (2).docx"},
  };
  // The requested name is also the staged content, so reading the placed file shows that the right
  // one arrived. For "twice.docx" both the plain name and number 1 are taken, which leads to
  // "twice (2).docx".
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto staged = staged_file(staging, test.name);
    EXPECT_EQ(place_download(staged, downloads, test.name), downloads / test.placed);
    EXPECT_EQ(read(downloads / test.placed), test.name);
    EXPECT_FALSE(fs::exists(staged));
  }
  EXPECT_EQ(read(downloads / "file.docx"), "earlier");
  EXPECT_TRUE(fs::is_symlink(downloads / "dangling.docx"));
  // symlink_status examines the entry itself, so even a broken link created there would be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "written-through-the-link.docx")));
  EXPECT_EQ(read(outside / "target.docx"), "outside");
}

// The staging folder may lie on another file system than Downloads: the file is then copied.
TEST_F(PlaceDownload, CopiesAcrossFileSystemsUnderTheSameRules) {
  struct stat shared_memory {};
  struct stat temporary {};
  // Equal st_dev values mean one file system, where the copying between two would not be
  // exercised.
  if (stat("/dev/shm", &shared_memory) != 0 || stat(root.c_str(), &temporary) != 0 ||
      shared_memory.st_dev == temporary.st_dev) {
    GTEST_SKIP() << "no second file system at hand";
  }
  const fs::path other = make_folder("/dev/shm");
  // The dangling link already holds "a.docx", so the copied file has to move on to number 1 just
  // as a moved one does.
  fs::create_symlink(outside / "written-through-the-link.docx", downloads / "a.docx");
  const auto staged = staged_file(other, "copied");
  EXPECT_EQ(place_download(staged, downloads, "a.docx"), downloads / "a (1).docx");
  EXPECT_EQ(read(downloads / "a (1).docx"), "copied");
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "written-through-the-link.docx")));
  EXPECT_FALSE(fs::exists(staged));
  // This folder lies outside root, which is all that the fixture's destructor removes.
  fs::remove_all(other);
}

}  // namespace
