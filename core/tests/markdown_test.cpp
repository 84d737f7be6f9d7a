#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/detail.hpp"
#include "quillora/text/space.hpp"
#include "support.hpp"

namespace {

using namespace quillora::markdown;
using quillora::testing_support::S;
using quillora::testing_support::U;

struct Case {
  const char* input;
  const char* expected;
};

// Level-1 heading split rules, with lengths that sit on the limits.
class HeadingOneSplit : public testing::TestWithParam<Case> {};
TEST_P(HeadingOneSplit, FollowsStepFive) { EXPECT_EQ(S(markdown_to_html(U(GetParam().input))), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, HeadingOneSplit,
    testing::Values(
        // A year mark ends the start; short and without "." or "?", no split.
        Case{"# Xu hướng năm 2025 Tiếp theo", "<h1>Xu hướng năm 2025 Tiếp theo</h1>"},
        // Over 60 units, the year mark splits.
        Case{"# Xu hướng thiết kế website bán hàng nổi bật nhất năm 2025 Cập nhật mới từ chuyên gia",
             "<h1>Xu hướng thiết kế website bán hàng nổi bật nhất năm 2025</h1><p>Cập nhật mới từ chuyên gia</p>"},
        // The question mark is removed from a level-1 heading.
        Case{"# Có nên học SEO? Câu trả lời", "<h1>Có nên học SEO</h1><p>Câu trả lời</p>"},
        // Over 80 units without sentence marks: the longest start of 20..70 units before a capital.
        Case{
            "# hướng dẫn chi tiết cách tối ưu nội dung chuẩn seo cho người mới bắt đầu Học từ cơ bản đến nâng cao "
            "trong vài tuần",
            // "đ" is a heading letter too, so the longest start ends before "đầu".
            "<h1>hướng dẫn chi tiết cách tối ưu nội dung chuẩn seo cho người mới bắt</h1><p>đầu Học từ cơ bản đến nâng "
            "cao trong vài tuần</p>"},
        // 80 units or fewer: the long-title rule does not apply.
        Case{"# hướng dẫn chi tiết cách tối ưu nội dung chuẩn seo Học từ cơ bản",
             "<h1>hướng dẫn chi tiết cách tối ưu nội dung chuẩn seo Học từ cơ bản</h1>"},
        // An empty line goes after the heading line, so the next line is a paragraph of its own.
        Case{"# Tiêu đề. Câu một\ncâu hai", "<h1>Tiêu đề</h1><p>Câu một</p><p>câu hai</p>"}),
    quillora::testing_support::NamedBy<&Case::input>{});

class GluedText : public testing::TestWithParam<Case> {};
TEST_P(GluedText, IsSeparatedBeforeRendering) {
  EXPECT_EQ(S(markdown_to_html(U(GetParam().input))), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, GluedText,
                         testing::Values(Case{"Kết thúc câu.## Mục mới", "<p>Kết thúc câu.</p><h2>Mục mới</h2>"},
                                         Case{"văn bản # Tiêu đề", "<p>văn bản</p><h1>Tiêu đề</h1>"},
                                         Case{"a ####### b", "<p>a ####### b</p>"},
                                         Case{"## Hai\nthân bài", "<h2>Hai</h2><p>thân bài</p>"},
                                         Case{"## Hai\n## Ba", "<h2>Hai</h2><h2>Ba</h2>"},
                                         Case{"giá 5 #1 tốt", "<p>giá 5 #1 tốt</p>"}),
                         quillora::testing_support::NamedBy<&Case::input>{});

TEST(HardBreak, BecomesALineFeedAndReopensAsOneParagraph) {
  const std::u16string markdown = html_to_markdown(u"<p>một<br/>hai<BR >ba</p>");
  EXPECT_EQ(S(markdown), "một\nhai\nba");
  EXPECT_EQ(S(markdown_to_html(markdown)), "<p>một hai ba</p>");
}

TEST(LiteralCharacters, SurviveTheRoundTrip) {
  // "<" typed in the editor arrives as "&lt;", is stored as "<" and shown as "<" again.
  EXPECT_EQ(S(html_to_markdown(u"<p>a &lt; b &amp;&amp; c</p>")), "a < b && c");
  EXPECT_EQ(S(markdown_to_html(u"a < b && c")), "<p>a &lt; b &amp;&amp; c</p>");
  // Literal asterisks become marks the next time the text opens.
  EXPECT_EQ(S(markdown_to_html(html_to_markdown(u"<p>*x*</p>"))), "<p><em>x</em></p>");
}

TEST(Elements, MatchInAnyCaseWithAttributes) {
  EXPECT_EQ(S(html_to_markdown(u"<P CLASS=\"a\">x</P><Ul><LI>y</li></uL>")), "x\n\n- y");
  // A name that merely starts like a known one is not that element.
  EXPECT_EQ(S(inline_html_to_markdown(u"<bold>x</bold><iframe>y</iframe>")), "xy");
}

// Text generated from the subset's grammar, already in normal form, comes back unchanged.
TEST(RoundTrip, GeneratedSubsetTextKeepsItsNormalForm) {
  std::mt19937 random(20251220);
  const std::vector<std::string> words = {"cà", "phê", "Đà", "Lạt", "SEO", "bài", "viết",
                                          "&",  "<",   ">",  "\"",  "'",   "100%"};
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  auto phrase = [&](std::size_t max_words, bool marks) {
    std::string out;
    const std::size_t count = 1 + pick(max_words);
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out += ' ';
      std::string word = words[pick(words.size())];
      if (marks && pick(6) == 0) word = "**" + word + "**";
      if (marks && pick(6) == 0) word = "*" + word + "*";
      out += word;
    }
    return out;
  };
  for (int round = 0; round < 300; ++round) {
    std::string doc;
    const std::size_t blocks = 1 + pick(6);
    for (std::size_t b = 0; b < blocks; ++b) {
      if (b > 0) doc += "\n\n";
      switch (pick(6)) {
        case 0: doc += std::string(1 + pick(3), '#') + " " + phrase(5, false); break;
        case 1: doc += phrase(12, true); break;
        case 2:
          for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) doc += (i ? "\n- " : "- ") + phrase(4, true);
          break;
        case 3:
          for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) {
            // Appended piece by piece: GCC 12 takes "x" + std::string&& for an overlapping copy.
            if (i > 0) doc += '\n';
            doc += std::to_string(i + 1);
            doc += ". ";
            doc += phrase(4, true);
          }
          break;
        case 4: doc += "> " + phrase(6, true); break;
        default: doc += phrase(3, false); break;
      }
    }
    ASSERT_EQ(S(html_to_markdown(markdown_to_html(U(doc)))), doc);
  }
}

// Inputs that would be quadratic for a naive scanner; ctest's time limit (see
// CMakeLists.txt) bounds the whole suite, and the benchmark shows the linear growth.
TEST(Pathological, FinishesOnLargeInputs) {
  const std::u16string brackets = std::u16string(50000, u'[') + u"a" + std::u16string(50000, u']');
  const std::u16string angles(100000, u'<');
  const std::u16string long_line(1 << 20, u'x');
  std::u16string hashes;
  for (int i = 0; i < 10000; ++i) hashes += u"# \n";
  std::u16string open_tags;
  for (int i = 0; i < 20000; ++i) open_tags += u"<p><h1 a=\"";
  for (const std::u16string* input :
       std::initializer_list<const std::u16string*>{&brackets, &angles, &long_line, &hashes, &open_tags}) {
    EXPECT_FALSE(markdown_to_html(*input).empty());
    (void)html_to_markdown(*input);
  }
  // A "<" that opens no tag is text.
  EXPECT_EQ(html_to_markdown(angles).size(), angles.size());
  EXPECT_EQ(markdown_to_html(long_line).size(), long_line.size() + 7);
}

}  // namespace

namespace {

using quillora::markdown::detail::html_to_markdown_general;
using quillora::markdown::detail::html_to_markdown_simple;

// The one-walk conversion takes the editor's usual output and agrees with the passes.
class SimplePath : public testing::TestWithParam<const char*> {};
TEST_P(SimplePath, AcceptsEditorOutputAndAgrees) {
  const std::u16string html = U(GetParam());
  const auto simple = html_to_markdown_simple(html);
  ASSERT_TRUE(simple.has_value()) << GetParam();
  EXPECT_EQ(S(*simple), S(html_to_markdown_general(html)));
}
INSTANTIATE_TEST_SUITE_P(
    Editor, SimplePath,
    testing::Values(
        "<h1>Tiêu đề</h1><p>Đoạn <strong>đậm</strong> và <em>nghiêng</em></p>",
        "<H2 class=\"x\">Hai</H2><h3>Ba &amp; bốn</h3>",
        "<ul><li><p>một</p></li><li><p>hai</p><p>tiếp</p></li></ul><ol><li><p>ba</p></li></ol>",
        "<blockquote><p> trích<br>dòng hai </p></blockquote>", "<p>a</p><p></p><p>&nbsp;b&nbsp;</p>",
        "<p><mark data-color=\"#ff0\">tô</mark> <s>gạch</s> <u>chân</u> <code>mã</code> <a href=\"u\">l</a></p>",
        "<p><em><strong>x</strong></em> <strong>a<em>b</em></strong></p>", "<p>&amp;l<span>t;</span></p>",
        "<p>dòng<br/>hai<br />ba</p>", "text <p>x</p> more"),
    quillora::testing_support::NamedBy<>{});

class SimplePathDeclines : public testing::TestWithParam<const char*> {};
TEST_P(SimplePathDeclines, LeavesOtherShapesToThePasses) {
  EXPECT_FALSE(html_to_markdown_simple(U(GetParam())).has_value()) << GetParam();
}
INSTANTIATE_TEST_SUITE_P(
    Unusual, SimplePathDeclines,
    testing::Values("<h4>x</h4>", "<ul><li>a<ul><li>b</li></ul></li></ul>", "<blockquote><p>a</p><p>b</p></blockquote>",
                    "<p><strong><b>x</b></strong></p>", "<p><em>x</p></em>", "<p>a < b</p>", "<p>x", "<pre>x</pre>",
                    "<p>a</p ><p>b</p>", "<!-- c --><p>x</p>", "<hr>", "<p><br class=\"x\"></p>",
                    // Found by the differential fuzzer: the passes turn a "<br>" among attributes into a line break.
                    "<h2 c<Br>x>t</h2>",
                    // Paragraph tags out of order inside a quote or an item.
                    "<blockquote></p><p></blockquote>", "<ul><li><p>a</li></ul>", "<ul><li></p>a</li></ul>"),
    quillora::testing_support::NamedBy<>{});

TEST(SimplePath, AgreesOnTheGeneratedCorpus) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {
      "<p>",  "</p>",  "<strong>", "</strong>",    "<em>",          "</em>",  "<ul>",     "</ul>",
      "<li>", "</li>", "<h2>",     "</h2>",        "x y",           " ",      "&amp;lt;", "<br>",
      "<ol>", "</ol>", "đ",        "<blockquote>", "</blockquote>", "<span>", "</span>",  "*"};
  std::size_t accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string html;
    for (std::size_t k = 0, n = 1 + random() % 12; k < n; ++k) html += pieces[random() % pieces.size()];
    const std::u16string input = U(html);
    if (const auto simple = html_to_markdown_simple(input)) {
      ++accepted;
      ASSERT_EQ(S(*simple), S(html_to_markdown_general(input))) << html;
    }
  }
  EXPECT_GT(accepted, 100u);
}

}  // namespace

namespace {

// The editor's document converted block by block, as the canvas does on each
// keystroke: wherever every block has its Markdown, their join, trimmed, is the
// whole document's conversion.
std::optional<std::u16string> joined_blocks(const std::vector<std::u16string>& blocks) {
  std::u16string joined;
  for (const std::u16string& block : blocks) {
    const auto markdown = block_html_to_markdown(block);
    if (!markdown) return std::nullopt;
    joined += *markdown;
  }
  return std::u16string(quillora::text::trim(joined));
}

std::u16string whole(const std::vector<std::u16string>& blocks) {
  std::u16string html;
  for (const std::u16string& block : blocks) html += block;
  return html_to_markdown(html);
}

TEST(BlockMarkdown, JoinsIntoTheWholeConversion) {
  const std::vector<std::vector<const char*>> documents = {
      {"<h2>Tiêu đề</h2>", "<p>Đoạn <strong>đậm</strong></p>", "<ul><li><p>một</p></li><li><p>hai</p></li></ul>"},
      {"<p></p>", "<p>&nbsp;đầu</p>", "<p></p>"},
      {"<p>a<br><br><br>b</p>", "<blockquote><p>trích&amp;dẫn</p></blockquote>", "<ol><li><p>x<br></p></li></ol>"},
      {"<p>&amp;</p>", "<p>lt;</p>", "<h3>a<br><br></h3>", "<p>b</p>"},
  };
  for (const auto& document : documents) {
    std::vector<std::u16string> blocks;
    for (const char* block : document) blocks.push_back(U(block));
    const auto joined = joined_blocks(blocks);
    ASSERT_TRUE(joined.has_value()) << document.front();
    EXPECT_EQ(S(*joined), S(whole(blocks))) << document.front();
  }
}

TEST(BlockMarkdown, DeclinesWhatCouldReachIntoTheNextBlock) {
  // Text after the block (an entity could run on into the next block), a block that
  // starts with a line feed (a run could cross), and what the walk declines.
  for (const char* block : {"<p>a</p>&amp", "<ul></ul>", "\n<p>a</p>", "<h4>x</h4>", "<p>x"}) {
    EXPECT_FALSE(block_html_to_markdown(U(block)).has_value()) << block;
  }
}

TEST(BlockMarkdown, AgreesOnTheGeneratedCorpus) {
  std::mt19937 random(11);
  // Blocks as the editor writes them, with inline pieces that reach the trim, the
  // entities and the runs of line feeds, and now and then a stray piece.
  const std::vector<std::pair<std::string, std::string>> kinds = {{"<p>", "</p>"},
                                                                  {"<h2>", "</h2>"},
                                                                  {"<blockquote><p>", "</p></blockquote>"},
                                                                  {"<ul><li><p>", "</p></li></ul>"},
                                                                  {"<ol><li><p>", "</p></li><li><p>b</p></li></ol>"}};
  const std::vector<std::string> pieces = {
      "x y", " ", "&amp;", "lt;",  "<br>",  "&nbsp;",  "đ",     "<strong>z</strong>",
      "\n",  "*", "&",     "<em>", "</em>", "</p><p>", "\n\n\n"};
  std::size_t accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::u16string> blocks;
    for (std::size_t b = 0, count = 1 + random() % 4; b < count; ++b) {
      const auto& [open, close] = kinds[random() % kinds.size()];
      std::string html = random() % 8 == 0 ? pieces[random() % pieces.size()] : "";
      html += open;
      for (std::size_t k = 0, n = random() % 6; k < n; ++k) html += pieces[random() % pieces.size()];
      html += close;
      if (random() % 8 == 0) html += pieces[random() % pieces.size()];
      blocks.push_back(U(html));
    }
    if (const auto joined = joined_blocks(blocks)) {
      ++accepted;
      ASSERT_EQ(S(*joined), S(whole(blocks)));
    }
  }
  EXPECT_GT(accepted, 2000u);
}

}  // namespace
