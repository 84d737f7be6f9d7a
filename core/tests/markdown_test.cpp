#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/detail.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/markdown/inline.hpp"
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
  // Links that never close their target, and emphasis that never closes.
  std::u16string open_links;
  for (int i = 0; i < 20000; ++i) open_links += u"[a](/x*";
  std::u16string stars;
  for (int i = 0; i < 20000; ++i) stars += u"**a *b [";
  for (const std::u16string* input : std::initializer_list<const std::u16string*>{
           &brackets, &angles, &long_line, &hashes, &open_tags, &open_links, &stars}) {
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
    testing::Values("<h4>x</h4>", "<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li></ul>",
                    "<blockquote><p>a</p><p>b</p></blockquote>", "<p><strong><b>x</b></strong></p>",
                    "<p><em>x</p></em>", "<p>a < b</p>", "<p>x", "<pre>x</pre>", "<p>a</p ><p>b</p>",
                    "<!-- c --><p>x</p>", "<hr>", "<p><br class=\"x\"></p>",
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

namespace {

// The reader's output written out: inline runs as "[flags]text", with "b" bold, "i"
// italic and the link's index; blocks as "kind:content" joined by " + ".
std::string describe(const InlineText& read) {
  std::string out;
  for (const InlineRun& run : read.runs) {
    out += '[';
    if (run.bold) out += 'b';
    if (run.italic) out += 'i';
    if (run.link != kNoLink) out += std::to_string(run.link);
    out += ']' + S(run.text);
  }
  for (const InlineLink& link : read.links) out += " -> " + S(link.target) + (link.new_tab ? " (new tab)" : "");
  return out;
}

std::string describe_items(const MarkdownBlock& block) {
  std::string out = block.kind == BlockKind::kBulletList ? "ul" : "ol" + std::to_string(block.start);
  out += ':';
  for (std::size_t i = 0; i < block.items.size(); ++i) {
    const ListItem& item = block.items[i];
    if (i > 0) out += ',';
    out += S(item.text);
    if (item.children.empty()) continue;
    out += item.sublist == BlockKind::kBulletList ? "{ul:" : "{ol" + std::to_string(item.start) + ":";
    for (std::size_t k = 0; k < item.children.size(); ++k) out += (k > 0 ? "," : "") + S(item.children[k]);
    out += '}';
  }
  return out;
}

std::string describe(const std::vector<MarkdownBlock>& blocks) {
  std::string out;
  for (const MarkdownBlock& block : blocks) {
    if (!out.empty()) out += " + ";
    switch (block.kind) {
      case BlockKind::kHeading: out += "h" + std::to_string(block.level) + ":" + S(block.lines.front()); break;
      case BlockKind::kParagraph:
        out += "p:";
        for (std::size_t i = 0; i < block.lines.size(); ++i) out += (i > 0 ? "\n" : "") + S(block.lines[i]);
        break;
      case BlockKind::kBulletList:
      case BlockKind::kNumberedList: out += describe_items(block); break;
      case BlockKind::kQuote: out += "q:" + S(block.lines.front()); break;
      case BlockKind::kImage:
        out += "img:" + S(block.image.alt) + "|" + S(block.image.source) + "|" + S(block.image.title);
        break;
      case BlockKind::kTable:
        out += "table:";
        for (std::size_t r = 0; r < block.rows.size(); ++r) {
          if (r > 0) out += '/';
          for (const std::u16string& cell : block.rows[r]) out += "[" + S(cell) + "]";
        }
        break;
      case BlockKind::kOpaque:
        out += "opaque:";
        out += S(block.opaque.name);
        out += '|';
        out += S(block.opaque.payload);
        break;
    }
  }
  return out;
}

class InlineReader : public testing::TestWithParam<Case> {};
TEST_P(InlineReader, ReadsMarksAndLinks) { EXPECT_EQ(describe(read_inline(U(GetParam().input))), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, InlineReader,
    testing::Values(Case{"**đậm** và *nghiêng*", "[b]đậm[] và [i]nghiêng"},
                    // Italic holds bold whole; bold never holds a "*".
                    Case{"*a **b** c*", "[i]a [bi]b[i] c"}, Case{"**a *b* c**", "[]**a [i]b[] c**"},
                    Case{"2 * 3 * 4", "[]2 [i] 3 [] 4"}, Case{"***x***", "[bi]x"},
                    Case{"[**a** b](https://x.vn/)", "[b0]a[0] b -> https://x.vn/"},
                    Case{"**[a](https://x.vn/)** sau", "[b0]a[] sau -> https://x.vn/"},
                    Case{"[a](/gioi-thieu/){target=\"_blank\"}.", "[0]a[]. -> /gioi-thieu/ (new tab)"},
                    Case{"[A](HTTPS://X.VN) [b](MailTo:a@b.vn) [c](http://y.vn)",
                         "[0]A[] [1]b[] [2]c -> HTTPS://X.VN -> MailTo:a@b.vn -> http://y.vn"},
                    // The target's asterisks are no marks.
                    Case{"[a](https://x.vn/*y*) *z*", "[0]a[] [i]z -> https://x.vn/*y*"},
                    // Refused targets and brackets that make no link stay as written.
                    Case{"[a](javascript:alert(1))", "[][a](javascript:alert(1))"},
                    Case{"[a](JavaScript:x) [b](data:text/html,x) [c](vbscript:x) [d](file:///etc)",
                         "[][a](JavaScript:x) [b](data:text/html,x) [c](vbscript:x) [d](file:///etc)"},
                    Case{"[a](&#106;avascript:x) [b](//evil.vn) [c](/\\evil.vn) [d](https://a b) [e](https://)",
                         "[][a](&#106;avascript:x) [b](//evil.vn) [c](/\\evil.vn) [d](https://a b) [e](https://)"},
                    Case{"Xem [ghi chú] (trang 3), [](/x) và [a] {target=\"_blank\"}",
                         "[]Xem [ghi chú] (trang 3), [](/x) và [a] {target=\"_blank\"}"},
                    // The text of a link holds no bracket: the nearest "[" opens it.
                    Case{"[a [b](/x) c]", "[][a [0]b[] c] -> /x"}, Case{"[a](/x", "[][a](/x"}),
    quillora::testing_support::NamedBy<&Case::input>{});

// The links as written, "open-close-end:target", that the score counts without runs.
std::string describe_links(std::u16string_view text) {
  std::string out;
  LinkScanner scanner(text);
  for (LinkSyntax link; scanner.next(link);) {
    if (!out.empty()) out += ' ';
    out += std::to_string(link.open) + "-" + std::to_string(link.close) + "-" + std::to_string(link.end) + ":" +
           S(link.target) + (link.new_tab ? "+" : "");
  }
  return out;
}

class LinkScan : public testing::TestWithParam<Case> {};
TEST_P(LinkScan, FindsTheLinksTheInlineReaderReads) {
  EXPECT_EQ(describe_links(U(GetParam().input)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, LinkScan,
    testing::Values(Case{"không có liên kết", ""}, Case{"[a](/x)", "0-2-7:/x"},
                    Case{"x [a](/y){target=\"_blank\"} [b](https://z.vn)", "2-4-26:/y+ 27-29-44:https://z.vn"},
                    // Refused targets and bracket runs are stepped over.
                    Case{"[a](javascript:x) [b](/ok)", "18-20-26:/ok"}, Case{"[[[[a](/x)", "3-5-10:/x"},
                    Case{"[a [b](/x) c]", "3-5-10:/x"}, Case{"[](/x) [a](/x y) [a] (/x) [a](/x", ""}),
    quillora::testing_support::NamedBy<&Case::input>{});

TEST(InlineReader, AllowsOnlyTheHouseTargetsAndSources) {
  for (const char* target : {"https://x.vn", "HTTP://x.vn/a?b=c#d", "mailto:a@b.vn", "/", "/gioi-thieu/"}) {
    EXPECT_TRUE(is_allowed_link_target(U(target))) << target;
  }
  for (const char* target : {"", "x.vn", "#top", "//x.vn", "/\\x.vn", "ftp://x.vn", "javascript:alert(1)",
                             " https://x.vn", "https://x.vn/a\tb", "https://x.vn/\x7f", "http:/x.vn", "mailto:"}) {
    EXPECT_FALSE(is_allowed_link_target(U(target))) << target;
  }
  const std::string hash(64, 'a');
  for (const std::string& source :
       std::vector<std::string>{"https://x.vn/a.png", "local-image:" + hash + ".png", "local-image:" + hash + ".webp",
                                "local-image:" + hash + ".jpg", "local-image:" + hash + ".gif"}) {
    EXPECT_TRUE(is_allowed_image_source(U(source))) << source;
  }
  for (const std::string& source : std::vector<std::string>{
           "http://x.vn/a.png", "/a.png", "data:image/png;base64,AA", "https://x.vn/a b.png", "local-image:" + hash,
           "local-image:" + hash + ".svg", "local-image:" + std::string(64, 'A') + ".png",
           "local-image:" + std::string(63, 'a') + ".png", "LOCAL-IMAGE:" + hash + ".png"}) {
    EXPECT_FALSE(is_allowed_image_source(U(source))) << source;
  }
}

const std::string kLocalImage = "local-image:" + std::string(64, 'f') + ".webp";

struct BlocksCase {
  std::string input;
  std::string expected;
};

class BlockReader : public testing::TestWithParam<BlocksCase> {};
TEST_P(BlockReader, GroupsLinesIntoBlocks) {
  EXPECT_EQ(describe(read_blocks(U(GetParam().input))), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, BlockReader,
    testing::Values(
        BlocksCase{"# H\ntext\nmore\n\n> q\n#### x", "h1:H + p:text\nmore + q:q + p:#### x"},
        // An indented item right after an item is nested in it; the first number is kept.
        BlocksCase{"- a\n  - b\n  - c\n- d", "ul:a{ul:b,c},d"}, BlocksCase{"3. a\n4. b\n   1. c", "ol3:a,b{ol1:c}"},
        BlocksCase{"- a\n\t2. b\n1. c", "ul:a{ol2:b} + ol1:c"}, BlocksCase{"  - a\n- b", "ul:a,b"},
        BlocksCase{"- a\n\n  - b", "ul:a + ul:b"}, BlocksCase{"text\n  - b", "p:text + ul:b"},
        BlocksCase{"007. a\n99999999999999999999. b", "ol7:a,b"},
        BlocksCase{"![Ảnh đẹp](https://x.vn/a.png)\n![](https://x.vn/b.png \"Tiêu đề\")",
                   "img:Ảnh đẹp|https://x.vn/a.png| + img:|https://x.vn/b.png|Tiêu đề"},
        BlocksCase{"văn bản\n![a](" + kLocalImage + ")", "p:văn bản + img:a|" + kLocalImage + "|"},
        // Other sources, and images that are not alone on their line, are text.
        BlocksCase{"![a](http://x.vn/a.png)\n![a](https://x.vn/a.png) sau\n![a](https://x.vn/a.png \"t\"x\")",
                   "p:![a](http://x.vn/a.png)\n![a](https://x.vn/a.png) sau\n![a](https://x.vn/a.png \"t\"x\")"},
        BlocksCase{"| A | B |\n| --- | :-: |\n| 1 \\| 2 | **x** |\n| 3 |\nsau",
                   "table:[A][B]/[1 | 2][**x**]/[3][] + p:sau"},
        BlocksCase{"văn bản\n|A|\n|:---|\n| 1 | 2 | 3 |\n|  |", "p:văn bản + table:[A][][]/[1][2][3]/[][][]"},
        // A header-looking row with no separator row after it is text.
        BlocksCase{"| A | B |\n| 1 | 2 |\n\n| A |\n| - x |", "p:| A | B |\n| 1 | 2 | + p:| A |\n| - x |"},
        // A WordPress block kept whole is a line of its own; a malformed one is text.
        BlocksCase{"a\n{{wp-block core/table PGI+}}\n- b", "p:a + opaque:core/table|PGI+ + ul:b"},
        BlocksCase{
            "{{wp-block core/table PGI}}\n{{wp-block Core PGI+}}\n{{wp-block a/b/c PGI+}}\n{{wp-block x PG=I}}",
            "p:{{wp-block core/table PGI}}\n{{wp-block Core PGI+}}\n{{wp-block a/b/c PGI+}}\n{{wp-block x PG=I}}"}),
    quillora::testing_support::NamedBy<&BlocksCase::expected>{});

TEST(BlockReader, KeepsListsFlatInLinesAndParagraphsPerLineOnRequest) {
  const auto blocks = read_blocks(u"- a\n  1. b\n- c\n\nx\ny");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].lines, (std::vector<std::u16string_view>{u"a", u"b", u"c"}));
  EXPECT_EQ(describe(read_blocks(u"x\ny\n- a", {.paragraph_per_line = true})), "p:x + p:y + ul:a");
}

}  // namespace

namespace {

// Bold and italic as the two passes over the escaped line have always read them.
std::u16string two_pass_marks(std::u16string_view line) {
  const std::u16string escaped = escape_html(line);
  std::u16string strong;
  for (std::size_t i = 0, n = escaped.size(); i < n;) {
    if (escaped[i] == u'*' && i + 1 < n && escaped[i + 1] == u'*') {
      std::size_t j = i + 2;
      while (j < n && escaped[j] != u'*') ++j;
      if (j > i + 2 && j + 1 < n && escaped[j + 1] == u'*') {
        strong += u"<strong>" + escaped.substr(i + 2, j - i - 2) + u"</strong>";
        i = j + 2;
        continue;
      }
    }
    strong += escaped[i++];
  }
  std::u16string out;
  for (std::size_t i = 0, m = strong.size(); i < m;) {
    if (strong[i] == u'*' && (i == 0 || strong[i - 1] != u'*')) {
      std::size_t j = i + 1;
      while (j < m && strong[j] != u'*') ++j;
      if (j > i + 1 && j < m && (j + 1 >= m || strong[j + 1] != u'*')) {
        out += u"<em>" + strong.substr(i + 1, j - i - 1) + u"</em>";
        i = j + 1;
        continue;
      }
    }
    out += strong[i++];
  }
  // Two bold spans side by side are one run of the reader.
  for (std::size_t at; (at = out.find(u"</strong><strong>")) != std::u16string::npos;) out.erase(at, 17);
  return out;
}

TEST(InlineReader, ReadsMarksAsTheTwoPassesDidOnGeneratedText) {
  std::mt19937 random(24);
  const std::u16string pieces[] = {u"*", u"**", u"a", u" ", u"&", u"đ"};
  for (int round = 0; round < 50000; ++round) {
    std::u16string line;
    for (std::size_t k = 0, n = random() % 14; k < n; ++k) line += pieces[random() % std::size(pieces)];
    ASSERT_EQ(S(render_inline_markdown(line)), S(two_pass_marks(line))) << S(line);
  }
}

}  // namespace
