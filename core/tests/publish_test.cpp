// Runs core/tests/data/publish.json, the table that page/tests/publishEngine.test.ts runs
// through the WebAssembly build, so both builds send and read the same way.
#include "quillora/publish/publish.hpp"

#include <gtest/gtest.h>

#include "../src/publish/common.hpp"
#include "edge/json_writer.hpp"
#include "edge/publish_records.hpp"
#include "quillora/json/json.hpp"
#include "quillora/publish/haravan.hpp"
#include "quillora/publish/webhook.hpp"
#include "quillora/publish/wordpress.hpp"
#include "support.hpp"

namespace {

using namespace quillora;
using json::Value;
using publish::detail::compact_json;
using testing_support::S;
using testing_support::U;

// Parsed once, on the first call. That call comes while the tests are being registered, because
// the number of operations decides how many tests there are.
const json::Document& table() {
  static const json::Document document = testing_support::read_table(QUILLORA_TEST_DATA "/publish.json");
  return document;
}

Value group(std::u16string_view name) { return table().root().member(name); }

// Writes the message as JSON, so that it can be compared as text with the table's own entry.
std::string message_json(const messages::Message& message) {
  edge::JsonWriter out;
  out.message(message);
  return S(out.text());
}

// The parameter is an index into the "operations" group of the table.
class Operations : public testing::TestWithParam<std::size_t> {};

// Plays one whole operation without a network. Each exchange checks the request the engine wants
// sent, then feeds it the table's reply to get the next step. After the last exchange the step
// must be an error or a result.
TEST_P(Operations, SendAndReadAsTheTableSays) {
  const Value entry = group(u"operations").element(GetParam());
  SCOPED_TRACE(S(entry.member(u"case").string()));
  auto input = edge::operation_input_from_json(entry.member(u"input").source());
  ASSERT_TRUE(input.has_value());
  publish::Step step = publish::start_operation(*input);
  const Value exchanges = entry.member(u"exchanges");
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    // Stops at once if the operation ended early, since the step then holds no request worth
    // comparing.
    ASSERT_EQ(step.kind, publish::Step::Kind::kSend) << "request " << i << " not sent: " << S(edge::step_to_json(step));
    const Value expected = exchanges.element(i).member(u"send");
    EXPECT_EQ(S(step.request.method), S(expected.member(u"method").string()));
    EXPECT_EQ(S(step.request.url), S(expected.member(u"url").string()));
    // Both sides are compact JSON, so spacing in the table does not matter, but the order of the
    // headers does.
    EXPECT_EQ(S(edge::headers_to_json(step.request.headers)), S(compact_json(expected.member(u"headers"))));
    // The "(none)" text keeps an absent body apart from an empty one.
    EXPECT_EQ(S(step.request.body.value_or(u"(none)")),
              expected.member(u"body").exists() ? S(compact_json(expected.member(u"body"))) : "(none)");
    EXPECT_EQ(S(step.request.body_image.value_or(u"(none)")),
              expected.member(u"bodyImage").exists() ? S(expected.member(u"bodyImage").string()) : "(none)");
    const auto reply = edge::reply_from_json(exchanges.element(i).member(u"reply").source());
    // Between requests only the stage name and the input are handed on, so whatever a later stage
    // needs must be in one of them.
    step = publish::continue_operation(*input, step.stage, reply);
    // The page remembers each upload and hands it back with the steps that follow.
    const Value uploaded = exchanges.element(i).member(u"uploaded");
    // This must hold before the fields below are read, because they dereference the upload.
    ASSERT_EQ(step.uploaded.has_value(), uploaded.exists()) << S(edge::step_to_json(step));
    if (!step.uploaded) continue;
    EXPECT_EQ(S(step.uploaded->source), S(uploaded.member(u"source").string()));
    EXPECT_EQ(S(step.uploaded_site), S(uploaded.member(u"site").string()));
    EXPECT_EQ(step.uploaded->id, uploaded.member(u"id").number());
    EXPECT_EQ(S(step.uploaded->url), S(uploaded.member(u"url").string()));
    // Added only after the step has been checked, so the next call to continue_operation is the
    // first to see this upload.
    input->uploads.push_back(*step.uploaded);
  }
  // Holds the message the user would see, from the error or from the result, so both are rendered
  // by the same checks.
  messages::Message shown;
  if (entry.member(u"error").exists()) {
    ASSERT_EQ(step.kind, publish::Step::Kind::kThrow) << S(edge::step_to_json(step));
    EXPECT_EQ(message_json(step.error), S(compact_json(entry.member(u"error"))));
    shown = step.error;
  } else {
    // An operation that still wants to send something here has made more requests than the table
    // lists.
    ASSERT_EQ(step.kind, publish::Step::Kind::kDone)
        << "one request more than the table: " << S(edge::step_to_json(step));
    EXPECT_EQ(S(edge::result_to_json(step.result)), S(compact_json(entry.member(u"result"))));
    shown = step.result.message;
  }
  EXPECT_EQ(messages::render(shown, messages::Language::kVietnamese), S(entry.member(u"shows").string()));
  // The English sentence is optional in the table; the Vietnamese one is compared for every entry.
  if (entry.member(u"showsEn").exists()) {
    EXPECT_EQ(messages::render(shown, messages::Language::kEnglish), S(entry.member(u"showsEn").string()));
  }
}

// The range excludes its end, so the indexes run from 0 to size - 1 and a new table entry becomes
// a test by itself.
INSTANTIATE_TEST_SUITE_P(Table, Operations, testing::Range<std::size_t>(0, group(u"operations").size()));

TEST(PublishTargets, EveryOperationNameIsFoundOnceAndEveryMessageIsInTheCatalogue) {
  for (const publish::Target* target : publish::targets()) {
    EXPECT_FALSE(target->operations.empty()) << S(target->platform);
    for (const publish::Operation& operation : target->operations) {
      const auto found = publish::find_operation(operation.name);
      ASSERT_TRUE(found.has_value());
      // Addresses are compared, not contents. If two operations shared a name, the lookup could
      // return only one of them and the check would fail for the other.
      EXPECT_EQ(found->first, target);
      EXPECT_EQ(found->second, &operation);
    }
  }
  EXPECT_FALSE(publish::find_operation(u"publishToNowhere").has_value());
  const Value operations = group(u"operations");
  for (std::size_t i = 0; i < operations.size(); ++i) {
    // An entry carries its message inside "result" or directly as "error", so both places are
    // looked at.
    const Value message = operations.element(i).member(u"result").exists()
                              ? operations.element(i).member(u"result").member(u"message")
                              : operations.element(i).member(u"error");
    EXPECT_TRUE(messages::is_known(S(message.member(u"code").string()))) << S(message.source());
  }
}

// [input, expected] pairs of one text function.
void expect_text_pairs(std::u16string_view name, std::u16string (*function)(std::u16string_view)) {
  const Value cases = group(name);
  // An empty group would pass without a single comparison.
  ASSERT_GT(cases.size(), 0u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Value entry = cases.element(i);
    EXPECT_EQ(S(function(entry.element(0).string())), S(entry.element(1).string())) << S(entry.source());
  }
}

TEST(PublishAddresses, NormalizeShopDomain) {
  expect_text_pairs(u"normalizeShopDomain", publish::normalize_shop_domain);
}
TEST(PublishAddresses, HaravanApiBase) { expect_text_pairs(u"haravanApiBase", publish::haravan_api_base); }
TEST(PublishAddresses, WordPressBaseAddress) {
  expect_text_pairs(u"wordPressBaseAddress", publish::wordpress_base_address);
}

// Each case is [user, password, expected], where null means that the pair cannot be encoded.
TEST(PublishCredentials, Base64OfLatin1BytesOrNone) {
  const Value cases = group(u"basicCredentials");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Value entry = cases.element(i);
    const auto credentials = publish::basic_credentials(entry.element(0).string(), entry.element(1).string());
    const Value expected = entry.element(2);
    EXPECT_EQ(credentials ? S(*credentials) : "null", expected.is_null() ? "null" : S(expected.string()))
        << S(entry.source());
  }
}

TEST(PublishCredentials, EveryLatin1ByteAndEveryPaddingLength) {
  // Byte 0xFF and NUL are Latin-1 too; lengths 1 to 3 after the colon cover the padding.
  EXPECT_EQ(S(*publish::basic_credentials(u"\u00ff", u"")), "/zo=");
  // The NUL is built by length, because a plain literal would end at it. The bytes are 00 3A 61
  // 62: the first three give "ADph", and the single one left gives "Yg==".
  EXPECT_EQ(S(*publish::basic_credentials(std::u16string(1, u'\0'), u"ab")), "ADphYg==");
  // "u:abc" is 5 bytes, two over a group of three, so one "=" is added. "u:abcd" on the next line
  // is 6 bytes and needs none.
  EXPECT_EQ(S(*publish::basic_credentials(u"u", u"abc")), "dTphYmM=");
  EXPECT_EQ(S(*publish::basic_credentials(u"u", u"abcd")), "dTphYmNk");
  // U+0100 is the first code point above Latin-1, so there is no byte for it and no credentials
  // come back.
  EXPECT_FALSE(publish::basic_credentials(u"u", u"\u0100").has_value());
}

TEST(PublishHeaders, WebhookHeaders) {
  const Value cases = group(u"webhookHeaders");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Value entry = cases.element(i);
    const auto headers = publish::webhook_headers(edge::connection_from_json(entry.element(0)));
    EXPECT_EQ(S(edge::headers_to_json(headers)), S(compact_json(entry.element(1))));
  }
}

TEST(PublishResults, RedactResultHidesSecretsInTheParametersOnly) {
  const Value cases = group(u"redactResult");
  ASSERT_GT(cases.size(), 0u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each case is [result, secrets, expected result].
    const Value entry = cases.element(i);
    std::vector<std::u16string> secrets;
    for (std::size_t k = 0; k < entry.element(1).size(); ++k)
      secrets.emplace_back(entry.element(1).element(k).string());
    const auto result = publish::redact_result(edge::result_from_json(entry.element(0)), secrets);
    EXPECT_EQ(S(edge::result_to_json(result)), S(compact_json(entry.element(2))));
  }
}

TEST(PublishResults, CompactJsonAsJsonStringifyWritesIt) {
  const std::pair<const char*, const char*> cases[] = {
      {R"( { "a" : [ 1 , 2.50, -0, 1e400, "x\"y" ], "b": {}, "a": true } )", R"({"a":true,"b":{}})"},
      {R"([ null, false, [ [ ] ], {"k": "đ\u0001"} ])", R"([null,false,[[]],{"k":"đ\u0001"}])"},
      {R"([1e21, 0.1, -1.5e-7])", R"([1e+21,0.1,-1.5e-7])"},
      {R"({"n": 1e400})", R"({"n":null})"},
  };
  for (const auto& [source, expected] : cases) {
    const auto document = json::Document::parse(U(source));
    ASSERT_TRUE(document.has_value()) << source;
    EXPECT_EQ(S(compact_json(document->root())), expected) << source;
  }
}

TEST(PublishResults, DeeplyNestedErrorsCostNoCallDepth) {
  // Code that called itself once per level would need 100000 nested calls here and could exhaust
  // the stack.
  const std::size_t depth = 100000;
  const auto input = edge::operation_input_from_json(
      uR"({"operation":"publishToHaravan","connection":{"shopDomain":"shop","accessToken":"token","blogId":"1"}})");
  ASSERT_TRUE(input.has_value());
  std::u16string body = u"{\"errors\":" + std::u16string(depth, u'[') + std::u16string(depth, u']') + u"}";
  publish::Reply reply;
  reply.answered = true;
  reply.status = 422;
  reply.status_text = u"Unprocessable Entity";
  reply.body = body;
  // The operation is entered at its "article" stage without start_operation, which works because
  // the stage is passed in by name.
  const auto step = publish::continue_operation(*input, u"article", reply);
  ASSERT_EQ(step.result.message.params.size(), 1u);
  // The parameter holds the nested arrays as compact JSON, which is brackets alone: 100000 opening
  // and 100000 closing ones make 200000 units, with nothing cut off.
  EXPECT_EQ(step.result.message.params[0].value.size(), 2 * depth);
}

}  // namespace
