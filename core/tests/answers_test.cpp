/*
 * Runs canned model answers through the answer parsers and the JSON layer beneath them, and checks
 * what survives when an answer is cut off, mistyped or not JSON at all. The outline tests cover
 * the repair of truncated JSON, the parse and the salvage that works without valid JSON. The
 * channel tests parse a video script, social post or newsletter and often write the record back as
 * JSON, so parser and writer are checked together. Text crosses between UTF-8 literals and the
 * library's UTF-16 through U and S. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "edge/records.hpp"
#include "quillora/answers/channels.hpp"
#include "quillora/answers/outline.hpp"
#include "quillora/json/json.hpp"
#include "support.hpp"

namespace {

using namespace quillora::answers;
using quillora::edge::outline_to_json;
using quillora::testing_support::S;
using quillora::testing_support::U;

// The input is UTF-8 and doubles as the source of the generated test's name.
struct RepairCase {
  const char* input;
  const char* expected;
};
class Repair : public testing::TestWithParam<RepairCase> {};
// Repair drops what stands before the first brace, then closes what is still open, innermost
// first. For {"a":[1,2, the dangling comma goes, then ] and } are added, giving {"a":[1,2]}. An
// escaped quote does not end a string, so {"a":"x\" still needs a closing quote before its brace.
TEST_P(Repair, ClosesWhatWasOpen) { EXPECT_EQ(S(repair_truncated_json(U(GetParam().input))), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Table, Repair,
                         testing::Values(RepairCase{"no brace", "{}"}, RepairCase{"  text {\"a\":1", "{\"a\":1}"},
                                         RepairCase{"{\"a\":[1,2,", "{\"a\":[1,2]}"},
                                         RepairCase{"{\"a\":\"cut", "{\"a\":\"cut\"}"},
                                         RepairCase{"{\"a\":\"x\\\"", "{\"a\":\"x\\\"\"}"},
                                         RepairCase{"{\"a\":[1,  ]}", "{\"a\":[1]}"},
                                         // A closing bracket that does not match stays and is not popped.
                                         RepairCase{"{\"a\":]", "{\"a\":]}"},
                                         // A key without its value stays invalid: salvage takes over.
                                         RepairCase{"{\"a\":", "{\"a\":}"}),
                         quillora::testing_support::NamedBy<&RepairCase::input>{});

// The fence label is in capitals, so its case must not matter. Comparing the serialised records
// covers every field the writer emits without listing them here.
TEST(Outline, FencedAnswerParsesLikeBareJson) {
  const char* json = "{\"searchIntent\":\"S\",\"titles\":[\"T\"],\"outline\":[],\"faq\":[]}";
  EXPECT_EQ(S(outline_to_json(parse_outline_response(U(std::string("```JSON\n") + json + "\n```")))),
            S(outline_to_json(parse_outline_response(U(json)))));
}

// The cut falls inside a string with four brackets open around it: the key points, the section,
// the outline and the root. A full repair therefore appends a quote and then ]}]}.
TEST(Outline, CutInsideTheThirdSectionKeepsEverythingBeforeTheCut) {
  const auto outline = parse_outline_response(
      U("{\"searchIntent\":\"S\",\"titles\":[\"A\",\"B\"],\"metaDescription\":\"M\",\"outline\":[{\"heading\":\"## 1\","
        "\"level\":2,\"keyPoints\":[\"a\"]},{\"heading\":\"## 2\",\"level\":2,\"keyPoints\":[]},{\"heading\":\"### 3\","
        "\"level\":3,\"keyPoints\":[\"x\",\"y đang vi"));
  // This asserts instead of expecting because the lines below index the third section; a shorter
  // list must stop the test here.
  ASSERT_EQ(outline.outline.size(), 3u);
  EXPECT_EQ(S(outline.outline[2].heading), "### 3");
  EXPECT_EQ(outline.outline[2].level, 3);
  ASSERT_EQ(outline.outline[2].key_points.size(), 2u);
  // The half-written key point is kept as it stands, not dropped.
  EXPECT_EQ(S(outline.outline[2].key_points[1]), "y đang vi");
  EXPECT_EQ(outline.titles.size(), 2u);
}

// With no brace and no recognisable field in the text, the result must still be a usable outline:
// the default search intent and empty lists, not an error.
TEST(Outline, PlainProseGivesTheSalvageDefaults) {
  const auto outline = parse_outline_response(u"Tôi không hiểu yêu cầu.");
  EXPECT_EQ(outline.search_intent, kSalvageSearchIntent);
  EXPECT_TRUE(outline.titles.empty());
  EXPECT_TRUE(outline.outline.empty());
}

// Numbers and booleans become their text, while arrays and objects are left out of the key points:
// of the five entries 1.5, false and "x" remain. An empty heading gets the default heading, and an
// object as an answer becomes an empty string. The level 1e400 is too large for a double and
// becomes infinity.
TEST(Outline, ValuesThatAreNotStringsBecomeStrings) {
  const auto outline = parse_outline_response(
      u"{\"outline\":[{\"heading\":12,\"keyPoints\":[1.5,false,[1],{\"a\":1},\"x\"]},{\"heading\":\"\",\"level\":1e400}"
      u"],"
      u"\"faq\":[{\"question\":true,\"answer\":{\"a\":1}}]}");
  ASSERT_EQ(outline.outline.size(), 2u);
  EXPECT_EQ(S(outline.outline[0].heading), "12");
  ASSERT_EQ(outline.outline[0].key_points.size(), 3u);
  EXPECT_EQ(S(outline.outline[0].key_points[0]), "1.5");
  EXPECT_EQ(S(outline.outline[0].key_points[1]), "false");
  EXPECT_EQ(S(outline.outline[1].heading), "Mục nội dung");
  EXPECT_EQ(S(outline.faq[0].question), "true");
  EXPECT_EQ(S(outline.faq[0].answer), "");
  // Infinity travels as 1e999, which JSON.parse reads back as Infinity.
  EXPECT_NE(S(outline_to_json(outline)).find("\"level\":1e999"), std::string::npos);
}

// The raw input holds a backslash followed by n, and both characters must come through unchanged;
// only \" is turned into a plain quote. The salvage pairs a heading with a later level even with
// other text between them. The second heading has no level after it, so one section results.
TEST(Salvage, KeysInAnyCaseAndOnlyEscapedQuotesUndone) {
  const auto outline = salvage_outline_fields(
      u"\"SEARCHINTENT\" : \"a \\\"b\\\" \\n c\", \"Heading\":\"H\" ... \"LEVEL\": 3 \"heading\":\"no level\"");
  EXPECT_EQ(S(outline.search_intent), "a \"b\" \\n c");
  ASSERT_EQ(outline.outline.size(), 1u);
  EXPECT_EQ(outline.outline[0].level, 3);
}

// A question counts only together with its answer, so Q2 is dropped. The spaces around the first
// pair must stay.
TEST(Salvage, FaqPairsAreTakenUntrimmed) {
  const auto outline = salvage_outline_fields(u"\"question\":\" Q \",\"answer\":\" A \",\"question\":\"Q2\"");
  ASSERT_EQ(outline.faq.size(), 1u);
  EXPECT_EQ(S(outline.faq[0].question), " Q ");
  EXPECT_EQ(S(outline.faq[0].answer), " A ");
}

TEST(Channels, NeverFailOnHostileInput) {
  // Nesting this deep could exhaust the stack of code that recurses once per bracket.
  const std::u16string brackets(50000, u'{');
  // Unpaired surrogates are not valid UTF-16 text, yet the records written from them must still
  // parse as JSON.
  const std::u16string surrogates{0xD800, u'{', 0xDC00, u'}'};
  for (const auto& answer : {brackets, surrogates, std::u16string(u"```"), std::u16string()}) {
    using namespace quillora::edge;
    for (const auto& record :
         {video_script_to_json(parse_video_script(answer)), social_post_to_json(parse_social_post(answer)),
          email_newsletter_to_json(parse_email_newsletter(answer))}) {
      EXPECT_TRUE(quillora::json::Document::parse(record).has_value());
    }
    (void)parse_outline_response(answer);
  }
}

// Every text field of the channel records against every kind a model may write there:
// a number becomes its text, any other kind leaves the field as if it were missing.
struct TextFieldCase {
  const char* record;
  // The key as it appears in the JSON, both in the answer and in the record written back.
  const char* field;
  const char* fallback;
};
// Goes through parser and writer, so callers see the field names and defaults of the finished
// record. Any name other than "video" or "social" selects the newsletter.
std::u16string channel_json(std::string_view record, std::u16string_view answer) {
  using namespace quillora::edge;
  if (record == "video") return video_script_to_json(parse_video_script(answer));
  if (record == "social") return social_post_to_json(parse_social_post(answer));
  return email_newsletter_to_json(parse_email_newsletter(answer));
}
class ChannelTextFields : public testing::TestWithParam<TextFieldCase> {};
TEST_P(ChannelTextFields, KeepOnlyTextWhereTextBelongs) {
  const auto& [record, field, fallback] = GetParam();
  // Each shape is a raw JSON value paired with the text expected for it. Zero is in the list
  // because it must give "0" and not count as missing; the markup must come back unaltered.
  const std::pair<const char*, std::string> shapes[] = {
      {R"({"a":"b"})", fallback}, {R"(["b"])", fallback}, {"true", fallback}, {"false", fallback},
      {"null", fallback},         {"12.5", "12.5"},       {"0", "0"},         {R"("<b>x</b>")", "<b>x</b>"},
  };
  for (const auto& [shape, expected] : shapes) {
    // For the field hook and the shape 12.5 this builds {"hook":12.5,"subjectLines":["S"]}.
    const std::string answer = std::string("{\"") + field + "\":" + shape + ",\"subjectLines\":[\"S\"]}";
    const auto parsed = quillora::json::Document::parse(channel_json(record, U(answer)));
    ASSERT_TRUE(parsed.has_value()) << answer;
    const quillora::json::Value value = parsed->root().member(U(field));
    ASSERT_TRUE(value.is_string()) << answer;
    EXPECT_EQ(S(value.string()), expected) << answer;
  }
}
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelTextFields,
    testing::Values(TextFieldCase{"video", "title", "Kịch bản Video Ngắn"}, TextFieldCase{"video", "hook", ""},
                    TextFieldCase{"video", "targetDuration", "60s"}, TextFieldCase{"video", "callToAction", ""},
                    TextFieldCase{"social", "platform", "facebook"}, TextFieldCase{"social", "hook", ""},
                    TextFieldCase{"social", "body", ""}, TextFieldCase{"social", "callToAction", ""},
                    TextFieldCase{"email", "previewText", ""}, TextFieldCase{"email", "greeting", "Chào bạn,"},
                    TextFieldCase{"email", "body", ""},
                    TextFieldCase{"email", "signOff", "Chúc bạn một ngày làm việc hiệu quả!"}),
    [](const testing::TestParamInfo<TextFieldCase>& param) {
      // GoogleTest needs unique names made of letters, digits and underscores. The record has to
      // be part of the name because hook, body and callToAction each occur under two records.
      return std::string(param.param.record) + "_" + param.param.field;
    });

// Unlike the outline's key points, these lists drop booleans: of six hashtags only "#a" and the
// number 1 remain. Among the scenes only objects count, so the text, null, number and array
// between them vanish, which leaves three of seven.
TEST(Channels, ListsKeepTheirTextsAndScenesTheirObjects) {
  const auto video = parse_video_script(
      u"{\"hashtags\":[\"#a\",1,{\"b\":1},[\"#c\"],true,null],\"scenes\":[{\"sceneNumber\":4,\"timeRange\":{\"a\":1},"
      u"\"visualCue\":[\"x\"],\"voiceover\":7,\"soundEffect\":null},\"chữ\",null,3,[{\"voiceover\":\"v\"}],"
      u"{\"sceneNumber\":\"2\",\"visualCue\":\"V\",\"soundEffect\":\"S\"},{\"sceneNumber\":1e400}]}");
  EXPECT_EQ(video.hashtags, (std::vector<std::u16string>{u"#a", u"1"}));
  ASSERT_EQ(video.scenes.size(), 3u);
  EXPECT_EQ(video.scenes[0].scene_number, 4);
  EXPECT_EQ(S(video.scenes[0].time_range), "");
  EXPECT_EQ(S(video.scenes[0].visual_cue), "");
  EXPECT_EQ(S(video.scenes[0].voiceover), "7");
  // The sound effect is optional, so null leaves it without a value, whereas the other text fields
  // fall back to an empty string.
  EXPECT_FALSE(video.scenes[0].sound_effect.has_value());
  // A scene without a usable number is numbered by its place among the scenes kept.
  EXPECT_EQ(video.scenes[1].scene_number, 2);
  EXPECT_EQ(S(video.scenes[1].visual_cue), "V");
  EXPECT_EQ(S(video.scenes[1].sound_effect.value_or(u"(none)")), "S");
  // 1e400 is infinite and so not usable. This object is the seventh entry of the input but the
  // third scene kept, hence 3.
  EXPECT_EQ(video.scenes[2].scene_number, 3);

  const auto email = parse_email_newsletter(u"{\"subjectLines\":[{\"a\":1},\"S1\",2,false]}");
  EXPECT_EQ(email.subject_lines, (std::vector<std::u16string>{u"S1", u"2"}));
  EXPECT_EQ(parse_social_post(u"{\"hashtags\":[[],{}]}").hashtags, std::vector<std::u16string>{});
}

// The call may arrive as an object, a bare string or a number. Text or a number becomes the
// button's text with "#" as the hint; other kinds and an empty string give the default button.
// Inside an object the two fields fall back separately, so {"buttonText":5} keeps "5" and still
// gets "#".
TEST(Channels, NewsletterCallToActionIsAlwaysAButton) {
  struct Case {
    // A raw JSON fragment that is spliced in as the value of callToAction, so strings carry their
    // own quotes.
    const char16_t* call;
    const char* button;
    const char* hint;
  };
  for (const auto& [call, button, hint] : {
           Case{u"{\"buttonText\":\"Đọc\",\"targetUrlHint\":\"/bai\"}", "Đọc", "/bai"},
           Case{u"{\"buttonText\":{\"a\":1},\"targetUrlHint\":[1]}", "Đọc chi tiết", "#"},
           Case{u"{\"buttonText\":5}", "5", "#"},
           Case{u"{}", "Đọc chi tiết", "#"},
           Case{u"\"Bấm\"", "Bấm", "#"},
           Case{u"12", "12", "#"},
           Case{u"[\"Bấm\"]", "Đọc chi tiết", "#"},
           Case{u"true", "Đọc chi tiết", "#"},
           Case{u"null", "Đọc chi tiết", "#"},
           Case{u"\"\"", "Đọc chi tiết", "#"},
       }) {
    const auto email = parse_email_newsletter(std::u16string(u"{\"callToAction\":") + call + u"}");
    EXPECT_EQ(S(email.call_to_action.button_text), button) << S(call);
    EXPECT_EQ(S(email.call_to_action.target_url_hint), hint) << S(call);
  }
}

TEST(Json, ParsesLikeJsonParse) {
  using quillora::json::Document;
  // A lone surrogate escape, a repeated key and a number beyond the range of a double are all
  // valid here.
  for (const char* valid : {"0", "-0.5e+3", "\"\\ud800\"", "[[],{}]", " {\"a\":1,\"a\":2} ", "1e400", "null"}) {
    EXPECT_TRUE(Document::parse(U(valid)).has_value()) << valid;
  }
  // Among these are a leading zero, trailing commas, a raw tab inside a string, text after the
  // value and the unknown escape \x.
  for (const char* invalid : {"", "01", "1.", ".5", "[1,]", "{\"a\":1,}", "'a'", "\"\t\"", "nul", "[1] 2", "\"\\x\""}) {
    EXPECT_FALSE(Document::parse(U(invalid)).has_value()) << invalid;
  }
  // When a key is repeated, the last value wins.
  EXPECT_EQ(Document::parse(u"{\"a\":1,\"a\":2}")->root().member(u"a").number(), 2);
  const std::u16string deep = std::u16string(50000, u'[') + std::u16string(50000, u']');
  EXPECT_TRUE(Document::parse(deep).has_value());
}

// The rule is the fewest digits that read back as the same double. Plain notation holds from
// 0.000001 up to, but not including, 1e21; outside that range an exponent appears, as in 1e-7 and
// 1e+21. Negative zero loses its sign.
TEST(Json, NumbersAsJavaScriptWritesThem) {
  using quillora::json::number_to_string;
  EXPECT_EQ(number_to_string(1), u"1");
  EXPECT_EQ(number_to_string(2.5), u"2.5");
  EXPECT_EQ(number_to_string(0.1 + 0.2), u"0.30000000000000004");
  EXPECT_EQ(number_to_string(1e21), u"1e+21");
  EXPECT_EQ(number_to_string(123456789012345680000.0), u"123456789012345680000");
  EXPECT_EQ(number_to_string(0.000001), u"0.000001");
  EXPECT_EQ(number_to_string(1e-7), u"1e-7");
  EXPECT_EQ(number_to_string(-0.0), u"0");
  EXPECT_EQ(number_to_string(-42), u"-42");
  EXPECT_EQ(number_to_string(9007199254740991.0), u"9007199254740991");
  EXPECT_EQ(number_to_string(9007199254740992.0), u"9007199254740992");
}

}  // namespace
