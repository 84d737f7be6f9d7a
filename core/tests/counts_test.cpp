/*
 * Pins the JSON made from Markdown for the Word export, for the runs within one piece of text and
 * for the lines of a whole body. Each case takes the same path: U widens the UTF-8 Markdown to
 * UTF-16, docx_inline_runs or docx_body_lines parses it, the edge function writes JSON, and S
 * brings that back to UTF-8 for the comparison. The match is on the exact text, so key order and
 * left-out keys are part of what is checked. Two parameterised suites share the Case struct, and
 * no state passes from one case to another.
 */
#include "quillora/counts/counts.hpp"

#include <gtest/gtest.h>

#include "edge/records.hpp"
#include "support.hpp"

namespace {

using namespace quillora::counts;
using quillora::testing_support::NamedBy;
using quillora::testing_support::S;
using quillora::testing_support::U;

// The result is an owned string, so the view has to last just for the call; that lets the tests
// pass the temporary returned by U.
std::u16string runs_json(std::u16string_view text) { return quillora::edge::docx_runs_to_json(docx_inline_runs(text)); }
std::u16string lines_json(std::u16string_view body) {
  return quillora::edge::docx_lines_to_json(docx_body_lines(body));
}

// The name becomes the test's name through NamedBy, and gtest needs names to be distinct within
// one instantiation. The unnamed namespace keeps this struct apart from a differently shaped Case
// in another test source linked into the same program.
struct Case {
  const char* name;
  const char* markdown;
  const char* json;
};

// The Word export's runs as the page reads them: marks, links and texts escaped.
class WordExportRuns : public ::testing::TestWithParam<Case> {};

TEST_P(WordExportRuns, AsThePageReadsThem) {
  EXPECT_EQ(S(runs_json(U(GetParam().markdown))), GetParam().json) << GetParam().markdown;
}

// A run ends wherever bold, italic or link changes, and spaces stay with the run they were written
// in: the link case gives four runs, "nghiêng", a lone space, "đậm" and " chữ", with the link
// repeated on both of its runs. Runs outside a link have no "link" key at all. The bytes cc a3 and
// cc 82 are the dot below and the circumflex, which join the "a" into "ậ". The last case needs the
// R"j( delimiter because its text contains a parenthesis followed by a quote, which would end a
// plain raw string early.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordExportRuns,
    ::testing::Values(
        Case{"bold and escaped text", "a **đậm** \"b\"",
             R"([{"text":"a ","bold":false,"italic":false},{"text":"đậm","bold":true,"italic":false},)"
             R"({"text":" \"b\"","bold":false,"italic":false}])"},
        Case{"nothing", "", "[]"},
        Case{"decomposed letters come out composed", "a **đa\xcc\xa3\xcc\x82m** \"b\"",
             R"([{"text":"a ","bold":false,"italic":false},{"text":"đậm","bold":true,"italic":false},)"
             R"({"text":" \"b\"","bold":false,"italic":false}])"},
        Case{"italic and a link opening in a new tab, bold inside it",
             "*nghiêng* [**đậm** chữ](https://a.test/x){target=\"_blank\"}",
             R"([{"text":"nghiêng","bold":false,"italic":true},{"text":" ","bold":false,"italic":false},)"
             R"({"text":"đậm","bold":true,"italic":false,"link":{"target":"https://a.test/x","newTab":true}},)"
             R"({"text":" chữ","bold":false,"italic":false,"link":{"target":"https://a.test/x","newTab":true}}])"},
        Case{"a site-relative link inside bold", "**[trang](/gioi-thieu/)**",
             R"([{"text":"trang","bold":true,"italic":false,"link":{"target":"/gioi-thieu/","newTab":false}}])"},
        Case{"a refused target stays text as written", "[x](javascript:alert(1))",
             R"j([{"text":"[x](javascript:alert(1))","bold":false,"italic":false}])j"}),
    NamedBy<&Case::name>());

// The body's lines: each block as the Word file lays it out.
class WordExportLines : public ::testing::TestWithParam<Case> {};

// The Markdown is streamed as well because the JSON alone does not show which blank lines or
// indents led to a wrong line.
TEST_P(WordExportLines, AsThePageReadsThem) {
  EXPECT_EQ(S(lines_json(U(GetParam().markdown))), GetParam().json) << GetParam().markdown;
}

// List numbers count up from 1 across the body. "start" is left out when a list begins at 1 and
// otherwise repeated on each of its items: "5. h" and "6. i" both carry start 5. "level" appears
// just on nested items. Text lines keep their inline markup, as the quote's link shows, while
// table cells are already split into runs. The table's separator row is not output, and its last
// row, one cell short of the header's two, is filled with an empty run list. Hex escapes take in
// any hex digits that follow, so a letter from a to f right after one would need a split literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordExportLines,
    ::testing::Values(
        Case{"every text kind", "# Một\n\n## Hai\n### Ba\n- mục\n* sao\nthân\\bài\n> trích [đây](https://a.test)",
             R"([{"kind":"heading1","text":"Một"},{"kind":"heading2","text":"Hai"},{"kind":"heading3","text":"Ba"},)"
             R"({"kind":"bullet","text":"mục"},{"kind":"bullet","text":"sao"},{"kind":"normal","text":"thân\\bài"},)"
             R"j({"kind":"quote","text":"trích [đây](https://a.test)"}])j"},
        Case{"blank lines only", "  \n ", "[]"},
        Case{"decomposed letters come out composed", "# Vie\xcc\xa3\xcc\x82t\n- ca\xcc\x80 phe\xcc\x82",
             R"([{"kind":"heading1","text":"Việt"},{"kind":"bullet","text":"cà phê"}])"},
        // A blank line or any other line ends a list; each is numbered from its own first number.
        Case{"numbered lists end at any other line", "1. a\n2. b\n\n1. c\nchữ\n3. d\n- e\n4. f\n> g\n5. h\n6. i",
             R"([{"kind":"numbered","text":"a","list":1},{"kind":"numbered","text":"b","list":1},)"
             R"({"kind":"numbered","text":"c","list":2},{"kind":"normal","text":"chữ"},)"
             R"({"kind":"numbered","text":"d","list":3,"start":3},{"kind":"bullet","text":"e"},)"
             R"({"kind":"numbered","text":"f","list":4,"start":4},{"kind":"quote","text":"g"},)"
             R"({"kind":"numbered","text":"h","list":5,"start":5},{"kind":"numbered","text":"i","list":5,"start":5}])"},
        // A nested numbered list is a list of its own, and the outer one goes on after it.
        Case{"nested items under bullets and numbers", "- a\n  - b\n  - c\n- d\n\n1. x\n   1. y\n   2. z\n2. w\n   - v",
             R"([{"kind":"bullet","text":"a"},{"kind":"bullet","text":"b","level":1},)"
             R"({"kind":"bullet","text":"c","level":1},{"kind":"bullet","text":"d"},)"
             R"({"kind":"numbered","text":"x","list":1},{"kind":"numbered","text":"y","list":2,"level":1},)"
             R"({"kind":"numbered","text":"z","list":2,"level":1},{"kind":"numbered","text":"w","list":1},)"
             R"({"kind":"bullet","text":"v","level":1}])"},
        Case{"nested numbered lists of two items are two lists, each from its first number",
             "- a\n  1. b\n- c\n  3. d\n  4. e",
             R"([{"kind":"bullet","text":"a"},{"kind":"numbered","text":"b","list":1,"level":1},)"
             R"({"kind":"bullet","text":"c"},{"kind":"numbered","text":"d","list":2,"start":3,"level":1},)"
             R"({"kind":"numbered","text":"e","list":2,"start":3,"level":1}])"},
        Case{"images with and without a title",
             "![Mèo con](https://a.test/m.png \"Mèo ngủ\")\n\n"
             "![](local-image:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.webp)",
             R"([{"kind":"image","alt":"Mèo con","source":"https://a.test/m.png","title":"Mèo ngủ"},)"
             R"({"kind":"image","alt":"","source":)"
             R"("local-image:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.webp","title":""}])"},
        Case{"an image of a refused source stays text", "![x](http://a.test/m.png)",
             R"j([{"kind":"normal","text":"![x](http://a.test/m.png)"}])j"},
        Case{"a table: header first, cells as runs, escaped pipes, ragged rows padded",
             "| Cột 1 | Cột 2 |\n| --- | :---: |\n| a \\| b | Ô **hai** |\n| [x](https://a.test) |",
             R"([{"kind":"table","rows":[)"
             R"([[{"text":"Cột 1","bold":false,"italic":false}],[{"text":"Cột 2","bold":false,"italic":false}]],)"
             R"([[{"text":"a | b","bold":false,"italic":false}],)"
             R"([{"text":"Ô ","bold":false,"italic":false},{"text":"hai","bold":true,"italic":false}]],)"
             R"([[{"text":"x","bold":false,"italic":false,"link":{"target":"https://a.test","newTab":false}}],[]])"
             R"(]}])"},
        Case{"a header-looking row without its separator is text", "| a | b |\nchữ",
             R"([{"kind":"normal","text":"| a | b |"},{"kind":"normal","text":"chữ"}])"}),
    NamedBy<&Case::name>());

}  // namespace
