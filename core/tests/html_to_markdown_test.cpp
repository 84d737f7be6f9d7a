// html_to_markdown for what the editor writes and what is pasted into it: links,
// images, tables and nested lists in the article's normal form, everything else of a
// web page or a word processor dropped; and the one-walk conversion agreeing with the
// passes on the editor's own serialisation of those forms.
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

using quillora::markdown::block_html_to_markdown;
using quillora::markdown::html_to_markdown;
using quillora::markdown::detail::html_to_markdown_general;
using quillora::markdown::detail::html_to_markdown_simple;
using quillora::testing_support::S;
using quillora::testing_support::U;

// Here "what" names the test, and both texts are UTF-8 that the tests widen with U. The struct is
// shared by the five groups of HtmlToMarkdown cases below.
struct Case {
  const char* what;
  const char* html;
  const char* markdown;
};

// One suite serves the Links, Images, Tables, Lists and Pasted groups, so a new conversion rule is
// covered by adding a Case to the group it belongs to, with a name not yet used there.
class HtmlToMarkdown : public testing::TestWithParam<Case> {};
TEST_P(HtmlToMarkdown, WritesTheNormalForm) {
  // The comparison is made without trimming, so each expected text also states that the result
  // begins and ends without blank lines. The HTML is streamed to make a failing case readable
  // under its shortened name.
  EXPECT_EQ(S(html_to_markdown(U(GetParam().html))), GetParam().markdown) << GetParam().html;
}

// A target survives if, after entity decoding and trimming, it is http, https, mailto or a path
// with a single leading slash; otherwise the link goes and its text stays. Decoding has to come
// before the scheme check: "&#106;avascript:x" only then reads as "javascript:x". Spaces and
// parentheses are percent-encoded since a bare ")" would close the Markdown target, so "a b(c)"
// becomes "a%20b%28c%29". The new-tab mark compares the whole trimmed value without regard to
// case: "_Blank" counts, "_blanket" does not. A link around just a space leaves that space, which
// keeps "a b" two words.
INSTANTIATE_TEST_SUITE_P(
    Links, HtmlToMarkdown,
    testing::Values(
        Case{"a link", "<p>Xem <a href=\"https://vi.wikipedia.org/wiki/Cà_phê\">cà phê</a>.</p>",
             "Xem [cà phê](https://vi.wikipedia.org/wiki/Cà_phê)."},
        Case{"new tab", "<p><a href=\"https://x.vn\" target=\"_blank\" rel=\"noopener noreferrer\">x</a></p>",
             "[x](https://x.vn){target=\"_blank\"}"},
        Case{"a new tab with spaces, not with more",
             "<p><a href=\"/a\" target=\" _blank \">a</a> <a href=\"/c\" target=\"_blanket\">c</a></p>",
             "[a](/a){target=\"_blank\"} [c](/c)"},
        Case{"the editor's link tag and forms near it",
             "<p><a href=\"/a\">x</a> <a href=\"/a&amp;b\">y</a> <a href=\"/a\" >z</a> <a href=\"/a\"/>w</a> "
             "<a href=\"/a b\">v</a></p>",
             "[x](/a) [y](/a&b) [z](/a) [w](/a) [v](/a%20b)"},
        Case{"a target with quotes and ampersands", "<p><a href=\"/a?q='x'&amp;y=1\">a</a> <a href='/b\"c'>b</a></p>",
             "[a](/a?q='x'&y=1) [b](/b\"c)"},
        Case{"any order and case", "<p><A TARGET=_Blank class=x HREF='/gioi-thieu/'>giới thiệu</A></p>",
             "[giới thiệu](/gioi-thieu/){target=\"_blank\"}"},
        Case{"http and mailto", "<p><a href=\"http://x.vn\">a</a> <a href=\"MAILTO:ban@x.vn\">b</a></p>",
             "[a](http://x.vn) [b](MAILTO:ban@x.vn)"},
        Case{"trimmed, spaces and parentheses encoded", "<p><a href=\" https://x.vn/a b(c) \">l</a></p>",
             "[l](https://x.vn/a%20b%28c%29)"},
        Case{"entities decoded", "<p><a href=\"https://x.vn/?a=1&amp;b=&lt;2&gt;\">a &amp; b</a></p>",
             "[a & b](https://x.vn/?a=1&b=<2>)"},
        Case{"bold inside and around",
             "<p><strong><a href=\"https://x.vn\">a</a></strong> <a href=\"https://x.vn\"><em>b</em> c</a></p>",
             "**[a](https://x.vn)** [*b* c](https://x.vn)"},
        Case{"in a heading, an item and a quote",
             "<h2><a href=\"/a\">A</a></h2><ul><li><p><a href=\"/b\">B</a></p></li></ul>"
             "<blockquote><p><a href=\"/c\">C</a></p></blockquote>",
             "## [A](/a)\n\n- [B](/b)\n\n> [C](/c)"},
        Case{"a link with no text is none", "<p>a<a href=\"https://x.vn\"> </a>b<a href=\"https://x.vn\"></a></p>",
             "a b"},
        Case{"no href, an anchor", "<p><a name=\"top\">đầu</a> <a>trang</a></p>", "đầu trang"},
        Case{"a path that is not site-relative", "<p><a href=\"u\">l</a> <a href=\"//evil.vn\">m</a></p>", "l m"},
        Case{"javascript in any case and with white space",
             "<p><a href=\"javascript:alert(1)\">a</a><a href=\"JaVaScRiPt:x\">b</a>"
             "<a href=\" javascript:x\">c</a><a href=\"java\tscript:x\">d</a></p>",
             "abcd"},
        Case{"entity tricks", "<p><a href=\"&#106;avascript:x\">a</a><a href=\"&nbsp;javascript:x\">b</a></p>", "ab"},
        Case{"other schemes",
             "<p><a href=\"data:text/html,x\">a</a><a href=\"vbscript:x\">b</a><a href=\"file:///etc\">c</a></p>",
             "abc"},
        Case{"a link left open ends with its paragraph", "<p><a href=\"/a\">x</p><p>y</p>", "[x](/a)\n\ny"},
        Case{"a line break in a link is a space", "<p><a href=\"/a\">x<br>y</a></p>", "[x y](/a)"}),
    quillora::testing_support::NamedBy<&Case::what>{});

// An image is always a block of its own here: one found inside a paragraph, link or list is held
// back and written after that paragraph or list, so the surrounding text is not torn apart.
// Sources are stricter than link targets: plain http is refused for an image though a link may
// have it. Characters that would end the syntax are replaced: a double quote in a title becomes a
// single one, and "]" and the line feed in "[1]\nhai" become a space each, hence the two spaces in
// "[1  hai". An image one pixel wide and high is dropped.
INSTANTIATE_TEST_SUITE_P(
    Images, HtmlToMarkdown,
    testing::Values(
        Case{"an image block", "<img src=\"https://x.vn/a.png\" alt=\"Ảnh &amp; chữ\">",
             "![Ảnh & chữ](https://x.vn/a.png)"},
        Case{"with a title", "<img title='Tiêu &quot;đề&quot;' alt=\"a\" src=\"https://x.vn/a.png\">",
             "![a](https://x.vn/a.png \"Tiêu 'đề'\")"},
        Case{"no alt", "<img src=\"https://x.vn/a.png\">", "![](https://x.vn/a.png)"},
        Case{"brackets and line breaks in the alt", "<img src=\"https://x.vn/a.png\" alt=\"[1]\nhai\">",
             "![[1  hai](https://x.vn/a.png)"},
        Case{
            "a local image",
            "<img src=\"local-image:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.webp\" alt=\"l\">",
            "![l](local-image:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.webp)"},
        Case{"inside a paragraph, after it", "<p>trước<img src=\"https://x.vn/a.png\" alt=\"a\"> sau</p><p>tiếp</p>",
             "trước sau\n\n![a](https://x.vn/a.png)\n\ntiếp"},
        Case{"inside a list, after the list", "<ul><li>a<img src=\"https://x.vn/a.png\" alt=\"a\"></li><li>b</li></ul>",
             "- a\n- b\n\n![a](https://x.vn/a.png)"},
        Case{"inside a link, after it", "<p><a href=\"/a\"><img src=\"https://x.vn/a.png\" alt=\"a\"></a></p>",
             "![a](https://x.vn/a.png)"},
        Case{"refused sources",
             "<p>x</p><img src=\"data:image/png;base64,AAAA\" alt=\"a\"><img src=\"http://x.vn/a.png\" alt=\"b\">"
             "<img src=\"javascript:x\" alt=\"c\"><img alt=\"d\">",
             "x"},
        Case{"a tracking pixel", "<p>x<img src=\"https://t.vn/p.gif\" width=\"1\" height=\"1\"></p>", "x"}),
    quillora::testing_support::NamedBy<&Case::what>{});

// The first row becomes the header whether its cells are th or td, and the widest row sets the
// column count: rows of 2, 1 and 3 cells all come out with 3. A bar inside a cell is escaped
// because it would otherwise open another cell. Markdown cells hold one line, so paragraphs,
// breaks, list items and even a nested table inside a cell are reduced to words with single spaces
// between them. A table without cells leaves nothing, its caption included. An open cell or row
// ends where the next one starts.
INSTANTIATE_TEST_SUITE_P(
    Tables, HtmlToMarkdown,
    testing::Values(
        Case{"the editor's table",
             "<table style=\"min-width: 50px\"><colgroup><col style=\"min-width: 25px\"><col style=\"min-width: "
             "25px\"></colgroup><tbody><tr><th colspan=\"1\" rowspan=\"1\"><p>Cột 1</p></th><th colspan=\"1\" "
             "rowspan=\"1\"><p>Cột 2</p></th></tr><tr><td colspan=\"1\" rowspan=\"1\"><p>Ô một</p></td><td "
             "colspan=\"1\" rowspan=\"1\"><p>Ô <strong>hai</strong></p></td></tr></tbody></table>",
             "| Cột 1 | Cột 2 |\n| --- | --- |\n| Ô một | Ô **hai** |"},
        Case{"first row as header, ragged rows padded, empty cells",
             "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td></td><td>d</td><td>e</td></tr></table>",
             "| a | b |  |\n| --- | --- | --- |\n| c |  |  |\n|  | d | e |"},
        Case{"pipes escaped, links kept", "<table><tr><th>a|b</th></tr><tr><td><a href=\"/x\">c</a></td></tr></table>",
             "| a\\|b |\n| --- |\n| [c](/x) |"},
        Case{"a cell's blocks flattened to words",
             "<table><tr><td><p>một</p><p>hai</p>ba<br>bốn<ul><li>năm</li><li>sáu</li></ul></td>"
             "<td><table><tr><td>trong</td><td>bảng</td></tr></table></td></tr></table>",
             "| một hai ba bốn năm sáu | trong bảng |\n| --- | --- |"},
        Case{"cells left open", "<p>x</p><table><tr><td>a<td>b<tr><td>c</table>y",
             "x\n\n| a | b |\n| --- | --- |\n| c |  |\n\ny"},
        Case{"a table never closed", "<table><tr><td>a</td>", "| a |\n| --- |"},
        Case{"no cells, no table", "<p>a</p><table><caption>chú thích</caption></table><p>b</p>", "a\n\nb"},
        Case{"inside an item, flattened", "<ul><li>a<table><tr><td>b</td><td>c</td></tr></table></li></ul>",
             "- a b c"}),
    quillora::testing_support::NamedBy<&Case::what>{});

// A nested item is indented by the width of its parent's marker: two spaces under "- ", three
// under "1. ", four under "10. ". That is why the list starting at 9 indents "5. c" by four, as
// its parent is item 10. The output has two levels; anything deeper joins the second and takes its
// marker, so the numbered "c" under "b" comes out as a bullet. A nested list with no item before
// it has no parent to hang from, and its items move to the outer level. A start that is not a
// number counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, HtmlToMarkdown,
    testing::Values(Case{"the editor's nested list",
                         "<ul><li><p>a</p><ul><li><p>b</p></li><li><p>c</p></li></ul></li><li><p>d</p></li></ul>",
                         "- a\n  - b\n  - c\n- d"},
                    Case{"nested under a numbered item",
                         "<ol><li>a<ol><li>b</li><li>c</li></ol></li><li>d<ul><li>e</li></ul></li></ol>",
                         "1. a\n   1. b\n   2. c\n2. d\n   - e"},
                    Case{"a start", "<ol start=\"3\"><li>a</li><li>b</li></ol>", "3. a\n4. b"},
                    Case{"the marker's width",
                         "<ol start=\"9\"><li>a</li><li>b<ol start=\"5\"><li>c</li></ol></li></ol>",
                         "9. a\n10. b\n    5. c"},
                    Case{"a start that is no number", "<ol start=\"x\"><li>a</li></ol>", "1. a"},
                    Case{"deeper levels join the nested one",
                         "<ul><li>a<ul><li>b<ol><li>c</li></ol></li><li>d</li></ul></li></ul>",
                         "- a\n  - b\n  - c\n  - d"},
                    Case{"a nested list before any item", "<ul><ul><li>a</li></ul><li>b</li></ul>", "- a\n- b"}),
    quillora::testing_support::NamedBy<&Case::what>{});

// Two kinds of removal are told apart. Scripts, styles, iframes, comments and declarations go
// together with what they contain, and one that is never closed takes the rest of the input with
// it. Other tags without a Markdown form, such as font or o:p, go alone and leave their text. Text
// found outside any paragraph becomes a paragraph of its own, so "a" and "b" stay separate blocks.
// Headings 4 to 6 all become level 3, the deepest heading these cases produce.
INSTANTIATE_TEST_SUITE_P(
    Pasted, HtmlToMarkdown,
    testing::Values(
        Case{"scripts and styles go with their text",
             "<style>p{color:red}</style><p>a<script>alert(1)</script>b</p><SCRIPT type=x>c</SCRIPT >", "ab"},
        Case{"a script never closed", "<p>a</p><script>x", "a"},
        Case{"iframes, comments and declarations",
             "<!DOCTYPE html><p>a<iframe src=\"https://x.vn\">b</iframe><!-- c --></p><?xml x?><!-- d", "a"},
        Case{"event attributes", "<p onclick=\"x()\">a <img src=\"x\" onerror=\"alert(1)\"></p>", "a"},
        Case{"headings 4 to 6", "<h4>Bốn</h4><h5>Năm</h5><h6>Sáu</h6>", "### Bốn\n\n### Năm\n\n### Sáu"},
        Case{"containers keep their text apart", "<div>một</div><div><span>hai</span></div><section>ba</section>",
             "một\n\nhai\n\nba"},
        Case{"tags outside any block go, their text stays",
             "<b style=\"font-weight:normal\" id=\"docs-x\"><p>a</p><font>b</font></b>", "a\n\nb"},
        Case{"a word processor's namespaced tags", "<p class=MsoNormal>a<o:p></o:p></p><o:p>b</o:p>", "a\n\nb"}),
    quillora::testing_support::NamedBy<&Case::what>{});

// A web page's body as a browser puts it on the clipboard.
TEST(PastedHtml, WebPageKeepsItsContentOnly) {
  // The raw string needs its own delimiter because onerror="alert(1)" contains a parenthesis
  // followed by a quote. Line feeds in the literal are part of the input, both between blocks and
  // inside the lead paragraph.
  const char* page = R"html(<meta charset="utf-8"><html><head><title>Trang</title>
<style>.a { color: red }</style><script>window.x = 1</script></head><body>
<nav><a href="/">Trang chủ</a></nav>
<article><h1>Cà phê phin</h1>
<p class="lead">Đọc <a href="https://vi.wikipedia.org/wiki/C%C3%A0_ph%C3%AA" target="_blank">bài gốc</a> và
<a href="javascript:steal()">nhấn đây</a>.<img src="https://t.example/p.gif" width="1" height="1"></p>
<figure><img src="https://cdn.example/phin.jpg" alt="Phin nhôm" onerror="alert(1)"><figcaption>Phin</figcaption></figure>
<h5>Bảng giá</h5>
<table class="gia"><thead><tr><th>Loại</th><th>Giá</th></tr></thead>
<tbody><tr><td>Robusta</td><td>120.000 ₫</td></tr><tr><td><b>Arabica</b></td><td>200.000 ₫</td></tr></tbody></table>
<iframe src="https://video.example/embed"></iframe>
<ul><li>Nước <em>sôi</em></li><li>Phin<ul><li>nhôm</li></ul></li></ul>
</article><!-- end --></body></html>)html";
  // The line feed after "và" is kept because it stands inside a paragraph, while those between
  // blocks vanish. The link already has percent escapes, which must not be encoded a second time.
  // The navigation link is content like any other and comes first; the figure turns into an image
  // followed by its caption as a separate paragraph. The refused link leaves the words "nhấn đây"
  // behind.
  EXPECT_EQ(S(html_to_markdown(U(page))),
            "[Trang chủ](/)\n\n# Cà phê phin\n\n"
            "Đọc [bài gốc](https://vi.wikipedia.org/wiki/C%C3%A0_ph%C3%AA){target=\"_blank\"} và\nnhấn đây.\n\n"
            "![Phin nhôm](https://cdn.example/phin.jpg)\n\nPhin\n\n### Bảng giá\n\n"
            "| Loại | Giá |\n| --- | --- |\n| Robusta | 120.000 ₫ |\n| **Arabica** | 200.000 ₫ |\n\n"
            "- Nước *sôi*\n- Phin\n  - nhôm");
}

// What a word processor puts on the clipboard: styles in the head, "mso-" styles,
// namespaced tags, conditional comments and paragraphs in table cells.
TEST(PastedHtml, WordProcessorKeepsItsContentOnly) {
  // Unquoted attributes, spans nested in spans and the supportLists markers around the bullet are
  // all in here on purpose. The markers are dropped but not the text between them, which is how
  // the bullet sign reaches the result.
  const char* document = R"html(<html xmlns:o="urn:schemas-microsoft-com:office:office"><head>
<style><!-- p.MsoNormal { mso-style-parent:""; } --></style><!--[if gte mso 9]><xml><o:OfficeDocumentSettings>
</o:OfficeDocumentSettings></xml><![endif]--></head><body lang=VI>
<p class=MsoNormal><b><span style='font-size:14.0pt;mso-bidi-font-size:11.0pt'>Tiêu đề đậm</span></b><o:p></o:p></p>
<p class=MsoListParagraph style='mso-list:l0 level1 lfo1'><![if !supportLists]><span>·<span>&nbsp;&nbsp;</span></span><![endif]>Mục một<o:p></o:p></p>
<table class=MsoTableGrid border=1 cellspacing=0 style='border-collapse:collapse;mso-yfti-tbllook:1184'>
 <tr style='mso-yfti-irow:0'>
  <td width=301 valign=top style='width:225.4pt'><p class=MsoNormal><span style='mso-ansi-language:VI'>Cột 1<o:p></o:p></span></p></td>
  <td width=301 valign=top><p class=MsoNormal>Cột 2<o:p></o:p></p></td>
 </tr>
 <tr>
  <td width=301 valign=top><p class=MsoNormal>Ô <i>một</i></p><p class=MsoNormal>dòng hai</p></td>
  <td width=301 valign=top><p class=MsoNormal><o:p>&nbsp;</o:p></p></td>
 </tr>
</table>
<p class=MsoNormal><o:p>&nbsp;</o:p></p>
</body></html>)html";
  // The list paragraph is a p tag with a style, not a li, so it stays a paragraph that begins with
  // the bullet sign. Two paragraphs in one cell are joined by a space. A no-break space counts
  // differently by place: as a cell's content it is kept, giving three characters between the bars
  // where an empty cell has two, but the closing paragraph that holds nothing else disappears.
  EXPECT_EQ(S(html_to_markdown(U(document))),
            "**Tiêu đề đậm**\n\n·  Mục một\n\n| Cột 1 | Cột 2 |\n| --- | --- |\n| Ô *một* dòng hai |   |");
}

// The editor's own serialisation of links, images, tables and nested lists stays on
// the one walk, which agrees with the passes, block by block as the canvas converts.
class EditorForms : public testing::TestWithParam<const char*> {};
// Runs each input through three converters: the one walk, the general passes and the block
// conversion. The general result serves as the reference, so no expected text is written here; the
// exact output of such forms is pinned by the HtmlToMarkdown cases.
TEST_P(EditorForms, StayOnTheOneWalkAndAgree) {
  const std::u16string html = U(GetParam());
  const auto simple = html_to_markdown_simple(html);
  // Stops the test when the walk declines, since the next line dereferences the optional. Mere
  // agreement would not be enough here: these inputs must not fall back to the passes.
  ASSERT_TRUE(simple.has_value()) << GetParam();
  EXPECT_EQ(S(*simple), S(html_to_markdown_general(html)));
  const auto block = block_html_to_markdown(html);
  ASSERT_TRUE(block.has_value()) << GetParam();
  // A block's Markdown carries its trailing separator, as in "Tiếng Việt\n\n", so that blocks can
  // be joined; the walk's result has none, hence the trim before comparing.
  EXPECT_EQ(S(quillora::text::trim(*block)), S(*simple));
}
// Having no text is not the same as declining: the http image is refused and gives nothing to
// write, yet the walk must still return a value for it. The same goes for the link that holds just
// a space, which has to disappear without the walk giving up. The wide table covers a bar to
// escape, two paragraphs and a break in one cell, and a last row shorter than its header.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditorForms,
    testing::Values("<p>Xem <a href=\"https://x.vn/a?b=1&amp;c=2\" target=\"_blank\" rel=\"noopener noreferrer\">bài "
                    "<strong>gốc</strong></a> và <strong><a href=\"/gioi-thieu/\">giới thiệu</a></strong></p>",
                    "<h2><a href=\"/a\">A</a> b</h2>", "<p><a href=\"javascript:x\">chữ</a><a href=\"/a\"> </a></p>",
                    "<p><a href=\"/a\">x</a> <a href=\"/a&amp;b\">y</a> <a href=\"/a\" >z</a> <a href=\"/a\"/>w</a> "
                    "<a href=\"/a b\">v</a></p>",
                    "<img src=\"https://x.vn/a.png\" alt=\"Ảnh\" title=\"Tiêu đề\">",
                    "<img src=\"http://x.vn/a.png\" alt=\"bỏ\">",
                    "<table style=\"min-width: 50px\"><colgroup><col style=\"min-width: 25px\"><col style=\"min-width: "
                    "25px\"></colgroup><tbody><tr><th colspan=\"1\" rowspan=\"1\"><p>Cột 1</p></th><th colspan=\"1\" "
                    "rowspan=\"1\"><p>a|b</p></th></tr><tr><td colspan=\"1\" rowspan=\"1\"><p>Ô "
                    "<em>một</em></p><p>hai<br>ba</p></td>"
                    "<td colspan=\"1\" rowspan=\"1\"><p><a href=\"/x\">x</a></p></td></tr><tr><td colspan=\"1\" "
                    "rowspan=\"1\"><p></p></td></tr></tbody></table>",
                    "<table><tbody><tr><th><p>a</p></th></tr><tr><td><p>b &amp; c</p></td></tr></tbody></table>",
                    "<ul><li><p>a</p><ul><li><p>b</p></li></ul></li><li><p>c</p></li></ul>",
                    "<ol start=\"9\"><li><p>a</p></li><li><p>b</p><ol start=\"3\"><li><p>c</p></li></ol></li></ol>",
                    "<ul><li>a<ul><li>b</li></ul></li></ul>",
                    // Found by the differential fuzzer: a ">" is a link's text too.
                    "<p><a href=\"/a\">></a></p>"),
    quillora::testing_support::NamedBy<>{});

// Puts random tag sequences through the walk and the passes to find inputs that the walk accepts
// but reads differently. Most fragments are single opening or closing tags, so unbalanced and
// wrongly nested markup is common.
TEST(EditorForms, AgreeOnAGeneratedCorpus) {
  // A fixed seed makes each run test the same inputs. The standard defines the engine's output but
  // not that of its distributions, so taking remainders directly also keeps the corpus the same
  // across standard libraries.
  std::mt19937 random(24);
  // The draws are indexes into this list, so adding, removing or moving an entry changes the whole
  // corpus and with it the number of inputs accepted. The bare "|" and ">" are there because one
  // needs escaping in a cell and the other is easily taken for the end of a tag.
  const std::vector<std::string> pieces = {"<p>",
                                           "</p>",
                                           "<a href=\"/a\">",
                                           "<a href=\"https://x.vn\" target=\"_blank\">",
                                           "<a href=\"javascript:x\">",
                                           "</a>",
                                           "<strong>",
                                           "</strong>",
                                           "<img src=\"https://x.vn/a.png\" alt=\"a\">",
                                           "<table>",
                                           "</table>",
                                           "<tr>",
                                           "</tr>",
                                           "<td>",
                                           "</td>",
                                           "<th>",
                                           "</th>",
                                           "<ul>",
                                           "</ul>",
                                           "<ol start=\"2\">",
                                           "</ol>",
                                           "<li>",
                                           "</li>",
                                           "x y",
                                           " ",
                                           "|",
                                           "&amp;",
                                           "<br>",
                                           ">"};
  std::size_t accepted = 0;
  for (int round = 0; round < 40000; ++round) {
    std::string html;
    // Joins 1 to 14 pieces. The length is drawn once in the loop's initialiser; drawing it in the
    // condition would pick a new limit at every step.
    for (std::size_t k = 0, n = 1 + random() % 14; k < n; ++k) html += pieces[random() % pieces.size()];
    const std::u16string input = U(html);
    // A declined input is skipped, not failed: the walk may refuse whatever it likes, but what it
    // does accept must match the passes.
    if (const auto simple = html_to_markdown_simple(input)) {
      ++accepted;
      // Fatal, so the run ends at the first mismatch and prints the one HTML string needed to
      // reproduce it, in place of thousands of similar failures.
      ASSERT_EQ(S(*simple), S(html_to_markdown_general(input))) << html;
    }
  }
  // Without this floor, a walk that declined nearly everything would pass, because the loop would
  // have hardly anything to compare. It asks for more than 500 of the 40000 rounds.
  EXPECT_GT(accepted, 500u);
}

// The one walk declines what the passes would read otherwise.
class EditorFormsDecline : public testing::TestWithParam<const char*> {};
// Declining costs no output: html_to_markdown still converts such input, as the Links case with a
// break inside a link shows with "[x y](/a)".
TEST_P(EditorFormsDecline, LeaveThemToThePasses) {
  // An empty optional is the sign of declining; an engaged optional holding an empty string would
  // be an answer, and would fail here.
  EXPECT_FALSE(html_to_markdown_simple(U(GetParam())).has_value()) << GetParam();
}
// Each input needs something that the passes settle by looking beyond the current tag: a link
// opened inside a link, a break that turns into a space within link text, an image to be moved
// behind its paragraph, a link around a cell's paragraph, a table within a cell, or a third list
// level that joins the second. If the walk is taught one of these forms, its entry belongs in
// EditorForms, where agreement with the passes is checked.
INSTANTIATE_TEST_SUITE_P(Unusual, EditorFormsDecline,
                         testing::Values("<p><a href=\"/a\"><a href=\"/b\">x</a></a></p>",
                                         "<p><a href=\"/a\">x<br>y</a></p>", "<p>a<img src=\"https://x.vn/a.png\"></p>",
                                         "<table><tr><td><a href=\"/a\"><p>x</p></a></td></tr></table>",
                                         "<table><tr><td><table></table></td></tr></table>",
                                         "<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li></ul>", "<p><img/></p>"),
                         quillora::testing_support::NamedBy<>{});

// Converting block by block and joining the results must give the same text as converting the
// whole document at once. That holds only if each block brings its own separator, since nothing is
// put between the pieces here.
TEST(BlockMarkdown, TablesAndImagesJoinIntoTheWholeConversion) {
  // The order matters: the image comes after a paragraph and the table right after the image, so a
  // missing blank line between two blocks would show in the joined text. The empty paragraph has
  // to yield a value as well, not a refusal.
  const std::vector<const char*> blocks = {"<p>a</p>", "<img src=\"https://x.vn/a.png\" alt=\"a\">",
                                           "<table><tbody><tr><th><p>b</p></th></tr></tbody></table>", "<p></p>",
                                           "<img src=\"https://x.vn/b.png\" alt=\"b\">"};
  std::u16string joined, html;
  for (const char* block : blocks) {
    // The result is an optional because some fragments cannot be converted on their own, as the
    // check at the end shows for text ending in a break. It must be tested before the dereference
    // below.
    const auto markdown = block_html_to_markdown(U(block));
    ASSERT_TRUE(markdown.has_value()) << block;
    joined += *markdown;
    html += U(block);
  }
  // Only the joined text is trimmed: its last block still has a separator after it, while
  // html_to_markdown returns its text without one.
  EXPECT_EQ(S(quillora::text::trim(joined)), S(html_to_markdown(html)));
  // A block ending in one line feed would leave a following table glued to it.
  EXPECT_FALSE(block_html_to_markdown(U("a<br>")).has_value());
}

}  // namespace

namespace {

// Inputs that would be quadratic for a naive scanner of declarations, scripts, links
// and tables; ctest's time limit bounds them.
TEST(PathologicalHtml, FinishesOnLargeInputs) {
  // Builds the input by plain repetition, converting the piece to UTF-16 once before the loop.
  auto repeated = [](const char* piece, std::size_t times) {
    std::u16string out;
    const std::u16string unit = U(piece);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
  };
  // The outputs are thrown away, as what counts here is that each call returns in time. Nearly
  // every piece opens something it never closes, so a scanner that searched to the end of the
  // input for a closing mark at each opening would do work that grows with the square of the
  // length. The list piece opens two levels each time, 40000 in all, which would also strain a
  // converter that recursed once per level. For the first input the size check below expects
  // 100000 times 2 characters, so not one of them may be dropped.
  for (const std::u16string& input :
       {repeated("<!", 100000), repeated("<?x", 50000), repeated("<script></a>", 30000),
        repeated("<p><a href=\"https://x.vn\"> <b> ", 20000), repeated("<table><tr><td>", 20000),
        repeated("<ul><li>a<ul><li>", 20000), repeated("<img src=\"https://x.vn/a.png\" alt=", 20000)}) {
    (void)html_to_markdown(input);
  }
  // A "<!" that ends no declaration is text.
  EXPECT_EQ(html_to_markdown(repeated("<!", 100000)).size(), 200000u);
}

}  // namespace
