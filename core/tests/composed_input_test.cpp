// Decomposed text, as pasted from some systems, scores as the composed text it shows.
#include <gtest/gtest.h>

#include <string>

#include "quillora/markdown/convert.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/normalize.hpp"
#include "support.hpp"

namespace {

using namespace quillora;
using quillora::testing_support::U;
using text::to_nfd;

// The 40 sections repeat the focus keyword and all three LSI keywords, so keyword counts are large
// enough that a miscount between the two spellings shows. The text is in composed form as typed in
// this source; decomposed() derives its counterpart from it.
seo::SeoScoreInput article() {
  std::u16string body = U("# Máy lọc nước tốt nhất\n\nChọn máy lọc nước cho gia đình ở Việt Nam không khó.\n\n");
  for (int i = 0; i < 40; ++i)
    body += U("## Máy lọc nước loại nào bền\n\nNước sạch, lõi lọc và giá thành là điều người dùng hỏi nhiều nhất. ");
  body += U("\n\n## Câu hỏi thường gặp\n\nMáy lọc nước có cần điện không?");
  return {
      U("Máy lọc nước tốt nhất cho gia đình Việt năm 2026"),
      U("Hướng dẫn chọn máy lọc nước tốt nhất: lõi lọc, giá thành, độ bền và những điều người dùng Việt hỏi nhiều."),
      U("máy lọc nước"),
      {U("lõi lọc"), U("giá thành"), U("nước sạch")},
      body};
}

seo::SeoScoreInput decomposed(seo::SeoScoreInput input) {
  // The input was taken by value, so these pointers reach into the local copy and the caller keeps
  // its composed original to compare with. A new text field in SeoScoreInput has to be added to
  // this list, or it stays composed in the decomposed input.
  for (auto* field : {&input.title, &input.meta_description, &input.focus_keyword, &input.content})
    *field = to_nfd(*field);
  // The reference matters: a plain auto would decompose a temporary copy and leave the list as it
  // was.
  for (auto& keyword : input.lsi_keywords) keyword = to_nfd(keyword);
  return input;
}

TEST(ComposedInput, DecomposedArticleScoresTheSame) {
  const seo::SeoScoreInput composed = article();
  const seo::SeoScoreInput nfd = decomposed(composed);
  // Guards the test itself. If to_nfd gave its input back unchanged, both scores would come from
  // the same text and every check below would pass without proving anything.
  ASSERT_NE(nfd.content, composed.content);
  const seo::SeoScoreResult expected = seo::score_article(composed);
  const seo::SeoScoreResult got = seo::score_article(nfd);
  EXPECT_EQ(got.total_score, expected.total_score);
  // Fatal on purpose: the loop indexes expected.checklist by the size of got.checklist, so unequal
  // sizes would read past the end.
  ASSERT_EQ(got.checklist.size(), expected.checklist.size());
  for (std::size_t i = 0; i < got.checklist.size(); ++i) {
    EXPECT_EQ(got.checklist[i].points, expected.checklist[i].points) << i;
    EXPECT_EQ(got.checklist[i].feedback, expected.checklist[i].feedback) << i;  // title length as shown
  }
  // Equal scores could also be equally poor ones; the floor shows that the article really earns
  // points for its keywords and structure.
  EXPECT_GT(expected.total_score, 60);
}

TEST(ComposedInput, KeywordAnalysisOfDecomposedTextIsTheComposedOnes) {
  const seo::SeoScoreInput composed = article();
  const seo::SeoScoreInput nfd = decomposed(composed);
  const auto expected = seo::analyze_keyword(composed.content, composed.focus_keyword, composed.lsi_keywords);
  // Either side decomposed alone too: the keyword typed on one system, the body pasted from another.
  for (const auto& got : {seo::analyze_keyword(nfd.content, nfd.focus_keyword, nfd.lsi_keywords),
                          seo::analyze_keyword(nfd.content, composed.focus_keyword, composed.lsi_keywords),
                          seo::analyze_keyword(composed.content, nfd.focus_keyword, nfd.lsi_keywords)}) {
    EXPECT_EQ(got.occurrences, expected.occurrences);
    EXPECT_EQ(got.total_words, expected.total_words);
    EXPECT_EQ(got.density_hundredths, expected.density_hundredths);
    EXPECT_EQ(got.lsi_found, expected.lsi_found);
    EXPECT_EQ(got.recommendation, expected.recommendation);
  }
  // The body holds the keyword 43 times: in the title heading, the first paragraph, 40 section
  // headings and the last question. Just one of them is in lower case as the keyword is, so
  // passing 40 also needs matching that ignores case.
  EXPECT_GT(expected.occurrences, 40u);
}

TEST(ComposedInput, ConvertedMarkdownIsComposed) {
  const std::u16string html = to_nfd(U("<h2>Việt Nam</h2><p><strong>Đà Nẵng</strong> và Huế</p>"));
  EXPECT_EQ(testing_support::S(markdown::html_to_markdown(html)), "## Việt Nam\n\n**Đà Nẵng** và Huế");
  EXPECT_EQ(testing_support::S(markdown::html_to_markdown(to_nfd(U("<p>x</p><script>ồ</script><p>ệ</p>")))), "x\n\nệ");
  const auto block = markdown::block_html_to_markdown(to_nfd(U("<p>Tiếng Việt</p>")));
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(testing_support::S(*block), "Tiếng Việt\n\n");
}

}  // namespace
