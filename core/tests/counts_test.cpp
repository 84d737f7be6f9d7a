#include "quillora/counts/counts.hpp"

#include <gtest/gtest.h>

#include "edge/records.hpp"
#include "support.hpp"

namespace {

using namespace quillora::counts;
using quillora::testing_support::S;
using quillora::testing_support::U;

std::u16string runs_json(std::u16string_view text) { return quillora::edge::docx_runs_to_json(docx_inline_runs(text)); }
std::u16string lines_json(std::u16string_view body) {
  return quillora::edge::docx_lines_to_json(docx_body_lines(body));
}

// The Word export's JSON: runs and lines as the page reads them, texts escaped.
TEST(WordExportJson, InlineRuns) {
  EXPECT_EQ(S(runs_json(U("a **đậm** \"b\""))),
            R"([{"text":"a ","bold":false},{"text":"đậm","bold":true},{"text":" \"b\"","bold":false}])");
  EXPECT_EQ(S(runs_json(u"")), "[]");
}

TEST(WordExportJson, BodyLinesOfEveryKind) {
  EXPECT_EQ(S(lines_json(U("# Một\n\n## Hai\n### Ba\n- mục\n* sao\nthân\\bài"))),
            R"([{"kind":"heading1","text":"Một"},{"kind":"heading2","text":"Hai"},{"kind":"heading3","text":"Ba"},)"
            R"({"kind":"bullet","text":"mục"},{"kind":"bullet","text":"sao"},{"kind":"normal","text":"thân\\bài"}])");
  EXPECT_EQ(S(lines_json(u"  \n ")), "[]");
}

// Each numbered list is numbered on its own: a blank line or any other line ends it.
TEST(WordExportJson, NumberedListsRestartAfterAnyOtherLine) {
  EXPECT_EQ(S(lines_json(U("1. a\n2. b\n\n1. c\nchữ\n3. d\n- e\n4. f\n> g\n5. h\n6. i"))),
            R"([{"kind":"numbered","text":"a","list":1},{"kind":"numbered","text":"b","list":1},)"
            R"({"kind":"numbered","text":"c","list":2},{"kind":"normal","text":"chữ"},)"
            R"({"kind":"numbered","text":"d","list":3},{"kind":"bullet","text":"e"},)"
            R"({"kind":"numbered","text":"f","list":4},{"kind":"quote","text":"g"},)"
            R"({"kind":"numbered","text":"h","list":5},{"kind":"numbered","text":"i","list":5}])");
}

}  // namespace
