/*
 * Checks how a suggested download name becomes a plain file name and then a free path in the
 * folder.
 */
#include "app/download_name.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quillora::host;

// Both slash kinds separate folders, so "..\\..\\evil.exe" keeps only its last part. Leading dots,
// control characters and trailing dots or spaces go; if nothing remains, the name is "download".
TEST(SafeDownloadName, KeepsOnlyAPlainNameInsideTheFolder) {
  struct Case {
    const char* suggested;
    const char* expected;
  };
  for (const auto& [suggested, expected] : {
           Case{"Bài viết SEO.docx", "Bài viết SEO.docx"},
           Case{"../../.bashrc", "bashrc"},
           Case{"/etc/passwd", "passwd"},
           Case{"..\\..\\evil.exe", "evil.exe"},
           Case{"a\nb\tc.md", "abc.md"},
           Case{"...", "download"},
           Case{"", "download"},
           Case{"report. ", "report"},
       }) {
    EXPECT_EQ(safe_download_name(suggested), expected) << suggested;
  }
}

TEST(SafeDownloadName, CutsLongNamesOnACharacterBoundary) {
  std::string name;
  for (int index = 0; index < 150; ++index) name += "đ";  // two bytes each
  // The input is 300 bytes; an odd length would mean a split letter.
  const auto safe = safe_download_name(name);
  EXPECT_LE(safe.size(), 200u);
  EXPECT_EQ(safe.size() % 2, 0u);
}

TEST(UniqueDownloadPath, NeverReusesAnExistingFile) {
  const std::set<std::string> taken{"/d/a.docx", "/d/a (1).docx", "/d/notes"};
  // A set stands in for the disk, so no files are needed.
  const auto exists = [&](const std::filesystem::path& path) { return taken.count(path.string()) > 0; };
  EXPECT_EQ(unique_download_path("/d", "b.docx", exists), "/d/b.docx");
  EXPECT_EQ(unique_download_path("/d", "a.docx", exists), "/d/a (2).docx");
  EXPECT_EQ(unique_download_path("/d", "notes", exists), "/d/notes (1)");
}
