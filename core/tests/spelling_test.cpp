#include "quillora/text/spelling.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillora/seo/score.hpp"
#include "support.hpp"

namespace {

using namespace quillora;
using quillora::testing_support::S;
using quillora::testing_support::U;

struct Count {
  const char* keyword;
  const char* text;
  std::size_t count;
};

// Keyword and text in lower case; the scan is non-overlapping and ignores word boundaries, as before.
TEST(KeywordSpellings, MatchesEveryAcceptedSpellingAndNothingElse) {
  const Count cases[] = {
      // tone on either vowel of "oa", "oe", "uy", both ways
      {"hòa bình", "hoà bình và hòa bình", 2},
      {"hoà bình", "hòa bình", 1},
      {"khỏe", "sức khoẻ, khỏe mạnh", 2},
      {"thủy", "thuỷ điện thủy lợi", 2},
      {"hoá", "hóa học", 1},
      // "i" or "y" as a syllable's whole vowel, with the same tone
      {"kĩ thuật", "kỹ thuật và kĩ thuật", 2},
      {"lý do", "lí do", 1},
      {"mĩ", "mỹ", 1},
      {"sĩ", "sỹ", 1},
      {"tí", "tý", 1},
      {"hy vọng", "hi vọng", 1},
      {"quy định", "qui định", 1},
      {"quý", "quí", 1},
      // not merged: another tone or none, other letters, other syllables
      {"hòa bình", "hoa bình hóa bình hoá bình", 0},
      {"đường", "duong dương đương", 0},
      {"kĩ", "kí ky ki", 0},
      {"lý", "ly", 0},
      {"thủy", "thùy", 0},
      {"hoà", "hoàn", 1},  // a keyword inside a longer word counts as it did
      {"hòa", "hoàn", 0},
      {"mỹ", "mĩa", 0},  // "i" is not the syllable's whole vowel there
      {"ý", "í", 0},     // no consonant before it
      {"quỳ", "qùy", 0},
      {"thuỷ", "thuỷ thuỷthuỷ", 3},
      // the syllable read from a word's last letters, however long the word
      {"thủy", "abcdefthuỷ, nghoà", 1},
      {"hòa", "abcdefthuỷ, nghoà", 1},
      {"kĩ", "xkỹ", 0},
      // a unit that is no letter, where the keyword has one that may be spelt otherwise
      {"hòa", "h-a h a h.a", 0},
      {"thủy", "th-y", 0},
  };
  for (const auto& c : cases) {
    const text::SpellingSearcher searcher(U(c.keyword));
    const std::u16string body = U(c.text);
    EXPECT_EQ(searcher.count_non_overlapping(body, text::spelling_key(body)), c.count) << c.keyword << " in " << c.text;
    // Without the text's key, its spelling is read around each candidate, with the same count.
    EXPECT_EQ(searcher.count_non_overlapping(body, {}), c.count) << c.keyword << " in " << c.text;
    EXPECT_EQ(searcher.contains(body), c.count > 0) << c.keyword << " in " << c.text;
  }
}

seo::SeoScoreInput article(const char* keyword, const char* other) {
  std::string body = "# Tìm hiểu " + std::string(keyword) + "\n\nBài viết về " + keyword + " và " + other +
                     " cho người mới.\n\n## " + keyword + " là gì\n\n";
  for (int i = 0; i < 30; ++i)
    body += "Một câu văn bình thường nói về " + std::string(i % 3 ? other : keyword) + ".\n\n";
  body += "![Ảnh " + std::string(keyword) + "](a.png)\n";
  return {U("Hướng dẫn " + std::string(keyword) + " cho người mới bắt đầu"),
          U("Mọi điều cần biết về " + std::string(other) +
            ", từ khái niệm đến cách áp dụng trong đời sống hằng ngày, với ví dụ rõ ràng dễ hiểu cho người mới."),
          U(keyword),
          {U(other)},
          U(body),
          u""};
}

// The same article in every spelling of its keyword, and the keyword itself in every spelling.
TEST(KeywordSpellings, EverySpellingOfTheSameArticleScoresTheSame) {
  const std::vector<std::vector<const char*>> groups = {
      {"hòa bình", "hoà bình", "Hòa Bình", "HOÀ BÌNH"},
      {"sức khỏe", "sức khoẻ"},
      {"thủy điện", "thuỷ điện"},
      {"kĩ thuật", "kỹ thuật"},
      {"quy định", "qui định"},
      {"lí do", "lý do"},
  };
  for (const auto& group : groups) {
    const auto expected = seo::score_article(article(group[0], group[0]));
    for (const char* body_form : group) {
      for (const char* keyword_form : group) {
        auto input = article(body_form, body_form);
        input.focus_keyword = U(keyword_form);
        const auto actual = seo::score_article(input);
        EXPECT_EQ(actual.total_score, expected.total_score) << body_form << " / " << keyword_form;
        ASSERT_EQ(actual.checklist.size(), expected.checklist.size());
        for (std::size_t i = 0; i < actual.checklist.size(); ++i) {
          const auto& a = actual.checklist[i];
          const auto& e = expected.checklist[i];
          EXPECT_EQ(a.passed, e.passed) << S(a.id) << ": " << body_form << " / " << keyword_form;
          EXPECT_EQ(a.points, e.points) << S(a.id) << ": " << body_form << " / " << keyword_form;
          EXPECT_EQ(a.feedback.code, e.feedback.code) << S(a.id);
          EXPECT_EQ(a.feedback.params.size(), e.feedback.params.size()) << S(a.id);
        }
        EXPECT_TRUE(actual.keyword_spellings.empty()) << body_form;
      }
    }
  }
}

TEST(KeywordSpellings, ADifferentToneIsAnotherWord) {
  const auto right = seo::score_article(article("hòa bình", "hòa bình"));
  const auto wrong = seo::score_article(article("hoa binh", "hoa binh"));
  auto input = article("hoa binh", "hoa binh");
  input.focus_keyword = u"hòa bình";
  const auto missed = seo::score_article(input);
  EXPECT_NE(missed.total_score, right.total_score);
  EXPECT_FALSE(missed.checklist[0].passed);
  EXPECT_EQ(wrong.total_score, right.total_score);
}

TEST(KeywordSpellings, AMixedBodyReportsEachFormWithItsCount) {
  const auto result = seo::score_article(article("hòa bình", "hoà bình"));
  ASSERT_EQ(result.keyword_spellings.size(), 2u);
  EXPECT_EQ(S(result.keyword_spellings[0].form), "hòa bình");
  EXPECT_EQ(S(result.keyword_spellings[1].form), "hoà bình");
  const auto analysis = seo::analyze_keyword(u"Hoà bình, hòa bình, HÒA BÌNH, hoa bình.", u"hòa bình", {});
  EXPECT_EQ(analysis.occurrences, 3u);
  ASSERT_EQ(analysis.spellings.size(), 2u);
  EXPECT_EQ(S(analysis.spellings[0].form), "hoà bình");
  EXPECT_EQ(analysis.spellings[0].count, 1u);
  EXPECT_EQ(S(analysis.spellings[1].form), "hòa bình");
  EXPECT_EQ(analysis.spellings[1].count, 2u);
}

TEST(KeywordSpellings, UnifyingWritesTheKeywordsFormAndKeepsEachCapitalisation) {
  struct Case {
    const char* body;
    const char* keyword;
    const char* unified;
  };
  const Case cases[] = {
      {"Hoà bình. hoà bình, HOÀ BÌNH và hòa bình.", "hòa bình", "Hòa bình. hòa bình, HÒA BÌNH và hòa bình."},
      {"Kỹ thuật số, kĩ thuật.", "Kĩ Thuật", "Kĩ thuật số, kĩ thuật."},
      {"Qui định và QUI ĐỊNH", "quy định", "Quy định và QUY ĐỊNH"},
      {"sức khỏe; Sức Khoẻ", "sức khoẻ", "sức khoẻ; Sức Khoẻ"},
      {"hoa bình, hoàn", "hòa", "hoa bình, hoàn"},
      {"không có", "", "không có"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(S(text::unify_keyword_spelling(U(c.body), U(c.keyword))), c.unified) << c.body;
  }
}

}  // namespace
