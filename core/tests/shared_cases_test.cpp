// Runs core/tests/data/cases.json and markdown.json, the tables that
// page/tests/engine-parity.test.ts runs through the WebAssembly build, so both builds
// answer the same cases the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "edge/records.hpp"
#include "quillora/answers/channels.hpp"
#include "quillora/answers/outline.hpp"
#include "quillora/counts/counts.hpp"
#include "quillora/json/json.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/secrets/redact.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/spelling.hpp"
#include "quillora/wordpress/blocks.hpp"
#include "support.hpp"

namespace {

using namespace quillora;
using json::Value;
using testing_support::S;
using testing_support::U;

// Binary mode keeps the bytes as they are, with no newline translation on Windows. A file that
// cannot be opened gives an empty string here, not an error.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

// QUILLORA_TEST_DATA must be a string literal, since it is joined to "/" at compile time. A table
// that does not parse aborts the run: all_cases() reads cases.json while the parameterised tests
// are being listed, before there is a test that could report a failure.
json::Document table(const char* name) {
  auto parsed = json::Document::parse(U(read_file(std::string(QUILLORA_TEST_DATA "/") + name)));
  if (!parsed) std::abort();
  return std::move(*parsed);
}

// Parsed on the first call and kept until the program ends, so all_cases() and the tests share one
// document and may hold values and string views taken from it.
const json::Document& cases() {
  static const json::Document document = table("cases.json");
  return document;
}

std::vector<std::u16string> strings(Value list) {
  std::vector<std::u16string> out;
  for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list.element(i).string());
  return out;
}

// Subset match as vitest's toMatchObject: objects by the given keys, lists by length
// and element, the rest by value. Describes the first difference in `where`.
bool matches(Value actual, Value expected, std::string& where) {
  // The expected side picks the branch. A failing return uses the comma operator: it sets where,
  // then yields false.
  if (expected.is_object()) {
    if (!actual.is_object()) return where = "not an object", false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::u16string_view key = expected.key_at(i);
      // The path is built on the way out of the recursion, by putting the key in front. With {"a":
      // [1, 2]} expected and {"a": [1, 3]} given, the leaf writes 3.000000 != 2.000000, the list
      // makes it 1.3.000000 != 2.000000 and the object a.1.3.000000 != 2.000000.
      if (!matches(actual.member(key), expected.value_at(i), where)) return where = S(key) + "." + where, false;
    }
    return true;
  }
  if (expected.is_array()) {
    // Lengths are compared first so that the loop reads both lists at indices they have. A value
    // that is no list is reported as "list length" too.
    if (!actual.is_array() || actual.size() != expected.size()) return where = "list length", false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!matches(actual.element(i), expected.element(i), where))
        return where = std::to_string(i) + "." + where, false;
    }
    return true;
  }
  // Where a scalar is expected, a key missing from the actual object ends here as a value that
  // does not exist. Equal kinds also let the checks below ask the expected side alone for its type
  // before reading both.
  if (!actual.exists() || actual.kind() != expected.kind()) return where = "kind", false;
  if (expected.is_string() && actual.string() != expected.string()) {
    return where = "\"" + S(actual.string()) + "\" != \"" + S(expected.string()) + "\"", false;
  }
  // Compared exactly, with no tolerance, so a table must give a fractional result to the full
  // precision of a double.
  if (expected.is_number() && actual.number() != expected.number()) {
    return where = std::to_string(actual.number()) + " != " + std::to_string(expected.number()), false;
  }
  return true;
}

// Quotes and escapes plain text so that it parses as a JSON document. A string result can then go
// through the same matches() as an object or a list.
std::u16string json_string(std::u16string_view text) {
  std::u16string out;
  json::append_string(out, text);
  return out;
}
std::u16string number(std::size_t value) { return json::number_to_string(static_cast<double>(value)); }

using Function = std::function<std::u16string(Value args)>;
using Text = std::u16string (*)(std::u16string_view);

// Text is a plain function pointer type, so it also picks the overload that has exactly one string
// view parameter. Default arguments do not count for this: a function with more parameters needs a
// lambda in the table below.
Function text_function(Text function) {
  return [function](Value args) { return json_string(function(args.element(0).string())); };
}

// Each function takes the case's arguments (all but the last element) and answers JSON text.
const std::map<std::string, Function>& functions() {
  // The keys are the names used in the JSON tables; SharedCases looks them up with find,
  // MarkdownReaders with at. Two names may share a function, as htmlToMarkdownOutsideSubset does
  // with htmlToMarkdown, which lets a table group cases under a separate name.
  static const std::map<std::string, Function> table = {
      {"escapeHtml", text_function(markdown::escape_html)},
      {"decodeHtmlEntities", text_function(markdown::decode_html_entities)},
      {"renderInlineMarkdown", text_function(markdown::render_inline_markdown)},
      {"markdownToHtml", text_function(markdown::markdown_to_html)},
      {"inlineHtmlToMarkdown", text_function(markdown::inline_html_to_markdown)},
      {"htmlToMarkdown", text_function(markdown::html_to_markdown)},
      {"htmlToMarkdownOutsideSubset", text_function(markdown::html_to_markdown)},
      {"toWordPressBlocks", text_function(wordpress::to_wordpress_blocks)},
      {"escapeWpText", text_function(wordpress::escape_wp_text)},
      {"renderWpInline", text_function(wordpress::render_wp_inline)},
      {"stripMarkdown", text_function(seo::strip_markdown)},
      {"lowerCase", text_function(text::to_lower)},
      {"wordExportFileName", text_function(counts::word_export_file_name)},
      {"extractJsonBlock", text_function(answers::extract_json_block)},
      {"docxBodyLines",
       [](Value a) { return edge::docx_lines_to_json(counts::docx_body_lines(a.element(0).string())); }},
      {"countWords", [](Value a) { return number(seo::count_words(a.element(0).string())); }},
      {"countListWords", [](Value a) { return number(counts::count_list_words(a.element(0).string())); }},
      {"countEditorWords", [](Value a) { return number(counts::count_editor_words(a.element(0).string())); }},
      {"countPublishWords", [](Value a) { return number(counts::count_publish_words(a.element(0).string())); }},
      {"countRewriteWords", [](Value a) { return number(counts::count_rewrite_words(a.element(0).string())); }},
      {"readingTimeMinutes",
       [](Value a) { return number(counts::reading_time_minutes(static_cast<std::size_t>(a.element(0).number()))); }},
      {"redactSecrets",
       [](Value a) { return json_string(secrets::redact_secrets(a.element(0).string(), strings(a.element(1)))); }},
      {"parseOutlineResponse",
       [](Value a) { return edge::outline_to_json(answers::parse_outline_response(a.element(0).string())); }},
      {"parseVideoScript",
       [](Value a) { return edge::video_script_to_json(answers::parse_video_script(a.element(0).string())); }},
      {"parseSocialPost",
       [](Value a) { return edge::social_post_to_json(answers::parse_social_post(a.element(0).string())); }},
      {"parseEmailNewsletter",
       [](Value a) { return edge::email_newsletter_to_json(answers::parse_email_newsletter(a.element(0).string())); }},
      {"unifyKeywordSpelling",
       [](Value a) { return json_string(text::unify_keyword_spelling(a.element(0).string(), a.element(1).string())); }},
      {"analyzeKeyword",
       [](Value a) {
         return edge::analysis_to_json(
             seo::analyze_keyword(a.element(0).string(), a.element(1).string(), strings(a.element(2))));
       }},
      {"scoreArticle",
       [](Value a) {
         const Value input = a.element(0);
         // Filled by position, so the order here must be that of the input struct's fields. Five
         // of the six are strings, and swapping two of them would still compile.
         return edge::score_to_json(seo::score_article({std::u16string(input.member(u"title").string()),
                                                        std::u16string(input.member(u"metaDescription").string()),
                                                        std::u16string(input.member(u"focusKeyword").string()),
                                                        strings(input.member(u"lsiKeywords")),
                                                        std::u16string(input.member(u"content").string()),
                                                        std::u16string(input.member(u"siteAddress").string())}));
       }},
  };
  return table;
}

// Holds where a case stands in the table, not its data: {"countWords", 2} is the third entry under
// countWords. The test looks it up again through cases().
struct Case {
  std::string function;
  std::size_t index;
};

std::vector<Case> all_cases() {
  std::vector<Case> out;
  const Value root = cases().root();
  for (std::size_t i = 0; i < root.size(); ++i) {
    const std::string name = S(root.key_at(i));
    // roundTrip is a list of plain strings with its own test below, and about has no entry in
    // functions(). Any other key becomes cases, so one without a function fails its tests instead
    // of being passed over.
    if (name == "about" || name == "roundTrip") continue;
    for (std::size_t k = 0; k < root.value_at(i).size(); ++k) out.push_back({name, k});
  }
  return out;
}

// The parameterised tests are registered under Table/SharedCases, so the plain TEST further down
// can use the name SharedCases without sharing this fixture.
class SharedCases : public testing::TestWithParam<Case> {};

TEST_P(SharedCases, NativeEngineGivesTheExpectedValue) {
  const auto& [name, index] = GetParam();
  const auto function = functions().find(name);
  ASSERT_NE(function, functions().end()) << "no native function for " << name;
  const Value entry = cases().root().member(U(name)).element(index);
  // The last element is the expected value: an entry [text, keyword, result] has it at 3 - 1 = 2.
  // An entry must not be empty, since size() - 1 would wrap round.
  const Value expected = entry.element(entry.size() - 1);
  // The whole entry is passed, expected value included, so a function must read just the argument
  // positions it knows.
  const std::u16string actual_text = function->second(entry);
  const auto actual = json::Document::parse(actual_text);
  // Ends the case here because the next check dereferences actual. The raw text is printed, as
  // there is no parsed value to show.
  ASSERT_TRUE(actual.has_value()) << S(actual_text);
  std::string where;
  EXPECT_TRUE(matches(actual->root(), expected, where))
      << where << "\n  input: " << S(entry.element(0).source()) << "\n  actual: " << S(actual_text);
}

// The suffix becomes part of the test's name, such as countWords_0. GoogleTest accepts letters,
// digits and underscores there and wants no duplicates, so the table's function keys must keep to
// those characters; the index tells the cases of one function apart.
INSTANTIATE_TEST_SUITE_P(Table, SharedCases, testing::ValuesIn(all_cases()), [](const auto& param_info) {
  return param_info.param.function + "_" + std::to_string(param_info.param.index);
});

// The strings must already be in normal form, as they are compared with themselves. Markdown that
// comes back written differently belongs in markdown.json, where a case can give its roundTrip.
TEST(SharedCases, RoundTripGivesTheNormalFormBack) {
  const Value list = cases().root().member(u"roundTrip");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::u16string_view text = list.element(i).string();
    EXPECT_EQ(S(markdown::html_to_markdown(markdown::markdown_to_html(text))), S(text));
  }
}

// Every reader of the article's Markdown on one table of inputs, so that a change to how
// one of them reads a form shows beside what all the others make of it.
TEST(MarkdownReaders, EachReaderGivesItsExpectedOutputForEachInput) {
  const json::Document document = table("markdown.json");
  const Value readers = document.root().member(u"readers");
  const Value list = document.root().member(u"cases");
  // Without this, an empty list would let the test pass with nothing checked.
  ASSERT_GT(list.size(), 0u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Value entry = list.element(i);
    SCOPED_TRACE(S(entry.member(u"case").string()));
    // The functions take a parsed argument list, so the Markdown is wrapped as a JSON array of one
    // string, its quotes and line breaks escaped by json_string. A reader that needs a second
    // argument does not fit this table.
    const auto args = json::Document::parse(u"[" + json_string(entry.member(u"markdown").string()) + u"]");
    ASSERT_TRUE(args.has_value());
    for (std::size_t r = 0; r < readers.size(); ++r) {
      // One name does two jobs: it is the key in functions() and the case's member that holds the
      // expected value.
      const std::string reader = S(readers.element(r).string());
      const Value expected = entry.member(U(reader));
      if (!expected.exists()) continue;  // a reader whose value the case does not give yet
      // An unknown reader name makes at throw, which fails the test instead of skipping the
      // reader.
      const auto actual = json::Document::parse(functions().at(reader)(args->root()));
      ASSERT_TRUE(actual.has_value());
      std::string where;
      EXPECT_TRUE(matches(actual->root(), expected, where)) << reader << ": " << where;
    }
  }
}

// The editor's HTML of every input converts back to the input, or, where the input is
// not in normal form, to its normal form (the case's "roundTrip").
TEST(MarkdownReaders, TheEditorsHtmlConvertsBackToTheNormalForm) {
  const json::Document document = table("markdown.json");
  const Value list = document.root().member(u"cases");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Value entry = list.element(i);
    // If the member is absent, the input itself is expected, so both kinds of case go through the
    // one comparison below.
    const Value normal = entry.member(u"roundTrip");
    const std::u16string_view markdown = entry.member(u"markdown").string();
    EXPECT_EQ(S(markdown::html_to_markdown(markdown::markdown_to_html(markdown))),
              S(normal.exists() ? normal.string() : markdown))
        << S(entry.member(u"case").string());
  }
}

}  // namespace
