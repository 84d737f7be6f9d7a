#include <gtest/gtest.h>

#include "quillora/markdown/escape.hpp"

namespace {

using quillora::markdown::escape_html;

struct EscapeCase {
  const char* input;
  const char* expected;
};

class EscapeHtml : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeHtml, ReplacesTheFourCharacters) {
  EXPECT_EQ(escape_html(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeHtml,
    testing::Values(EscapeCase{"", ""}, EscapeCase{"plain text", "plain text"},
                    EscapeCase{"a & b", "a &amp; b"}, EscapeCase{"<b>", "&lt;b&gt;"},
                    EscapeCase{"say \"hi\"", "say &quot;hi&quot;"},
                    // The single quote is not replaced.
                    EscapeCase{"it's", "it's"},
                    // "&" goes first, so an existing entity is escaped again, not kept.
                    EscapeCase{"&lt;", "&amp;lt;"},
                    EscapeCase{"Đường <đi> & \"Hà Nội\"", "Đường &lt;đi&gt; &amp; &quot;Hà Nội&quot;"}));

TEST(EscapeHtmlBytes, PassesInvalidUtf8AndNulThrough) {
  const std::string input("\xff\xfe<\0>", 5);
  EXPECT_EQ(escape_html(input), std::string("\xff\xfe&lt;\0&gt;", 11));
}

}  // namespace
