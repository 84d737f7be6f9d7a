// quillora-cli end to end: exit codes, front matter, options, the JSON document and the language.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "quillora/json/json.hpp"
#include "support.hpp"

namespace {

using quillora::testing_support::S;
using quillora::testing_support::U;

struct CliRun {
  // The exit code, or -1 if the process did not end by exiting, for example when a signal killed
  // it.
  int status;
  std::string out;
};

// The command goes through a shell, so callers quote arguments that contain spaces and may
// redirect standard input with <. Standard error is merged into the output: error messages can be
// checked the same way, but anything written there during a --json run would also end up in the
// text that gets parsed.
CliRun run(const std::string& arguments) {
  const std::string command = std::string(QUILLORA_CLI) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), read);
  // The pipe has been read to its end by now, so the tool could not block on a full pipe or lose
  // output. pclose waits for the process and returns a wait status, which the macros below must
  // unpack before it can be compared with an exit code.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Relies on QUILLORA_TEST_DATA being a string literal, since the two are joined at compile time.
// The trailing slash lets tests append a bare file name.
const std::string kData = QUILLORA_TEST_DATA "/cli/";

// The checks address checklist entries by position: 0 is the title, 1 the meta description and 8
// the coverage of secondary keywords. Adding or reordering entries means updating these indexes in
// the other tests as well.
TEST(Cli, ScoresWithFrontMatterAsJson) {
  const CliRun result = run("seo " + kData + "article.md --json");
  ASSERT_EQ(result.status, 0) << result.out;
  const auto document = quillora::json::Document::parse(U(result.out));
  ASSERT_TRUE(document.has_value()) << result.out;
  const auto root = document->root();
  EXPECT_EQ(root.member(u"checklist").size(), 9u);
  // Title from the front matter: 48 units with the keyword.
  EXPECT_EQ(root.member(u"checklist").element(0).member(u"points").number(), 15);
  // Meta without the keyword; one of the two secondary keywords found.
  EXPECT_EQ(root.member(u"checklist").element(1).member(u"points").number(), 0);
  EXPECT_EQ(root.member(u"checklist").element(8).member(u"feedback").string(), U("Độ phủ LSI đạt 50%."));
}

// The article is the same one as above, so a different result for entry 8 comes from the options.
// The single quotes keep each value with a space in it together as one shell argument.
TEST(Cli, OptionsOverrideTheFrontMatter) {
  const CliRun result = run("seo " + kData + "article.md --json --keyword 'không có' --lsi 'zz1, zz2'");
  const auto document = quillora::json::Document::parse(U(result.out));
  ASSERT_TRUE(document.has_value()) << result.out;
  EXPECT_EQ(document->root().member(u"checklist").element(8).member(u"points").number(), 4);
}

// 0 means the run succeeded, 1 that a score fell below --min-score, and 2 that the command, its
// arguments or a file could not be used. The first two lines need plain.md to score at least 4 and
// less than 90, so editing that file or the scoring can break them.
TEST(Cli, ExitCodes) {
  EXPECT_EQ(run("seo " + kData + "plain.md --min-score 90").status, 1);
  EXPECT_EQ(run("seo " + kData + "plain.md --min-score 4").status, 0);
  EXPECT_EQ(run("seo " + kData + "missing.md").status, 2);
  EXPECT_EQ(run("seo").status, 2);
  EXPECT_EQ(run("seo " + kData + "plain.md --min-score abc").status, 2);
  EXPECT_EQ(run("frobnicate").status, 2);
}

// Two files in one run without --json or --min-score: the exit code stays 0 whatever the scores
// are.
TEST(Cli, ReadableReportHasAChecklistAndASummary) {
  const CliRun result = run("seo " + kData + "article.md " + kData + "plain.md");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Độ phủ LSI đạt 50%."), std::string::npos);
  EXPECT_NE(result.out.find("plain.md"), std::string::npos);
  EXPECT_NE(result.out.find("Điểm"), std::string::npos);
}

// Only the texts change with the language; the member names and the position of the entry stay the
// same. The feedback is the English counterpart of the sentence expected in the first test.
TEST(Cli, JsonTextsFollowTheLanguage) {
  const CliRun result = run("seo " + kData + "article.md --json --lang en");
  ASSERT_EQ(result.status, 0) << result.out;
  const auto document = quillora::json::Document::parse(U(result.out));
  ASSERT_TRUE(document.has_value()) << result.out;
  const auto lsi = document->root().member(u"checklist").element(8);
  EXPECT_EQ(S(lsi.member(u"title").string()), "Secondary keyword (LSI) coverage above 50%");
  EXPECT_EQ(S(lsi.member(u"feedback").string()), "LSI coverage is 50%.");
}

// Every text the tool prints, in the language of --lang wherever it stands.
struct LanguageCase {
  // DATA/ stands for the test data directory and is replaced just before the run.
  const char* arguments;
  int status;
  // Each text must occur somewhere in the merged output; their order is not checked.
  std::vector<std::string> shown;
};
class CliLanguage : public testing::TestWithParam<LanguageCase> {};
TEST_P(CliLanguage, PrintsTheCataloguesSentences) {
  const std::string arguments = std::regex_replace(GetParam().arguments, std::regex("DATA/"), kData);
  const CliRun result = run(arguments);
  EXPECT_EQ(result.status, GetParam().status) << result.out;
  for (const auto& text : GetParam().shown)
    EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
}
// The option is tried before the command, after it and after the file. Without a usable language,
// as with fr or a missing value, the message comes in Vietnamese, the default. A score below the
// minimum still prints the whole report, so those cases expect both status 1 and the table. The
// path expected for missing.md is spelled out with the macro because the DATA/ replacement applies
// to the arguments only.
INSTANTIATE_TEST_SUITE_P(
    Table, CliLanguage,
    testing::Values(
        LanguageCase{"--lang en seo DATA/article.md DATA/plain.md --min-score 90",
                     1,
                     {"LSI coverage is 50%.", "Score Level          File", "(below the minimum)", "needs work"}},
        LanguageCase{
            "seo DATA/plain.md --min-score 90", 1, {"Điểm  Mức            Tệp", "(dưới ngưỡng)", "cần cải thiện"}},
        LanguageCase{"seo --lang en", 2, {"The seo command needs at least one Markdown file.", "Usage:"}},
        LanguageCase{"seo", 2, {"Lệnh seo cần ít nhất một tệp Markdown.", "Cách dùng:"}},
        LanguageCase{"--lang en seo DATA/missing.md",
                     2,
                     {"The file \"" QUILLORA_TEST_DATA "/cli/missing.md\" could not be read."}},
        LanguageCase{"--lang en md2html a b", 2, {"The md2html command takes at most one file."}},
        LanguageCase{
            "--lang en seo DATA/plain.md --min-score abc", 2, {"--min-score needs a whole number from 0 to 100"}},
        LanguageCase{"--lang en --help", 0, {"--lang en writes every message in English"}},
        LanguageCase{"--lang fr seo DATA/plain.md", 2, {"--lang nhận vi hoặc en, không phải \"fr\"."}},
        LanguageCase{"seo DATA/plain.md --lang", 2, {"Tùy chọn --lang cần một giá trị."}}),
    [](const auto& param_info) {
      return quillora::testing_support::case_name(param_info.index, param_info.param.arguments);
    });

// The links and images advice, beside the checklist and outside the total.
TEST(Cli, LinksAndImagesAdviceInJson) {
  // --site tells the tool which host is the article's own, and that decides whether a link counts
  // as internal.
  const CliRun result = run("seo " + kData + "links.md --json --site https://quan-ca-phe.vn");
  ASSERT_EQ(result.status, 0) << result.out;
  const auto document = quillora::json::Document::parse(U(result.out));
  ASSERT_TRUE(document.has_value()) << result.out;
  const auto advice = document->root().member(u"advice");
  ASSERT_EQ(advice.size(), 4u);
  // In the order of the advice array: internal links, outside links, images without alternative
  // text, and the keyword in alternative texts. One of two images lacks its text, so the third
  // entry fails while the fourth still passes on the other image.
  const std::pair<const char*, const char*> expected[] = {
      {"passed", "Bài viết có 1 liên kết nội bộ."},
      {"passed", "Bài viết có 1 liên kết ra trang ngoài."},
      {"failed", "1/2 hình ảnh chưa có văn bản thay thế."},
      {"passed", "Văn bản thay thế của 1 hình ảnh có chứa từ khóa chính."},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(S(advice.element(i).member(u"status").string()), expected[i].first) << i;
    EXPECT_EQ(S(advice.element(i).member(u"feedback").string()), expected[i].second) << i;
  }
  // Without --site the shop's own address is just another site.
  const auto bare = quillora::json::Document::parse(U(run("seo " + kData + "links.md --json").out));
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(S(bare->root().member(u"advice").element(0).member(u"status").string()), "failed");
  // The link that was internal now counts as an outside one, so 1 + 1 = 2, and the entry for
  // internal links fails.
  EXPECT_EQ(S(bare->root().member(u"advice").element(1).member(u"feedback").string()),
            "Bài viết có 2 liên kết ra trang ngoài.");
}

// The expected strings include the indentation and line breaks, so they pin the layout as well as
// the words. A change to the column widths of the report has to be repeated here.
TEST(Cli, LinksAndImagesAdviceInTheReport) {
  const CliRun vi = run("seo " + kData + "plain.md");
  EXPECT_NE(vi.out.find("  Liên kết & hình ảnh\n  [ ]       Có ít nhất một liên kết nội bộ\n"), std::string::npos)
      << vi.out;
  // plain.md has no images, so the check does not apply and shows [-] instead of the open box used
  // for the missing link.
  EXPECT_NE(vi.out.find("  [-]       Mọi hình ảnh đều có văn bản thay thế (alt)\n"), std::string::npos) << vi.out;
  // The site is given here as a bare host name, without a scheme, and must match the same link.
  const CliRun en = run("--lang en seo " + kData + "links.md --site quan-ca-phe.vn");
  EXPECT_NE(en.out.find("  Links & images\n  [x]       At least one internal link\n          Internal links in the "
                        "article: 1.\n"),
            std::string::npos)
      << en.out;
}

// The same file through standard input and as an argument must give identical output, down to the
// single newline at the end.
TEST(Cli, ConvertsStandardInputAndFiles) {
  EXPECT_EQ(run("md2html < " + kData + "plain.md").out, "<h1>Không front matter</h1><p>Nội dung ngắn.</p>\n");
  EXPECT_EQ(run("md2html " + kData + "plain.md").out, "<h1>Không front matter</h1><p>Nội dung ngắn.</p>\n");
  EXPECT_EQ(run("html2md < " + kData + "fragment.html").out, "## A\n\nb\n");
  EXPECT_NE(run("wp-blocks " + kData + "plain.md").out.find("<!-- wp:heading {\"level\":1} -->"), std::string::npos);
}

TEST(Cli, SlugsATitle) {
  EXPECT_EQ(run("slug 'Máy lọc nước tốt nhất 2026'").out, "may-loc-nuoc-tot-nhat-2026\n");
  EXPECT_EQ(run("slug Đà Nẵng").out, "da-nang\n");  // the words of several arguments
  // Here the e is followed by two combining marks, U+0302 and U+0323, instead of being one
  // precomposed letter. Both marks must disappear without leaving a hyphen or splitting the word.
  EXPECT_EQ(run("slug 'Vie\xcc\x82\xcc\xa3"
                "t Nam'")
                .out,
            "viet-nam\n");  // decomposed
  // A slug without a title is a usage error: status 2, with output that names the command.
  const CliRun missing = run("slug");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("quillora-cli slug"), std::string::npos) << missing.out;
}

}  // namespace
