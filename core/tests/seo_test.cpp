/*
 * Exercises the scorer, the keyword analysis, the Markdown stripping, the substring search and the
 * internal link suggestions through the functions they expose. Text is written as UTF-8 literals,
 * turned into UTF-16 by `U` before a call, and turned back by `S` or rendered from a message for
 * comparison. Rule tests build a whole article with `score` and pick one check out of the result
 * with `item`, so a rule's edge is tested through the same entry point as the total. Fixed tables
 * cover boundaries and wording, while seeded random bodies compare a fast path with a simpler
 * computation of the same answer. The helpers at the top serve the later unnamed namespaces too,
 * since these are all one namespace within a translation unit.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "quillora/messages/catalogue.hpp"
#include "quillora/seo/links.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "support.hpp"

namespace {

using namespace quillora::seo;
using quillora::testing_support::S;
using quillora::testing_support::U;

// "seo" `count` times, then filler words up to `words` in all.
std::string body(std::size_t words, std::size_t occurrences, const char* keyword = "seo") {
  // The keyword copies come first, so any count above zero puts the keyword in the opening words.
  // If `occurrences` exceeds `words`, every word is the keyword and the length is still `words`.
  // Zero words give an empty string.
  std::string out;
  for (std::size_t i = 0; i < words; ++i) {
    // The separator goes in front of each word but the first, so the text has no space at either
    // end and callers can append " seo" as exactly one more word.
    if (i > 0) out += ' ';
    out += i < occurrences ? keyword : "chữ";
  }
  return out;
}

// A copy, so that it may be taken from a temporary result.
SeoCheckItem item(const SeoScoreResult& result, const char* id) {
  // Looking a rule up by id keeps the tests independent of the checklist's order. An unknown id
  // throws, which GoogleTest reports as a failure of that test, so a renamed rule cannot pass
  // unnoticed.
  for (const auto& check : result.checklist) {
    if (S(check.id) == id) return check;
  }
  throw std::runtime_error("no such rule");
}

// The Vietnamese sentence of a message, as the interface shows it.
std::string vi(const quillora::messages::Message& message) {
  return quillora::messages::render(message, quillora::messages::Language::kVietnamese);
}

SeoScoreResult score(std::string title, std::string meta, std::string keyword, std::string content,
                     std::vector<std::string> lsi = {}) {
  std::vector<std::u16string> lsi16;
  for (const auto& entry : lsi) lsi16.push_back(U(entry));
  // The fields are filled by position: title, meta, keyword, secondary keywords, content. Four of
  // them have the same string type, so reordering the struct would still compile and feed the
  // wrong text to each rule. The site, which the link tests pass as a sixth field, is left at its
  // default here.
  return score_article({U(title), U(meta), U(keyword), lsi16, U(content)});
}

// Shared by the title and the meta description tables. `length` is the whole text's length, "seo"
// included, and must be at least 3: the tests subtract 3 from an unsigned value, which would wrap
// to a huge count below that.
struct LengthCase {
  std::size_t length;
  int points;
  const char* feedback;
};

class TitleLength : public testing::TestWithParam<LengthCase> {};
TEST_P(TitleLength, BandIs35To70Units) {
  // For length 35 this is "seo" followed by 32 "x", one unbroken word. Full points for it show
  // that the title rule accepts the keyword inside a longer word, unlike the link suggestions,
  // which want whole words.
  const std::string title = "seo" + std::string(GetParam().length - 3, 'x');
  const auto check = item(score(title, "", "seo", ""), "TITLE_KEYWORD");
  EXPECT_EQ(check.points, GetParam().points);
  EXPECT_EQ(vi(check.feedback), GetParam().feedback);
}
// Each edge has a case on both sides: 34 and 35, 70 and 71. The scored band is wider than the
// advice in the text: 35 and 70 earn all 15 points although the message recommends 40-65. A title
// outside the band that holds the keyword still earns 8.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, TitleLength,
    testing::Values(LengthCase{34, 8, "Độ dài tiêu đề (34 ký tự) chưa tối ưu cho SERP (khuyến nghị 40-65 ký tự)."},
                    LengthCase{35, 15, "Tuyệt vời! Tiêu đề đạt 35 ký tự và chứa từ khóa chính."},
                    LengthCase{70, 15, "Tuyệt vời! Tiêu đề đạt 70 ký tự và chứa từ khóa chính."},
                    LengthCase{71, 8, "Độ dài tiêu đề (71 ký tự) chưa tối ưu cho SERP (khuyến nghị 40-65 ký tự)."}),
    quillora::testing_support::NamedBy<&LengthCase::length>{});

class MetaLength : public testing::TestWithParam<LengthCase> {};
TEST_P(MetaLength, BandIs120To165Units) {
  const std::string meta = "seo" + std::string(GetParam().length - 3, 'x');
  const auto check = item(score("", meta, "seo", ""), "META_LENGTH");
  EXPECT_EQ(check.points, GetParam().points);
  EXPECT_EQ(vi(check.feedback), GetParam().feedback);
}
// The same pattern as for titles, with edges at 119/120 and 165/166. Here the keyword is present
// in every case, so the drop from 15 to 8 comes from the length alone.
INSTANTIATE_TEST_SUITE_P(Boundaries, MetaLength,
                         testing::Values(LengthCase{119, 8, "Đoạn Meta (119 ký tự) quá ngắn hoặc quá dài."},
                                         LengthCase{120, 15, "Meta description chuẩn On-page (120 ký tự)."},
                                         LengthCase{165, 15, "Meta description chuẩn On-page (165 ký tự)."},
                                         LengthCase{166, 8, "Đoạn Meta (166 ký tự) quá ngắn hoặc quá dài."}),
                         quillora::testing_support::NamedBy<&LengthCase::length>{});

TEST(TitleLength, CountsUtf16UnitsUntrimmed) {
  // "🚀" counts 2; the surrounding spaces count too.
  const auto check = item(score(" seo🚀 ", "", "seo", ""), "TITLE_KEYWORD");
  // One space, three letters, two units for the emoji and one space make 7. Counting code points
  // would give 6, and trimming first would give 5, so this number tells the three ways apart.
  EXPECT_EQ(vi(check.feedback), "Độ dài tiêu đề (7 ký tự) chưa tối ưu cho SERP (khuyến nghị 40-65 ký tự).");
}

// `density` is the formatted percentage, without trailing zeros: 0.80 is written "0.8" and 2.00 is
// "2". The value behind it is a whole number of hundredths, so 1 in 127 words, 0.787%, becomes 79
// and prints as "0.79".
struct DensityCase {
  std::size_t words;
  std::size_t occurrences;
  const char* density;
  DensityStatus status;
  int points;
};

class Density : public testing::TestWithParam<DensityCase> {};
TEST_P(Density, BandIs08To35RoundedExactly) {
  const auto& param = GetParam();
  const std::string content = body(param.words, param.occurrences);
  // The same body is judged twice, once by the analysis directly and once through the scorer
  // below, so the status and the points cannot drift apart. A low density earns 8, an optimal one
  // 15 and stuffing 0.
  const auto analysis = analyze_keyword(U(content), u"seo", {});
  EXPECT_EQ(S(format_hundredths(analysis.density_hundredths)), param.density);
  EXPECT_EQ(analysis.status, param.status);
  EXPECT_EQ(item(score("", "", "seo", content), "KEYWORD_DENSITY").points, param.points);
}
// The lower edge lies between 1/127 (0.79) and 1/125 (0.8), the upper one between 7/200 (3.5) and
// 27/769 (3.51). Both 0.8 and 3.5 are inside the optimal band, so the comparisons must include
// their ends.
INSTANTIATE_TEST_SUITE_P(Boundaries, Density,
                         testing::Values(DensityCase{127, 1, "0.79", DensityStatus::kWarningLow, 8},
                                         DensityCase{125, 1, "0.8", DensityStatus::kOptimal, 15},
                                         DensityCase{200, 7, "3.5", DensityStatus::kOptimal, 15},
                                         DensityCase{769, 27, "3.51", DensityStatus::kWarningStuffing, 0},
                                         // 1/40 is exactly 2.5 with no floating-point drift.
                                         DensityCase{40, 1, "2.5", DensityStatus::kOptimal, 15},
                                         // 1/8000 is 0.0125%: an exact half rounds up to 0.01.
                                         DensityCase{8000, 1, "0.01", DensityStatus::kWarningLow, 8},
                                         DensityCase{3, 1, "33.33", DensityStatus::kWarningStuffing, 0}),
                         quillora::testing_support::NamedBy<&DensityCase::words>{});

// Density weighs an occurrence by the keyword's own words: 4 occurrences of 3 words in 600 words
// are 12/600, or 2%. Counting each occurrence once would give 0.67% and a low warning. The
// differing capitals of keyword and body also show that case is ignored.
TEST(Density, MultiWordKeywordCountsEachWord) {
  std::string content;
  for (int i = 0; i < 4; ++i) content += "cà phê phin " + body(147, 0) + " ";  // 4 x 150 words
  const auto analysis = analyze_keyword(U(content), u"Cà Phê Phin", {});
  EXPECT_EQ(analysis.occurrences, 4u);
  EXPECT_EQ(analysis.total_words, 600u);
  EXPECT_EQ(S(format_hundredths(analysis.density_hundredths)), "2");
}

// Matches are taken at 0 and 2, each search resuming after the end of the last match. Allowing
// overlaps would also count the one at 1 and give 3.
TEST(Density, OverlappingOccurrencesAreNotCounted) { EXPECT_EQ(analyze_keyword(u"aaaa", u"aa", {}).occurrences, 2u); }

// A keyword that does not occur at all is not reported as low density: it keeps the full 15
// points. What changes is the note about the first 100 words, which is added at 50 words and left
// out at 49, so short drafts are spared it.
TEST(Density, MissingKeywordInLongBodyIsOptimalWithTheNote) {
  const auto check = item(score("", "", "vắng", body(50, 0)), "KEYWORD_DENSITY");
  EXPECT_EQ(check.points, 15);
  EXPECT_EQ(vi(check.feedback),
            "Mật độ từ khóa đạt chuẩn SEO lý tưởng. Lưu ý: Từ khóa chính nên xuất hiện trong 100 từ đầu tiên của bài "
            "viết (phần mở bài).");
  EXPECT_EQ(vi(item(score("", "", "vắng", body(49, 0)), "KEYWORD_DENSITY").feedback),
            "Mật độ từ khóa đạt chuẩn SEO lý tưởng.");
}

// One keyword in three words is 33.33%, and that measured figure has to reach the sentence. The
// 1.0% - 2.5% advised there is narrower than the 0.8 to 3.5 band that earns full points.
TEST(Density, StuffingMessageCarriesTheDensity) {
  EXPECT_EQ(
      vi(item(score("", "", "seo", body(3, 1)), "KEYWORD_DENSITY").feedback),
      "Mật độ từ khóa quá cao (33.33%). Bạn nên giảm tần suất xuất hiện xuống khoảng 1.0% - 2.5% để tránh bị Google "
      "phạt lỗi nhồi nhét từ khóa (Keyword Stuffing).");
}

TEST(FirstHundredWords, KeywordBrokenOverALineStillPassesButIsNotCounted) {
  const std::string content = "mở đầu cà\nphê và tiếp";
  const auto analysis = analyze_keyword(U(content), u"cà phê", {});
  // The two results come from different readings of the same text. The count looks for the keyword
  // with its space as written, so a line break in the middle hides it. The opening check works on
  // words and accepts any white space between them.
  EXPECT_EQ(analysis.occurrences, 0u);
  EXPECT_TRUE(analysis.in_first_100_words);
}

TEST(FirstHundredWords, OnlyTheFirstHundredPiecesCount) {
  // An empty keyword passes whatever the body holds. In the next two lines the keyword is the
  // 101st word and then the 100th, which fixes the limit at 100 words inclusive.
  EXPECT_TRUE(analyze_keyword(U(body(100, 0) + " seo"), u"", {}).in_first_100_words);
  EXPECT_FALSE(analyze_keyword(U(body(100, 0) + " seo"), u"seo", {}).in_first_100_words);
  EXPECT_TRUE(analyze_keyword(U(body(99, 0) + " seo"), u"seo", {}).in_first_100_words);
}

struct WordsCase {
  std::size_t words;
  int points;
};
class ContentLength : public testing::TestWithParam<WordsCase> {};
// The keyword is left empty because this rule depends on the word count alone. The steps are 0
// points up to 299 words, 5 from 300 to 599 and 10 from 600, so exactly 600 earns the full amount.
TEST_P(ContentLength, FullAt600HalfAt300) {
  EXPECT_EQ(item(score("", "", "", body(GetParam().words, 0)), "CONTENT_LENGTH").points, GetParam().points);
}
INSTANTIATE_TEST_SUITE_P(Boundaries, ContentLength,
                         testing::Values(WordsCase{299, 0}, WordsCase{300, 5}, WordsCase{599, 5}, WordsCase{600, 10}),
                         quillora::testing_support::NamedBy<&WordsCase::words>{});

TEST(ContentLength, Messages) {
  EXPECT_EQ(vi(item(score("", "", "", body(600, 0)), "CONTENT_LENGTH").feedback),
            "Bài viết có dung lượng tốt (600 từ).");
}

struct CoverageCase {
  std::vector<std::string> lsi;
  bool passed;
  int points;
  const char* feedback;
};
class Coverage : public testing::TestWithParam<CoverageCase> {};
TEST_P(Coverage, PassesAtExactlyHalf) {
  // The body is fixed and only the list of secondary keywords varies, so each percentage is found
  // entries over listed entries, for example 1 of 3 giving 33%.
  const auto check = item(score("", "", "", "phin sữa đá", GetParam().lsi), "LSI_COVERAGE");
  EXPECT_EQ(check.passed, GetParam().passed);
  EXPECT_EQ(check.points, GetParam().points);
  EXPECT_EQ(vi(check.feedback), GetParam().feedback);
}
// Halves round up: 1 of 8 is 12.5% and shows as 13%. Entries are compared without regard to case.
// A blank entry counts as covered, so " " and "x" give 1 of 2. Repeated entries each count on both
// sides: "phin", "phin", "x" is 2 of 3, or 67%, where removing duplicates would give 50%. An empty
// list is full coverage, which avoids a division by zero and does not penalise an author who set
// no secondary keywords.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, Coverage,
    testing::Values(
        CoverageCase{{"phin", "x", "y"}, false, 4, "Độ phủ LSI mới đạt 33%, cần bổ sung thêm các từ khóa liên quan."},
        CoverageCase{{"phin", "sữa", "x", "y"}, true, 10, "Độ phủ LSI đạt 50%."},
        CoverageCase{{"PHIN", "q1", "q2", "q3", "q4", "q5", "q6", "q7"},
                     false,
                     4,
                     "Độ phủ LSI mới đạt 13%, cần bổ sung thêm các từ khóa liên quan."},
        CoverageCase{{" ", "x"}, true, 10, "Độ phủ LSI đạt 50%."},
        CoverageCase{{"phin", "phin", "x"}, true, 10, "Độ phủ LSI đạt 67%."},
        CoverageCase{{}, true, 10, "Độ phủ LSI đạt 100%."}),
    quillora::testing_support::NamedBy<&CoverageCase::feedback>{});

struct HeadingCase {
  const char* content;
  int h1_points;
  int h2_points;
};
class Headings : public testing::TestWithParam<HeadingCase> {};
TEST_P(Headings, CountsOnTrimmedRawLines) {
  const auto result = score("", "", "seo", GetParam().content);
  EXPECT_EQ(item(result, "HEADING_H1").points, GetParam().h1_points) << GetParam().content;
  EXPECT_EQ(item(result, "HEADING_H2_KEYWORD").points, GetParam().h2_points) << GetParam().content;
}
// A heading needs a space after its marks, and indentation does not matter. The first rule wants
// exactly one H1, so two of them, here split by a "\r\n", earn 0 just as none does. The second
// wants the keyword in a level-two heading; the same word under "###" or "####" does not count for
// it.
INSTANTIATE_TEST_SUITE_P(Table, Headings,
                         testing::Values(HeadingCase{"# Một", 10, 0}, HeadingCase{"  # Một  ", 10, 0},
                                         HeadingCase{"#Một", 0, 0}, HeadingCase{"#### Bốn seo", 0, 0},
                                         HeadingCase{"## Hai SEO", 0, 10}, HeadingCase{"### Ba seo", 0, 0},
                                         HeadingCase{"# Một\n## seo", 10, 10}, HeadingCase{"# a\r\n# b", 0, 0}),
                         quillora::testing_support::NamedBy<&HeadingCase::content>{});

// With no keyword to look for, the presence of any H2 satisfies the rule. A body without one still
// fails, so an empty keyword does not hand out these points for free.
TEST(Headings, EmptyKeywordNeedsOneH2) {
  EXPECT_EQ(item(score("", "", "", "## x"), "HEADING_H2_KEYWORD").points, 10);
  EXPECT_EQ(item(score("", "", "", "x"), "HEADING_H2_KEYWORD").points, 0);
}

TEST(Faq, AnyOfTheThreeWordsAnywhere) {
  EXPECT_EQ(item(score("", "", "", "Các THẮC MẮC"), "FAQ_SECTION").points, 5);
  EXPECT_EQ(item(score("", "", "", "## Câu Hỏi Thường Gặp"), "FAQ_SECTION").points, 5);
  EXPECT_EQ(item(score("", "", "", "faqs"), "FAQ_SECTION").points, 5);
  EXPECT_EQ(item(score("", "", "", "hỏi đáp"), "FAQ_SECTION").points, 0);
}

TEST(Score, PerfectArticleScores100) {
  // Every rule has to be met at once. The title is 44 units long and the meta description 134,
  // both within their bands. The headings add two more "SEO" to the ten in the body, about 12 in
  // 611 words or 2%, which is inside the optimal density. The last heading serves the FAQ rule,
  // and the filler word "chữ" is the one secondary keyword.
  std::string content = "# SEO là gì\n\n" + body(600, 10) + "\n\n## SEO cho người mới\n\n## Câu hỏi thường gặp";
  const auto result =
      score(std::string("SEO ") + std::string(40, 'x'), "seo " + std::string(130, 'y'), "SEO", content, {"chữ"});
  EXPECT_EQ(result.total_score, 100);
  EXPECT_EQ(result.checklist.size(), 9u);
  int weights = 0;
  for (const auto& check : result.checklist) weights += check.weight;
  // The nine weights have to sum to 100 for a perfect article to reach 100. Adding a rule or
  // changing a weight means rebalancing the others and updating the count above.
  EXPECT_EQ(weights, 100);
}

TEST(Score, Bands) {
  EXPECT_EQ(score_band(80), ScoreBand::kExcellent);
  EXPECT_EQ(score_band(79), ScoreBand::kGood);
  EXPECT_EQ(score_band(60), ScoreBand::kGood);
  EXPECT_EQ(score_band(59), ScoreBand::kNeedsWork);
}

}  // namespace

namespace {

// The one-pass scan and the three separate steps agree, including the inputs that
// leave the one pass (links, "Σ", "İ", surrogates).
TEST(ContentScan, AgreesWithTheSeparateSteps) {
  using quillora::seo::analyze_keyword;
  using quillora::testing_support::U;
  // In Unicode the lower case of "Σ" depends on its place in the word, and "İ" may lower to more
  // than one code point, so neither can be handled unit by unit in isolation. The payload with
  // "hSEo" would hold a match once lowered: if the two ways disagreed on whether a block's data is
  // text, their counts would differ.
  for (const char* content :
       {"# Tiêu đề\n\n**Đậm** _nghiêng_ ~x~ `m`\n## HAI  seo", "  ΟΔΟΣ ΟΔΟΣ seo ", "İSTANBUL seo", "[liên kết](x) seo",
        "#\n\n#### Bốn\n#không\n seo 🚀 𐐀", "seo\u2028# x\r# y", "", "   \n",
        // Opaque blocks' lines, one of whose Base64 holds "hSEo", and lines that only look like one.
        "Một\n{{wp-block core/html PCEtLSB3cDpodG1sIC0tPjxwPnhhSEo8L3A+PCEtLSAvd3A6aHRtbCAtLT4=}}\n"
        "  {{wp-block my_plugin/box QQ==}}  \r\nseo",
        "# {{wp-block core/html QQ==}}\n#\n{{wp-block a/b QQ==}}\n_{{wp-block a QQ==}} {{wp-block a QQ=}} {x} seo"}) {
    const std::u16string text = U(content);
    // The order is strip, then lower, then search. `Searcher` is given a keyword that is already
    // in lower case and compares it with lowered text, whereas `analyze_keyword` receives the raw
    // body and does all of this itself.
    const std::u16string stripped = quillora::seo::strip_markdown(text);
    const auto analysis = analyze_keyword(text, u"seo", {});
    EXPECT_EQ(analysis.total_words, quillora::text::count_words(stripped)) << content;
    const auto lower = quillora::text::to_lower(stripped);
    EXPECT_EQ(analysis.occurrences, quillora::text::Searcher(u"seo").count_non_overlapping(lower)) << content;
  }
}

// The same on generated bodies of link, image, opaque block and mark syntax, where the
// one pass reads links, image lines and opaque lines as stripMarkdown does.
TEST(ContentScan, AgreesWithTheSeparateStepsOnGeneratedLinks) {
  // The seed is fixed and the values are reduced with `%` instead of a library distribution, whose
  // results may differ between implementations. The generator's output is set by the standard, so
  // a failing round comes back identically on every run.
  std::mt19937 random(5);
  const std::u16string pieces[] = {
      u"seo",
      u"SEO",
      u" ",
      u"\n",
      u"\r\n",
      u"[",
      u"]",
      u"(",
      u")",
      u"!",
      u"*",
      u"_",
      u"# ",
      u"#",
      u"x",  //
      u"https://a.vn/p",
      u"{target=\"_blank\"}",
      u"![a seo](https://a.vn/x.png)",
      u"  ",
      u"ΟΣ",
      u"`",  //
      u"/y",
      u"|",
      u"https://b.vn",
      u"![](https://a.vn/y.png)\n",
      u"\n![ seo ](https://a.vn/z.png \"t\")",  //
      u"[**](/x)",
      u"{",
      u"{{wp-block core/html PCEtLSB3cDpodG1sIC0tPjxwPnhhSEo8L3A+PCEtLSAvd3A6aHRtbCAtLT4=}}",
      u"\n  {{wp-block my_plugin/box QQ==}} \n",
      u"{{wp-block x QQ=}}"};
  for (int round = 0; round < 10000; ++round) {
    std::u16string text;
    // Draws 0 to 23 pieces, so empty bodies are tested as well. Joining pieces at random yields
    // unclosed brackets, links cut by a line break and block marks in the middle of a line, which
    // a hand-written table would hardly cover.
    for (std::size_t i = random() % 24; i > 0; --i) text += pieces[random() % std::size(pieces)];
    const std::u16string stripped = quillora::seo::strip_markdown(text);
    const auto lower = quillora::text::to_lower(stripped);
    // Keywords that also stand in targets, marks and brackets: what is dropped must match.
    for (const std::u16string_view keyword : {u"seo", u"t", u"[", u"!", u"a"}) {
      const auto analysis = quillora::seo::analyze_keyword(text, keyword, {});
      // An `ASSERT` ends the test at the first mismatch instead of repeating it over thousands of
      // rounds, and the generated body is printed because it is the one thing needed to reproduce
      // the case.
      ASSERT_EQ(analysis.total_words, quillora::text::count_words(stripped)) << S(text);
      ASSERT_EQ(analysis.occurrences, quillora::text::Searcher(keyword).count_non_overlapping(lower))
          << S(keyword) << " in " << S(text);
    }
    // The score's advice, which the pass lets skip bodies without a bracket, is link_advice's.
    const auto scored = quillora::seo::score_article({u"", u"", u"seo", {}, text, u"a.vn"}).advice;
    ASSERT_EQ(scored, quillora::seo::link_advice(text, u"seo", u"a.vn")) << S(text);
  }
}

}  // namespace

namespace {

struct FaqCase {
  const char* content;
  bool found;
};
class FaqPhrases : public testing::TestWithParam<FaqCase> {};
TEST_P(FaqPhrases, FoundInAnyCaseAtAnyPosition) {
  const auto result =
      quillora::seo::score_article({u"", u"", u"", {}, quillora::testing_support::U(GetParam().content)});
  // Reads the check by position, not by id, so the FAQ rule has to stay eighth in the checklist.
  // Moving it would make this table test another rule.
  EXPECT_EQ(result.checklist[7].passed, GetParam().found) << GetParam().content;
}
// The near misses matter most here. "thắc thắc mắc" starts the phrase, fails and has to begin
// again at the second word. "câu hỏi thường gặ" lacks the last letter, a double space breaks "thắc
// mắc", and "q" and "ặ ắ" are shorter than any phrase, so a match must not reach beyond the text.
INSTANTIATE_TEST_SUITE_P(Table, FaqPhrases,
                         testing::Values(FaqCase{"FAQ", true}, FaqCase{"xFaQ", true}, FaqCase{"ab faq", true},
                                         FaqCase{"fa q", false}, FaqCase{"CÂU HỎI THƯỜNG GẶP", true},
                                         FaqCase{"một câu hỏi thường gặp.", true}, FaqCase{"câu hỏi thường gặ", false},
                                         FaqCase{"thắc thắc mắc", true}, FaqCase{"THẮC MẮC", true},
                                         FaqCase{"thắc  mắc", false}, FaqCase{"q", false}, FaqCase{"ặ ắ", false}),
                         quillora::testing_support::NamedBy<&FaqCase::content>{});

}  // namespace

namespace {

// The anchored search finds what a plain left-to-right scan finds, on texts made of a
// few letters so that near-matches abound, and on a pathological run.
TEST(Search, AgreesWithAPlainScan) {
  std::mt19937 random(11);
  const std::u16string letters = u"aàb ";
  auto text_of = [&](std::size_t length) {
    std::u16string out;
    for (std::size_t i = 0; i < length; ++i) out += letters[random() % letters.size()];
    return out;
  };
  // Long enough texts for a run of false candidates to hand the search to the automaton.
  for (int round = 0; round < 4000; ++round) {
    const std::u16string text = text_of(random() % 200);
    // The pattern has 1 to 8 letters and is never empty. An empty one would make the counting loop
    // below run forever, since `find` would return `at` again and the step would be zero.
    const std::u16string pattern = text_of(1 + random() % 8);
    std::size_t expected = 0;
    // Advancing by the whole pattern length makes this the reference for non-overlapping counts:
    // "aa" in "aaaa" is found at 0 and 2.
    for (std::size_t at = text.find(pattern); at != std::u16string::npos;
         at = text.find(pattern, at + pattern.size())) {
      ++expected;
    }
    const quillora::text::Searcher searcher(pattern);
    ASSERT_EQ(searcher.count_non_overlapping(text), expected);
    // Starts at offset 3 to test a search that does not begin at the front. Some generated texts
    // are shorter than that, and there the searcher must return `npos` as the standard `find`
    // does.
    ASSERT_EQ(searcher.find(text, 3), text.find(pattern, 3));
  }
  // The pattern is 1000 times "à" and then "b", so a plain scan would match 1000 units at nearly
  // every start before failing, around 200 million comparisons for this run. The result is simply
  // "not found"; the input is chosen for the work it causes.
  const std::u16string run(200000, u'à');
  EXPECT_EQ(quillora::text::Searcher(std::u16string(1000, u'à') + u"b").find(run), std::u16string::npos);
  std::u16string pairs;
  for (int i = 0; i < 100000; ++i) pairs += u"ab";
  // Each "ab" in the text agrees with the first two units of this 1000-unit pattern and then fails
  // at the third, giving 100000 false starts. The "c" occurs nowhere in `pairs`, so that search
  // finds nothing. Appending the pattern itself puts one real match at the very end, which must
  // survive all the failed attempts before it.
  const std::u16string near_pairs = u"a" + std::u16string(997, u'b') + u"cb";  // a false start at every "a"
  const quillora::text::Searcher false_starts(near_pairs);
  EXPECT_EQ(false_starts.find(pairs), std::u16string::npos);
  EXPECT_EQ(false_starts.count_non_overlapping(pairs + near_pairs), 1u);
}

}  // namespace

namespace {

// Each check's title is the fixed label of its rule; the feedback reads in both languages.
TEST(Messages, TitlesAreTheRulesLabelsInVietnamese) {
  const std::pair<const char*, const char*> kTitles[] = {
      {"TITLE_KEYWORD", "Tiêu đề (Title) chứa từ khóa chính và độ dài hợp lý (40-65 ký tự)"},
      {"META_LENGTH", "Meta Description chứa từ khóa và độ dài chuẩn (130-160 ký tự)"},
      {"FIRST_100_WORDS", "Từ khóa chính xuất hiện trong 100 từ đầu tiên"},
      {"KEYWORD_DENSITY", "Mật độ từ khóa On-page trong khoảng tối ưu (1.0% - 2.5%)"},
      {"HEADING_H1", "Có duy nhất 1 thẻ Heading 1 (H1)"},
      {"HEADING_H2_KEYWORD", "Từ khóa chính xuất hiện trong ít nhất một thẻ H2"},
      {"CONTENT_LENGTH", "Độ dài bài viết chuyên sâu (> 600 từ)"},
      {"FAQ_SECTION", "Có phần Câu Hỏi Thường Gặp (FAQ / Q&A)"},
      {"LSI_COVERAGE", "Độ phủ từ khóa phụ (LSI Keywords) đạt trên 50%"},
  };
  // An empty article is enough, because the titles do not depend on the text being scored and
  // every rule is listed even when there is nothing to judge.
  const auto result = score("", "", "", "");
  for (const auto& [id, title] : kTitles) EXPECT_EQ(vi(item(result, id).title), title) << id;
}

TEST(Messages, DensityAdviceWithTheOpeningNoteInEnglish) {
  // The keyword is word 131, so it is both rare, 1/131 or 0.76%, and outside the first 100 words.
  // That joins the low-density sentence and the opening note in one message. The same message
  // object is then rendered twice, so the figure and the note must come through in both languages.
  const auto advice = analyze_keyword(U(body(130, 0) + " seo"), u"seo", {}).recommendation;
  EXPECT_EQ(
      quillora::messages::render(advice, quillora::messages::Language::kEnglish),
      "Keyword density is a little low (0.76%). Add the keyword to the content naturally. Note: the focus keyword "
      "should appear in the first 100 words of the article (the introduction).");
  EXPECT_EQ(vi(advice),
            "Mật độ từ khóa hơi thấp (0.76%). Bạn nên bổ sung thêm từ khóa vào nội dung một cách tự nhiên. Lưu ý: Từ "
            "khóa chính nên xuất hiện trong 100 từ đầu tiên của bài viết (phần mở bài).");
}

}  // namespace

namespace {

using quillora::seo::AdviceStatus;
using quillora::testing_support::S;
using quillora::testing_support::U;

constexpr const char* kImage = "https://anh.vn/phin.png";

// The links and images advice: each case gives the statuses of INTERNAL_LINK,
// EXTERNAL_LINK, IMAGE_ALT and IMAGE_ALT_KEYWORD, and the feedback of the one it names.
struct AdviceCase {
  const char* content;
  const char* site;
  std::array<AdviceStatus, 4> statuses;
  std::size_t shown;  // index of the advice whose feedback is checked
  const char* feedback;
};
constexpr auto P = AdviceStatus::kPassed, F = AdviceStatus::kFailed, N = AdviceStatus::kNotApplicable;

class LinkAdvice : public testing::TestWithParam<AdviceCase> {};
TEST_P(LinkAdvice, StatusesAndFeedback) {
  const auto& param = GetParam();
  const auto result = quillora::seo::score_article({u"", u"", u"cà phê phin", {}, U(param.content), U(param.site)});
  // The size is asserted before the loop and `shown` index into the vector, since reading past its
  // end would be undefined behaviour and not a reported failure. The order of `ids` has to match
  // the order of `statuses` in the table.
  ASSERT_EQ(result.advice.size(), 4u);
  const char* const ids[] = {"INTERNAL_LINK", "EXTERNAL_LINK", "IMAGE_ALT", "IMAGE_ALT_KEYWORD"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(S(result.advice[i].id), ids[i]);
    EXPECT_EQ(result.advice[i].status, param.statuses[i]) << ids[i] << " in " << param.content;
  }
  EXPECT_EQ(vi(result.advice[param.shown].feedback), param.feedback);
}
INSTANTIATE_TEST_SUITE_P(
    Table, LinkAdvice,
    testing::Values(
        AdviceCase{"Chỉ có chữ.", "", {F, F, N, N}, 2, "Bài viết chưa có hình ảnh nên chưa cần văn bản thay thế."},
        AdviceCase{"Xem [giới thiệu](/gioi-thieu/) và [nguồn](https://vnexpress.net/a).",
                   "",
                   {P, P, N, N},
                   0,
                   "Bài viết có 1 liên kết nội bộ."},
        // With a site: its own host (any case, "www." or not, a port) is internal.
        AdviceCase{"[a](https://WWW.Quan-Ca-Phe.vn/x) [b](http://quan-ca-phe.vn:8080/y) [c](https://khac.vn)",
                   "https://quan-ca-phe.vn/",
                   {P, P, N, N},
                   0,
                   "Bài viết có 2 liên kết nội bộ."},
        // Without one every address is external; mailto: is neither; "//" is no link.
        AdviceCase{"[a](https://quan-ca-phe.vn/x) [m](mailto:a@b.vn) [p](//khac.vn)",
                   "",
                   {F, P, N, N},
                   0,
                   "Chưa có liên kết nội bộ: hãy dẫn người đọc tới một bài viết khác trên trang của bạn."},
        // A refused scheme is no link at all.
        AdviceCase{"[x](javascript:alert(1)) [y](data:text/html,1)",
                   "",
                   {F, F, N, N},
                   1,
                   "Chưa có liên kết ra trang ngoài: hãy dẫn nguồn đáng tin cậy cho số liệu và nhận định."},
        // Links in headings, list items, nested items, quotes and table cells count too.
        AdviceCase{"## [H](/h)\n\n- [l](https://a.vn)\n  - [n](/n)\n\n> [q](/q)\n\n| A |\n| --- |\n| [c](/c) |",
                   "",
                   {P, P, N, N},
                   0,
                   "Bài viết có 4 liên kết nội bộ."},
        AdviceCase{"![Cà Phê Phin sữa](https://anh.vn/phin.png)\n\n![](https://anh.vn/b.png)",
                   "",
                   {F, F, F, P},
                   2,
                   "1/2 hình ảnh chưa có văn bản thay thế."},
        AdviceCase{"![Ly cà phê](https://anh.vn/a.png \"Tiêu đề\")",
                   "",
                   {F, F, P, F},
                   3,
                   "Chưa hình ảnh nào có từ khóa chính trong văn bản thay thế."},
        // An image line with a refused source is text, so there is no image.
        AdviceCase{"![cà phê phin](javascript:x)",
                   "",
                   {F, F, N, N},
                   3,
                   "Chưa có hình ảnh để đưa từ khóa chính vào văn bản thay thế."}),
    quillora::testing_support::NamedBy<&AdviceCase::content>{});

TEST(LinkAdvice, KeywordAdviceNeedsAKeywordAndLeavesTheTotalAlone) {
  const std::u16string content = U(std::string("![Ly](") + kImage + ")\n\nChữ [a](/a).");
  const auto with = quillora::seo::score_article({u"", u"", u"", {}, content});
  EXPECT_EQ(with.advice[3].status, AdviceStatus::kNotApplicable);
  EXPECT_EQ(vi(with.advice[3].feedback), "Chưa đặt từ khóa chính để tìm trong văn bản thay thế.");
  // The same body without the link and the image scores the same total.
  EXPECT_EQ(with.total_score, quillora::seo::score_article({u"", u"", u"", {}, u"Chữ a."}).total_score);
  EXPECT_EQ(quillora::messages::render(with.advice[2].feedback, quillora::messages::Language::kEnglish),
            "Every image has alternative text (1 in all).");
}

// Images count no words; links count their text.
TEST(StripMarkdown, ImageLinesLeaveNothing) {
  // Only the image line's content disappears; its line breaks stay, which leaves an empty line
  // between the two text lines and keeps the words around it apart.
  EXPECT_EQ(S(quillora::seo::strip_markdown(U(std::string("Một hai\n![ba bốn](") + kImage + ")\nnăm"))),
            "Một hai\n\nnăm");
  EXPECT_EQ(S(quillora::seo::strip_markdown(U(std::string("  ![ba](") + kImage + " \"t\")  "))), "");
  // Not alone on its line, or with a refused source: a "!" and a link's text, as before.
  EXPECT_EQ(S(quillora::seo::strip_markdown(U(std::string("xem ![ba](") + kImage + ")"))), "xem !ba");
  EXPECT_EQ(S(quillora::seo::strip_markdown(u"![ba](ftp://x)")), "!ba");
  // A new-tab mark goes with its link; after anything else it is text.
  EXPECT_EQ(
      S(quillora::seo::strip_markdown(u"Xem [trang mới](https://a.vn/){target=\"_blank\"} và {target=\"_blank\"}")),
      "Xem trang mới và {target=\"blank\"}");
  EXPECT_EQ(quillora::seo::analyze_keyword(U(std::string("![a b c](") + kImage + ")\n\nmột hai"), u"", {}).total_words,
            2u);
}

// --- internal link suggestions ---------------------------------------------------------

using quillora::seo::LibraryArticle;
using quillora::seo::suggest_internal_links;

// Builds the article a suggestion may point to, with a title derived from the id so that tests can
// check it. An empty address stands for an article without a published page.
LibraryArticle other(const char* id, const char* keyword, const char* address = "") {
  return {U(id), U(std::string("Bài ") + id), U(keyword), U(address)};
}

struct SuggestionCase {
  const char* body;
  const char* keyword;
  const char* found;  // the occurrence's text, "" for no suggestion
  std::size_t start;  // its offset in UTF-16 units
};
class Suggestions : public testing::TestWithParam<SuggestionCase> {};
TEST_P(Suggestions, FirstUnlinkedWholeWordOccurrenceInParagraphsAndLists) {
  const auto& param = GetParam();
  const auto found = suggest_internal_links(U(param.body), u"https://quan.vn", {other("a", param.keyword)});
  // An empty `found` means that no suggestion is expected, and the case's `start` is then not
  // looked at. Otherwise the single article must yield exactly one suggestion.
  if (*param.found == '\0') {
    EXPECT_TRUE(found.empty()) << param.body;
    return;
  }
  ASSERT_EQ(found.size(), 1u) << param.body;
  EXPECT_EQ(S(found[0].text), param.found);
  EXPECT_EQ(found[0].occurrence.start, param.start);
  EXPECT_EQ(found[0].occurrence.length, U(param.found).size());
}
// Offsets are positions in the Markdown source, marks included: "**cà phê**" starts at 2, and the
// nested list item at 51 because the heading, quote and table before it are counted though not
// searched. Spellings that differ only in where the tone mark sits, such as "hoà" and "hòa", are
// the same word, but "hóa" and "hoa" carry another tone or none and do not match. In the
// decomposed case "Sáng " takes 5 units once composed and 6 as written, so the expected 5 proves
// which text is measured.
INSTANTIATE_TEST_SUITE_P(
    Table, Suggestions,
    testing::Values(SuggestionCase{"Pha Cà Phê Phin mỗi sáng.", "cà phê phin", "Cà Phê Phin", 4},
                    // Whole words only: "phin" inside "phinx" is not the keyword.
                    SuggestionCase{"phinx và phin", "phin", "phin", 9},
                    SuggestionCase{"cà phê phinh", "cà phê phin", "", 0},
                    // Headings, quotes and tables are left alone; list items and nested ones are not.
                    SuggestionCase{"## Cà phê\n\n> cà phê\n\n| cà phê |\n| --- |\n\n- một\n  - cà phê", "cà phê",
                                   "cà phê", 51},
                    // Never inside a link, whatever its target, nor inside an image.
                    SuggestionCase{"[cà phê](https://khac.vn) [cà phê](javascript:x) cà phê", "cà phê", "cà phê", 49},
                    SuggestionCase{"![cà phê](https://anh.vn/a.png)", "cà phê", "", 0},
                    SuggestionCase{"**cà phê** ngon", "cà phê", "cà phê", 2},
                    SuggestionCase{"“cà phê”, trà…", "cà phê", "cà phê", 1}, SuggestionCase{"cà phê", "  ", "", 0},
                    // Every accepted spelling of the keyword, and only those.
                    SuggestionCase{"Nước hoà tan nhanh", "hòa tan", "hoà tan", 5},
                    SuggestionCase{"Kỹ thuật pha", "kĩ thuật", "Kỹ thuật", 0},
                    SuggestionCase{"Thuỷ tinh và thủy tinh", "thủy tinh", "Thuỷ tinh", 0},
                    SuggestionCase{"hóa tan, hoa tan", "hòa tan", "", 0},
                    SuggestionCase{"[hoà tan](/a) rồi hoà tan", "hòa tan", "hoà tan", 18},
                    // A decomposed body or keyword is read composed; the offsets are the composed body's.
                    SuggestionCase{"Pha ca\xcc\x80 phe\xcc\x82 nga\xcc\x80y", "cà phê", "cà phê", 4},
                    SuggestionCase{"Sa\xcc\x81ng ca\xcc\x80 phê", "ca\xcc\x80 phe\xcc\x82", "cà phê", 5}),
    quillora::testing_support::NamedBy<&SuggestionCase::body>{});

TEST(Suggestions, SkipsArticlesAlreadyLinkedAndStopsAtFive) {
  const std::u16string body =
      U("trà, cà phê, sữa, bánh, kẹo, mía, xôi. Xem [trà](/tra/) và [sữa](https://www.quan.vn/sua).");
  std::vector<LibraryArticle> others = {
      other("tra", "trà", "https://quan.vn/tra"),   // linked by its path on the site
      other("sua", "sữa", "https://quan.vn/sua/"),  // linked, "www." and the final "/" aside
      other("ca", "cà phê"),                        // never published: still suggested
      other("banh", "bánh", "https://quan.vn/banh"),
      other("keo", "kẹo", "https://quan.vn/keo"),
      other("mia", "mía", "https://quan.vn/mia"),
      other("xoi", "xôi", "https://quan.vn/xoi"),
      other("che", "chè", "https://quan.vn/che"),  // not in the body
  };
  const auto found = suggest_internal_links(body, u"https://quan.vn", others);
  std::vector<std::string> ids;
  for (const auto& suggestion : found) ids.push_back(S(suggestion.id));
  // Of the eight articles two are already linked and one does not occur in the body, which leaves
  // these five. Their expected order is both that of the list and that of their keywords in the
  // text.
  EXPECT_EQ(ids, (std::vector<std::string>{"ca", "banh", "keo", "mia", "xoi"}));
  EXPECT_EQ(S(found[0].published_url), "");
  EXPECT_EQ(S(found[1].title), "Bài banh");
  // On another site the path alone is not that article.
  EXPECT_EQ(S(suggest_internal_links(body, u"https://khac.vn", {others[0]}).at(0).id), "tra");
}

TEST(Suggestions, InsertingLinksTheOccurrence) {
  const std::u16string body = U("Pha cà phê phin.\n\nCà phê phin ngon.");
  const auto found = suggest_internal_links(body, u"", {other("a", "cà phê phin", "https://quan.vn/phin")});
  // The keyword appears twice, yet an article gets one suggestion, at its first free occurrence:
  // start 4, length 11.
  ASSERT_EQ(found.size(), 1u);
  const std::u16string linked =
      quillora::seo::insert_internal_link(body, found[0].occurrence, u"https://quan.vn/a b(1)");
  // The space and the parentheses in the address are percent-encoded. A bare ")" would close the
  // Markdown target early and leave the rest of the address as visible text. The second occurrence
  // stays plain, and the article is still not offered again, because it is recognised by its
  // address and not by its keyword.
  EXPECT_EQ(S(linked), "Pha [cà phê phin](https://quan.vn/a%20b%281%29).\n\nCà phê phin ngon.");
  // Once linked, that article is not suggested again.
  EXPECT_TRUE(suggest_internal_links(linked, u"", {other("a", "cà phê phin", "https://quan.vn/a%20b%281%29")}).empty());
  // An address kept as a path is linked by that path, on whatever site.
  const auto by_path = other("b", "cà phê phin", "/phin/");
  const std::u16string linked_by_path = quillora::seo::insert_internal_link(body, found[0].occurrence, u"/phin/");
  EXPECT_TRUE(suggest_internal_links(linked_by_path, u"https://quan.vn", {by_path}).empty());
  // Outside the body, or an address the house does not link to: unchanged.
  for (const auto& [span, address] :
       std::vector<std::pair<quillora::seo::BodySpan, std::u16string>>{{{4, 100}, u"https://quan.vn/a"},
                                                                       {{40, 1}, u"https://quan.vn/a"},
                                                                       {{4, 0}, u"https://quan.vn/a"},
                                                                       {{4, 11}, u"javascript:alert(1)"},
                                                                       {{4, 11}, u""}}) {
    // The body is 35 units long, so {4, 100} runs past its end and {40, 1} starts beyond it, while
    // {4, 0} is empty. The last two cases use the valid span 4 to 15 and differ in the address
    // alone. Returning the input unchanged is how refusal is signalled, so a caller can compare
    // the two strings.
    EXPECT_EQ(quillora::seo::insert_internal_link(body, span, address), body) << S(address);
  }
}

}  // namespace

namespace {

// On bodies made of keyword words and stray link syntax, every suggestion names the
// body's own text, and once inserted the link is read as that article's: it is never
// suggested again (a bracket left open before it must not swallow it).
TEST(Suggestions, InsertedLinksAreReadBackOnAnyBody) {
  std::mt19937 random(7);
  const std::u16string pieces[] = {u"cà",
                                   u"phê",
                                   u" ",
                                   u"\n",
                                   u"\n\n",
                                   u"[",
                                   u"]",
                                   u"(",
                                   u")",
                                   u"/x",
                                   u"https://a.vn/p",
                                   u"# ",
                                   u"- ",
                                   u"  - ",
                                   u"> ",
                                   u"| ",
                                   u"**",
                                   u"!",
                                   u"{target=\"_blank\"}",
                                   u"PHÊ"};
  // One article is known by a full address and the other by a bare path, so both ways of
  // recognising an existing link are tested. Their keywords overlap: a "cà phê" in the body also
  // contains the "phê" of the second article.
  const std::vector<quillora::seo::LibraryArticle> others = {{u"a", u"A", u"cà phê", u"https://q.vn/a"},
                                                             {u"b", u"B", u"phê", u"/b"}};
  for (int round = 0; round < 20000; ++round) {
    std::u16string body;
    for (std::size_t i = random() % 30; i > 0; --i) body += pieces[random() % std::size(pieces)];
    for (const auto& found : quillora::seo::suggest_internal_links(body, u"q.vn", others)) {
      ASSERT_EQ(body.substr(found.occurrence.start, found.occurrence.length), found.text) << S(body);
      // Every suggestion is inserted into the original `body`, not into the result of the one
      // before. An occurrence is valid for the text it was computed from, and an earlier insertion
      // would shift the offsets.
      const std::u16string linked = quillora::seo::insert_internal_link(body, found.occurrence, found.published_url);
      // An unchanged body means that the insertion was refused, so this requires every span and
      // address that the suggestions offer to be accepted.
      ASSERT_NE(linked, body) << S(body);
      // Asks again with just the article that was linked, since the other one may still be rightly
      // suggested for the new body. The failure text shows the body before and after, because the
      // fault may lie in either the insertion or the reading back.
      ASSERT_TRUE(quillora::seo::suggest_internal_links(linked, u"q.vn", {others[found.id == u"a" ? 0 : 1]}).empty())
          << S(body) << "\n=> " << S(linked);
    }
  }
}

}  // namespace
