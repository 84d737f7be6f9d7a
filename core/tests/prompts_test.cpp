/*
 * Compares built prompts with golden texts and probes cases by searching for short phrases in
 * them. Prompts are UTF-16, so U makes the inputs and S turns the results into UTF-8 for
 * comparison. A section can also be asked for in three parts: each part prompt takes the previous
 * answer, and join_section_parts puts the answers together at the end. The second half tests the
 * template filler directly, then runs the CMake embedding script in a shell on templates written
 * to a temporary directory.
 */
#include "quillora/prompts/prompts.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "quillora/prompts/fill.hpp"
#include "support.hpp"

namespace {

using namespace quillora::prompts;
using quillora::testing_support::S;
using quillora::testing_support::U;

// Splits at each newline and keeps empty lines, so n newlines give n + 1 lines: "a\n" becomes "a"
// and "". A final newline that is lost or added therefore shows up in a golden comparison.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // The last line has no newline after it, so it takes everything up to the end of the text.
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// Binary mode keeps the bytes as stored, without translating line ends. A file that cannot be
// opened gives an empty string, which expect_golden turns into a failure.
std::string golden(const std::string& name) {
  std::ifstream file(QUILLORA_TEST_DATA "/prompts/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

// Line by line, so that a failure names the line.
void expect_golden(const std::u16string& prompt, const std::string& name) {
  const auto actual = lines_of(S(prompt));
  const auto expected = lines_of(golden(name));
  // Stops here when the golden file is absent or empty; otherwise every line of the prompt would
  // be reported as a difference.
  ASSERT_FALSE(golden(name).empty()) << name;
  // Runs to the longer of the two texts, so surplus lines on either side are reported against
  // "<missing>".
  for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(i < actual.size() ? actual[i] : "<missing>", i < expected.size() ? expected[i] : "<missing>")
        << name << " line " << i + 1;
  }
}

const std::string kArticle = "# Cà phê Việt Nam\n\nĐoạn mở đầu về **cà phê**.\n\n- Ý một\n- Ý hai";

TEST(OutlinePrompt, MatchesGolden) {
  expect_golden(build_outline_prompt(u"cà phê phin", {U("cà phê sữa"), U("cà phê đen")},
                                     U("Chuyên gia phân tích sâu sắc"), U("Độc giả tìm kiếm thông tin")),
                "outline.txt");
  // lines_of counts newlines plus one, so 42 lines means 41 newlines in the prompt.
  EXPECT_EQ(lines_of(S(build_outline_prompt(u"k", {}, u"t", u"a"))).size(), 42u);
}

TEST(OutlinePrompt, WithoutTargetKeywordsAsksForExpansion) {
  // The double quotes in the keyword make the golden text also fix how quotes inside a value come
  // out.
  expect_golden(build_outline_prompt(U("SEO \"On-Page\""), {}, U("Thân thiện"), U("Chủ shop")), "outline-no-lsi.txt");
}

TEST(OutlinePrompt, ValuesAreNotFilledTwice) {
  // The keyword looks like the placeholder of another value. A second pass over the filled text
  // would turn it into "T".
  const std::string prompt = S(build_outline_prompt(u"{{tone}}", {}, u"T", u"A"));
  EXPECT_NE(prompt.find("\"{{tone}}\""), std::string::npos);
}

// Only the points and the summary vary between the tests; the other values stay fixed because the
// golden texts contain them.
SectionInput section(std::vector<std::string> points, std::string summary = "") {
  std::vector<std::u16string> points16;
  for (const auto& point : points) points16.push_back(U(point));
  return {U("cà phê phin"), U("Cách pha cà phê phin"), points16, U("Chuyên gia"), U(summary)};
}

TEST(SectionPrompt, MatchesGolden) {
  expect_golden(build_section_prompt(section({"Chọn hạt", "Tỷ lệ nước"}, "Phần trước nói về lịch sử."), 300),
                "section-direct.txt");
}

TEST(SectionPrompt, NoSummaryLeavesTwoEmptyLinesAndDefaultPoints) {
  expect_golden(build_section_prompt(section({}), 300), "section-no-summary.txt");
}

TEST(SectionParts, TwoPointsGoToPartsOneAndTwo) {
  const auto input = section({"Chọn hạt", "Tỷ lệ nước"});
  const std::string first = S(build_section_part_prompt(input, 1, u""));
  // A part lists its own points, then an instruction that belongs to that part, then its place in
  // the three, all joined by "; ". With two points the third part has none left, so its list
  // begins with the instruction.
  EXPECT_NE(first.find("\"Chọn hạt; Giải thích ý chính và lợi ích; Đây là phần 1/3 của cùng một mục."),
            std::string::npos);
  expect_golden(build_section_part_prompt(input, 2, u"  trả lời phần một  "), "section-relay-part2.txt");
  const std::string third = S(build_section_part_prompt(input, 3, u"x"));
  EXPECT_NE(third.find("\"Các bước áp dụng và lưu ý; Đây là phần 3/3"), std::string::npos);
  EXPECT_NE(third.find("Khoảng 100 từ"), std::string::npos);
}

TEST(SectionParts, SummaryIsTheLast600UnitsOfThePreviousAnswer) {
  // The answer is trimmed before it is cut. Cutting first would spend one of the 600 units on the
  // newline and leave only 599 letters b; the quotes in the expected text also prove that no
  // letter a slips in.
  const std::u16string answer = u"  " + std::u16string(100, u'a') + std::u16string(600, u'b') + u"\n";
  const std::string prompt = S(build_section_part_prompt(section({}), 2, answer));
  EXPECT_NE(prompt.find("giữ mạch liên kết: \"" + std::string(600, 'b') + "\""), std::string::npos);
}

// The split fits a share of points / 3, rounded up: 7 points give 3 a part, so 3 + 3 + 1. The two
// points of the earlier test give 1 a part, so 1 + 1 + 0.
TEST(SectionParts, SevenPointsSplitThreeThreeOne) {
  const auto input = section({"p1", "p2", "p3", "p4", "p5", "p6", "p7"});
  EXPECT_NE(S(build_section_part_prompt(input, 1, u"")).find("\"p1; p2; p3; Giải"), std::string::npos);
  EXPECT_NE(S(build_section_part_prompt(input, 2, u"x")).find("\"p4; p5; p6; Minh"), std::string::npos);
  EXPECT_NE(S(build_section_part_prompt(input, 3, u"x")).find("\"p7; Các"), std::string::npos);
}

TEST(SectionParts, JoinTrimsEachAnswer) { EXPECT_EQ(S(join_section_parts({u" a \n", u"b", u"\nc"})), "a\n\nb\n\nc"); }
TEST(SectionParts, JoinComposesDecomposedLetters) {
  // The bytes cc a3 and cc 82 are the UTF-8 forms of the dot below and the circumflex. A hex
  // escape swallows every hex digit that follows, so the next letter must not be a to f unless the
  // literal is split there.
  EXPECT_EQ(S(join_section_parts({U("Vie\xcc\xa3\xcc\x82t"), u"Nam"})), "Việt\n\nNam");
}

// The input also names the test case, so two inputs must not come out as the same name.
struct StripCase {
  const char* input;
  const char* expected;
};
class StripLeadingHeading : public testing::TestWithParam<StripCase> {};
// A heading counts only at the very start of the text, and "#" needs no space after it. The blank
// lines below it go too, and a text that is only a heading becomes empty. Letters are composed
// whether or not a heading was removed, as the last case shows.
TEST_P(StripLeadingHeading, RemovesOneHeadingLine) {
  EXPECT_EQ(S(strip_leading_heading(U(GetParam().input))), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, StripLeadingHeading,
                         testing::Values(StripCase{"## Tiêu đề\n\nNội dung", "Nội dung"},
                                         StripCase{"Nội dung\n## Sau", "Nội dung\n## Sau"}, StripCase{"#Dính\nb", "b"},
                                         StripCase{"## Chỉ tiêu đề", ""},
                                         StripCase{" ## có khoảng trắng", " ## có khoảng trắng"},
                                         StripCase{"## Tie\xcc\x82u\nVie\xcc\xa3\xcc\x82t", "Việt"},
                                         StripCase{"ca\xcc\x80 phe\xcc\x82", "cà phê"}),
                         quillora::testing_support::NamedBy<&StripCase::input>{});

TEST(ChannelPrompts, MatchGolden) {
  expect_golden(build_rewrite_prompt(U(kArticle), U("cà phê phin"), u"conversational"), "rewrite-conversational.txt");
  expect_golden(build_video_script_prompt(U(kArticle), U("cà phê phin"), 90), "video-90.txt");
  expect_golden(build_social_post_prompt(U(kArticle), U("cà phê phin"), u"linkedin"), "social-linkedin.txt");
  expect_golden(build_email_prompt(U(kArticle), U("cà phê phin")), "email.txt");
}

// The golden text covers only the conversational style, so the other styles are recognised by a
// phrase of their own.
TEST(ChannelPrompts, RewriteStylesAndDefault) {
  EXPECT_NE(S(build_rewrite_prompt(u"x", u"k", u"expert")).find("3. PHONG CÁCH DIỄN ĐẠT: Góc nhìn chuyên gia uy tín"),
            std::string::npos);
  EXPECT_NE(S(build_rewrite_prompt(u"x", u"k", u"comparison")).find("Khách quan so sánh đa chiều"), std::string::npos);
  EXPECT_NE(S(build_rewrite_prompt(u"x", u"k", u"action_driven")).find("Trực diện, đánh trúng tâm lý"),
            std::string::npos);
  EXPECT_NE(S(build_rewrite_prompt(u"x", u"k", u"expert")).find("5. NGÔN NGỮ: Tiếng Việt chuẩn mực"),
            std::string::npos);
  EXPECT_EQ(lines_of(S(build_video_script_prompt(u"x", u"k", 60))).size(), 28u);
  EXPECT_NE(S(build_video_script_prompt(u"x", u"k", 30)).find("\"targetDuration\": \"30 giây\","), std::string::npos);
}

}  // namespace

namespace {

using quillora::prompts::fill_template;
using quillora::testing_support::S;
using quillora::testing_support::U;

// The name field labels the case in the test output, since the texts themselves consist mostly of
// braces.
struct FillCase {
  const char* name;
  const char* text;
  const char* expected;
};
class FillTemplate : public testing::TestWithParam<FillCase> {};
// Every case ends: a "{{" without "}}" once sent the filler round the line for ever.
TEST_P(FillTemplate, FillsNamesAndEnds) {
  // The value of "a" is itself a placeholder for "b", so a filler that read its own output again
  // would give "B" where "{{b}}" is expected.
  EXPECT_EQ(S(fill_template(U(GetParam().text), {{u"a", u"{{b}}"}, {u"b", u"B"}})), GetParam().expected);
}
// An unknown name is replaced by nothing, but a "{{" that is not closed on its own line stays as
// text. Filling resumes after it, so "{{b}}" on the next line still becomes "B".
INSTANTIATE_TEST_SUITE_P(Table, FillTemplate,
                         testing::Values(FillCase{"names", "x {{a}} {{b}}.", "x {{b}} B."},
                                         FillCase{"unknown", "{{c}}!", "!"}, FillCase{"unclosed", "x {{a", "x {{a"},
                                         FillCase{"closed_on_the_next_line", "{{a\n}} {{b}}", "{{a\n}} B"},
                                         FillCase{"unclosed_after_a_name", "{{b}} {{", "B {{"},
                                         FillCase{"lone_braces", "{ } }} {", "{ } }} {"}),
                         quillora::testing_support::NamedBy<&FillCase::name>{});

TEST(FillTemplate, EmptiesTheGivenLine) {
  // The last argument counts lines from zero. The text of that line goes but its newline stays, so
  // the lines below keep their positions.
  EXPECT_EQ(S(fill_template(u"one {{b}}\ntwo {{b}}\nthree", {{u"b", u"B"}}, 1)), "one B\n\nthree");
}

// The build embeds the templates through embed_prompts.cmake, which refuses a typo in a
// variable part instead of embedding it.
struct EmbedCase {
  const char* name;
  const char* text;
  const char* refusal;  // nullptr: embedded
};
class EmbedPrompts : public testing::TestWithParam<EmbedCase> {};
TEST_P(EmbedPrompts, RefusesABrokenVariablePart) {
  // Each case has its own directory, so cases cannot see each other's files.
  const std::string dir = testing::TempDir() + "templates_" + GetParam().name;
  // Files from an earlier run must go first: an old out.inc would make the check for absent output
  // fail.
  ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
  // The case text is the second line of the file, which is why the refusals say "broken.txt:2".
  // The temporary stream closes at the end of the statement, so the file is complete before CMake
  // reads it.
  std::ofstream(dir + "/broken.txt") << "Dòng một {{name}}\n" << GetParam().text << "\n";
  const std::string output = dir + "/out.inc", log = dir + "/log.txt";
  // CMake needs the -D settings before -P to pass them to the script. The log receives both output
  // streams, because CMake reports errors on the second.
  const std::string command = std::string("'") + QUILLORA_CMAKE + "' -DINPUT_DIR='" + dir + "' -DOUTPUT='" + output +
                              "' -P '" + QUILLORA_EMBED_PROMPTS + "' > '" + log + "' 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream said;
  said << std::ifstream(log).rdbuf();
  if (GetParam().refusal == nullptr) {
    EXPECT_EQ(status, 0) << said.str();
    std::stringstream embedded;
    embedded << std::ifstream(output).rdbuf();
    // The constant takes its name from the file: broken.txt gives kBrokenTemplate.
    EXPECT_NE(embedded.str().find("kBrokenTemplate = uR\"quillora_prompt(Dòng một {{name}}\n"), std::string::npos);
  } else {
    EXPECT_NE(status, 0);
    EXPECT_NE(said.str().find(GetParam().refusal), std::string::npos) << said.str();
    // A refused template must leave no output file that a later build step could pick up.
    EXPECT_FALSE(std::ifstream(output).good());
  }
}
INSTANTIATE_TEST_SUITE_P(
    Table, EmbedPrompts,
    testing::Values(EmbedCase{"well_formed", "{{a}}; {{b}} { } }}", nullptr},
                    EmbedCase{"unclosed", "x {{focusKeyword", "broken.txt:2: \"{{\" without \"}}\""},
                    EmbedCase{"closed_on_the_next_line", "x {{a\n}}", "broken.txt:2: \"{{\" without \"}}\""},
                    EmbedCase{"second_unclosed", "{{a}} {{b", "broken.txt:2: \"{{\" without \"}}\""},
                    EmbedCase{"not_a_name", "{{focus keyword}}", "broken.txt:2: \"{{focus keyword}}\" is not a name"}),
    quillora::testing_support::NamedBy<&EmbedCase::name>{});

}  // namespace
