// The Word export in the real program: from a row of My Articles and from the
// workspace's menu the file lands in the Downloads folder under the engine's
// name, the toast names it, and exporting the same article again keeps the
// earlier file. The files are read back by python-docx.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string bytes_of(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Names and contents of the files in `folder`; links are no files.
std::map<std::string, std::string> files_in(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(folder, missing)) {
    if (entry.symlink_status().type() == fs::file_type::regular)
      files[entry.path().filename().string()] = bytes_of(entry.path());
  }
  return files;
}

// Waits until the folder holds exactly `names`, each file non-empty.
::testing::AssertionResult wait_for_files(const fs::path& folder, const std::set<std::string>& names) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  std::set<std::string> found;
  while (true) {
    found.clear();
    bool complete = true;
    for (const auto& [name, bytes] : files_in(folder)) {
      found.insert(name);
      complete = complete && !bytes.empty();
    }
    if (complete && found == names) return ::testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(50ms);
  }
  auto failure = ::testing::AssertionFailure() << "Downloads holds:";
  for (const auto& name : found) failure << " \"" << name << "\"";
  return failure;
}

// The paragraphs' texts of each file, as Debian's python-docx reads them.
json paragraphs_of(const std::vector<fs::path>& paths) {
  std::vector<std::string> argv{
      "/usr/bin/python3", "-c",
      "import docx, json, sys\n"
      "print(json.dumps([[p.text for p in docx.Document(path).paragraphs] for path in sys.argv[1:]]))"};
  for (const auto& path : paths) argv.push_back(path.string());
  const auto read = run_tool(argv, 30s);
  if (read.code != 0) throw std::runtime_error("python-docx could not read the files: " + read.output);
  return json::parse(read.output);
}

// True while the toast shows the success message for `file_name`.
std::string toast_reads(const std::string& file_name) {
  const std::string message =
      "Đã xuất file Word \"" + file_name + "\" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn.";
  return selector("toast-export-word-success") + "?.textContent === " + json(message).dump();
}

json article(const std::string& id, const std::string& title, const std::string& content, int updated_at) {
  return article_record(id, title, content, "sen đá", "Ghi chú về sen đá", updated_at);
}

TEST(WordExport, FromARowAndFromTheMenuLandsInDownloadsUnderTheEnginesNameAndNeverOverwrites) {
  KeyringDaemon keyring;
  Profile profile;
  const fs::path downloads = profile.home() / "Downloads";
  DesktopProgram program(profile);
  ASSERT_TRUE(program.wait_for_page());
  ASSERT_TRUE(program.wait_until(selector("input-focus-keyword") + " !== null"));
  program.run(kRecordDialogs);

  // "?", "/" and the space become "_", the Vietnamese letters stay; an untitled
  // article is named "Bai_Viet_SEO".
  const std::string title = "Nháp?/ sen đá";
  const std::string file_name = "Nháp___sen_đá.docx";
  const json backup = {{"app", "quillora"},
                       {"version", "0.1.7"},
                       {"exportedAt", 1},
                       {"articleCount", 2},
                       {"articles",
                        {article("art-draft", title, "# Sen đá\n\nSen đá ưa **nắng** nhẹ.", 3),
                         article("art-untitled", "", "Một đoạn ngắn.", 2)}}};
  program.run(kClick, {"btn-my-articles"});
  ASSERT_TRUE(program.wait_until(selector("page-my-articles") + " !== null"));
  program.run(kRestore, {backup.dump()});
  ASSERT_TRUE(program.wait_until(selector("article-row-art-untitled") + " !== null"));

  // From the row: the toast names the file.
  program.run(kClick, {"btn-export-word-art-draft"});
  ASSERT_TRUE(wait_for_files(downloads, {file_name}));
  EXPECT_TRUE(program.wait_until(toast_reads(file_name)));
  const std::string first = bytes_of(downloads / file_name);

  // The same article again, from the row: a file beside the first, which stays as it was.
  const std::string second_name = "Nháp___sen_đá (1).docx";
  program.run(kClick, {"btn-export-word-art-draft"});
  ASSERT_TRUE(wait_for_files(downloads, {file_name, second_name}));

  program.run(kClick, {"btn-export-word-art-untitled"});
  ASSERT_TRUE(wait_for_files(downloads, {"Bai_Viet_SEO.docx", file_name, second_name}));
  EXPECT_TRUE(program.wait_until(toast_reads("Bai_Viet_SEO.docx")));

  // From the workspace's menu, for the article opened there; the menu closes.
  const std::string third_name = "Nháp___sen_đá (2).docx";
  program.run(kClick, {"btn-edit-article-art-draft"});
  ASSERT_TRUE(program.wait_until(selector("btn-topbar-more") + " !== null"));
  program.run(kClick, {"btn-topbar-more"});
  ASSERT_TRUE(program.wait_until(selector("menu-item-export-docx") + " !== null"));
  program.run(kClick, {"menu-item-export-docx"});
  ASSERT_TRUE(wait_for_files(downloads, {"Bai_Viet_SEO.docx", file_name, second_name, third_name}));
  EXPECT_TRUE(program.wait_until(selector("menu-item-export-docx") + " === null"));

  EXPECT_EQ(bytes_of(downloads / file_name), first);
  EXPECT_EQ(program.run("return window.__alerts;"),
            json({"Tìm thấy 2 bài viết trong file sao lưu. Bạn có muốn khôi phục không?",
                  "Đã khôi phục thành công 2 bài viết!"}));

  const json read = paragraphs_of(
      {downloads / file_name, downloads / second_name, downloads / third_name, downloads / "Bai_Viet_SEO.docx"});
  ASSERT_EQ(read.size(), 4u);
  for (std::size_t index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    ASSERT_FALSE(read[index].empty());
    EXPECT_EQ(read[index][0], title);
  }
  EXPECT_EQ(read[0], read[2]);
  ASSERT_FALSE(read[3].empty());
  EXPECT_EQ(read[3][0], "Bai_Viet_SEO");
  EXPECT_EQ(program.close(), "exit 0");
}

// What the Downloads folder may hold and what the title may ask for: a link
// with the export's name, left dangling, is taken like a file and never
// followed; a long name keeps its ending and the toast names the very file;
// names reserved on other systems get a "_" in front.
TEST(WordExport, NamesTheFileInsideDownloadsWithItsEndingAndNoReservedName) {
  KeyringDaemon keyring;
  Profile profile;
  const fs::path downloads = profile.home() / "Downloads";
  const fs::path outside = profile.home() / "outside";
  fs::create_directories(downloads);
  fs::create_directories(outside);
  fs::create_symlink(outside / "written-through-the-link.docx", downloads / "Sen_đá.docx");

  std::string long_title;
  for (int index = 0; index < 110; ++index) long_title += "đ";  // 220 bytes
  std::string longer_title;
  for (int index = 0; index < 150; ++index) longer_title += "đ";  // 300 bytes
  const struct {
    std::string title;
    std::string file_name;
    bool toast_names_it;
  } cases[] = {
      {"Sen đá", "Sen_đá (1).docx", false},
      {long_title, long_title + ".docx", true},
      // 255 bytes: as much of the stem as fits beside the ending.
      {longer_title, longer_title.substr(0, 250) + ".docx", false},
      {"CON", "_CON.docx", false},
      {"nul", "_nul.docx", false},
      {"COM1", "_COM1.docx", false},
  };
  json articles = json::array();
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    articles.push_back(article("art-" + std::to_string(index), cases[index].title, "Sen đá ưa nắng nhẹ.",
                               static_cast<int>(index) + 1));
  }
  const json backup = {{"app", "quillora"},
                       {"version", "0.1.7"},
                       {"exportedAt", 1},
                       {"articleCount", articles.size()},
                       {"articles", articles}};

  DesktopProgram program(profile);
  ASSERT_TRUE(program.wait_for_page());
  ASSERT_TRUE(program.wait_until(selector("input-focus-keyword") + " !== null"));
  program.run(kRecordDialogs);
  program.run(kClick, {"btn-my-articles"});
  ASSERT_TRUE(program.wait_until(selector("page-my-articles") + " !== null"));
  program.run(kRestore, {backup.dump()});
  ASSERT_TRUE(program.wait_until(selector("article-row-art-0") + " !== null"));

  std::set<std::string> expected;
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const auto& export_case = cases[index];
    SCOPED_TRACE(export_case.file_name);
    program.run(kClick, {"btn-export-word-art-" + std::to_string(index)});
    expected.insert(export_case.file_name);
    ASSERT_TRUE(wait_for_files(downloads, expected));
    if (export_case.toast_names_it) {
      EXPECT_TRUE(program.wait_until(toast_reads(export_case.file_name)));
    }
  }
  EXPECT_TRUE(fs::is_symlink(downloads / "Sen_đá.docx"));
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(program.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
