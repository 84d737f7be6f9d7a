/*
 * Checks HTML escaping and entity decoding with one table each, plus one test on raw UTF-16 units
 * that the tables cannot express. The tables are UTF-8, converted by U on the way in and by S on
 * the way out.
 */
#include "quillora/markdown/escape.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace {

using quillora::markdown::decode_html_entities;
using quillora::markdown::escape_html;
using quillora::testing_support::S;
using quillora::testing_support::U;

// Both tables use this type; `input` also supplies the test's name through NamedBy.
struct Case {
  const char* input;
  const char* expected;
};

class EscapeHtml : public testing::TestWithParam<Case> {};

TEST_P(EscapeHtml, ReplacesTheFourCharacters) { EXPECT_EQ(S(escape_html(U(GetParam().input))), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, EscapeHtml,
                         testing::Values(Case{"", ""}, Case{"plain text", "plain text"}, Case{"a & b", "a &amp; b"},
                                         Case{"<b>", "&lt;b&gt;"}, Case{"say \"hi\"", "say &quot;hi&quot;"},
                                         // The single quote is not replaced.
                                         Case{"it's", "it's"},
                                         // "&" goes first, so an existing entity is escaped again, not kept.
                                         Case{"&lt;", "&amp;lt;"},
                                         Case{"Đường <đi> & \"Hà Nội\"", "Đường &lt;đi&gt; &amp; &quot;Hà Nội&quot;"}),
                         quillora::testing_support::NamedBy<&Case::input>{});

// Built from single units because a C string would end at the NUL, and compared without S because
// UTF-8 has no form for an unpaired surrogate.
TEST(EscapeHtmlUnits, KeepsNulAndUnpairedSurrogates) {
  const std::u16string input{u'\xD800', u'<', u'\0', u'>', u'\xDC00'};
  EXPECT_EQ(escape_html(input),
            (std::u16string{u'\xD800', u'&', u'l', u't', u';', u'\0', u'&', u'g', u't', u';', u'\xDC00'}));
}

class DecodeEntities : public testing::TestWithParam<Case> {};

// One pass only: text produced by decoding is not scanned again, so `&amp;amp;` gives `&amp;` and
// not `&`.
TEST_P(DecodeEntities, DecodesEachEntityOnce) {
  EXPECT_EQ(S(decode_html_entities(U(GetParam().input))), GetParam().expected);
}

// Names are matched by exact case and need their semicolon, so `&AMP;` and `&lt` pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeEntities,
                         testing::Values(Case{"&amp; &lt; &gt; &quot; &#039; &nbsp;", "& < > \" '  "},
                                         // The decoded "&" does not start a new entity.
                                         Case{"&amp;lt;", "&lt;"}, Case{"&amp;amp;", "&amp;"},
                                         // Unknown and numeric entities other than &#039; stay.
                                         Case{"&copy; &#39; &#x27; &AMP;", "&copy; &#39; &#x27; &AMP;"},
                                         Case{"& alone &", "& alone &"}, Case{"&lt", "&lt"}),
                         quillora::testing_support::NamedBy<&Case::input>{});

}  // namespace
