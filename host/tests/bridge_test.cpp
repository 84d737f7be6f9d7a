#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/command_table.hpp"
#include "bridge/protocol.hpp"
#include "refusal.hpp"

using namespace quillora::host;
using namespace quillora::host::testing_support;
using nlohmann::json;

namespace {

const std::string kKey = make_load_key();

// The parser's refusal, as the page reads it.
Refusal parse_refusal(const std::variant<BridgeCall, Message>& parsed) {
  const auto* refused = std::get_if<Message>(&parsed);
  return refused ? refusal_of(failure_reply(*refused)) : Refusal{};
}

const Refusal kBadMessage{"Yêu cầu gửi tới ứng dụng không hợp lệ.", "bridge.badMessage"};

std::string keyed(json fields) {
  fields["key"] = kKey;
  return fields.dump();
}

TEST(LoadKey, IsFreshHexEveryTime) {
  const auto other = make_load_key();
  // 64 lowercase hex digits encode 32 bytes. The next check finds no character outside that
  // alphabet.
  EXPECT_EQ(kKey.size(), 64u);
  EXPECT_EQ(kKey.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(kKey, other);
}

TEST(ParseCall, ReadsEachKind) {
  auto invoke = parse_call(keyed({{"kind", "invoke"}, {"name", "read_secret_vault"}, {"args", {{"a", 1}}}}), kKey);
  ASSERT_TRUE(std::holds_alternative<BridgeCall>(invoke));
  EXPECT_EQ(std::get<BridgeCall>(invoke).kind, CallKind::Invoke);
  EXPECT_EQ(std::get<BridgeCall>(invoke).name, "read_secret_vault");
  EXPECT_EQ(std::get<BridgeCall>(invoke).args, json({{"a", 1}}));

  auto no_args = parse_call(keyed({{"kind", "invoke"}, {"name", "x"}}), kKey);
  EXPECT_EQ(std::get<BridgeCall>(no_args).args, json::object());

  for (const auto& [kind, expected] :
       {std::pair{"sync", CallKind::Sync}, std::pair{"listen_close", CallKind::ListenClose},
        std::pair{"unlisten_close", CallKind::UnlistenClose}, std::pair{"destroy_window", CallKind::DestroyWindow}}) {
    auto call = parse_call(keyed({{"kind", kind}}), kKey);
    ASSERT_TRUE(std::holds_alternative<BridgeCall>(call)) << kind;
    EXPECT_EQ(std::get<BridgeCall>(call).kind, expected);
  }
}

TEST(ParseCall, RefusesMessagesWithoutTheLoadKey) {
  const Refusal refused{"Trang này không được phép gọi lệnh của ứng dụng.", "bridge.badKey"};
  const json call = {{"kind", "invoke"}, {"name", "read_secret_vault"}};
  json wrong = call;
  wrong["key"] = make_load_key();
  json shorter = call;
  shorter["key"] = kKey.substr(1);
  json number = call;
  number["key"] = 5;
  for (const auto& text : {call.dump(), wrong.dump(), shorter.dump(), number.dump()}) {
    EXPECT_EQ(parse_refusal(parse_call(text, kKey)), refused) << text;
  }
  // No key at all on the host side (never handed out) accepts nothing.
  json empty = call;
  empty["key"] = "";
  EXPECT_EQ(parse_refusal(parse_call(empty.dump(), "")), refused);
}

TEST(ParseCall, RefusesMalformedMessages) {
  for (const auto& text :
       {std::string("not json"), std::string("[1,2]"), std::string("\"text\""), keyed({{"kind", "explode"}}),
        keyed({{"kind", 3}}), keyed({{"kind", "invoke"}}), keyed({{"kind", "invoke"}, {"name", 7}})}) {
    EXPECT_EQ(parse_refusal(parse_call(text, kKey)), kBadMessage) << text;
  }
}

TEST(ParseCall, ReadsTheCallNumberAndCancel) {
  auto numbered = parse_call(keyed({{"kind", "invoke"}, {"name", "x"}, {"call", 7}}), kKey);
  EXPECT_EQ(std::get<BridgeCall>(numbered).call, 7u);
  EXPECT_EQ(std::get<BridgeCall>(parse_call(keyed({{"kind", "sync"}, {"call", -1}}), kKey)).call, std::nullopt);
  auto cancel = parse_call(keyed({{"kind", "cancel"}, {"call", 8}, {"target", 7}}), kKey);
  ASSERT_TRUE(std::holds_alternative<BridgeCall>(cancel));
  EXPECT_EQ(std::get<BridgeCall>(cancel).kind, CallKind::Cancel);
  EXPECT_EQ(std::get<BridgeCall>(cancel).target, 7u);
  EXPECT_EQ(parse_refusal(parse_call(keyed({{"kind", "cancel"}}), kKey)), kBadMessage);
}

// Checked on the raw text, before anything is parsed.
TEST(ParseCall, RefusesOversizedTextAndForeignBytes) {
  const auto padded = [](std::size_t size) {
    std::string text = keyed({{"kind", "invoke"}, {"name", "x"}, {"args", {{"p", ""}}}});
    text.insert(text.find(R"("p":"")") + 5, size - text.size(), 'a');
    return text;
  };
  const struct {
    const char* label;
    std::string text;
    bool accepted;
  } cases[] = {
      {"exactly 1 MiB", padded(1'048'576), true},
      {"one byte more", padded(1'048'577), false},
      {"a NUL after the text", keyed({{"kind", "sync"}}) + std::string(1, '\0') + "junk", false},
      {"a NUL inside a string", R"({"kind":"sync","n":"a)" + std::string(1, '\0') + R"(b","key":")" + kKey + "\"}",
       false},
      {"a byte order mark first", "\xEF\xBB\xBF" + keyed({{"kind", "sync"}}), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.label);
    ASSERT_EQ(test.text.size() > 1'048'576, std::string(test.label) == "one byte more");
    const auto parsed = parse_call(test.text, kKey);
    if (test.accepted) {
      EXPECT_TRUE(std::holds_alternative<BridgeCall>(parsed));
    } else {
      EXPECT_EQ(parse_refusal(parsed), kBadMessage);
    }
  }
}

TEST(Replies, AreJsonAndKeepScriptInert) {
  EXPECT_EQ(success_reply({{"revision", 1}}), R"({"ok":true,"value":{"revision":1}})");
  // A parameter the page chose (a command's name) reaches the sentence and the params.
  const auto reply = failure_reply(message(codes::bridge::kUnknownCommand, {{"command", "</script>\"x\""}}));
  EXPECT_EQ(refusal_of(reply), (Refusal{"Lệnh \"</script>\"x\"\" không có trong bảng lệnh của ứng dụng.",
                                        "bridge.unknownCommand",
                                        {{"command", "</script>\"x\""}}}));
  EXPECT_EQ(reply.find("\"x\""), std::string::npos);  // the quotes are escaped
  // Invalid UTF-8 never throws.
  EXPECT_EQ(refusal_of(failure_reply(message(codes::bridge::kUnknownCommand, {{"command", "\xff"}}))).params,
            json({{"command", "\xEF\xBF\xBD"}}));
}

TEST(Replies, CarryTheCodeWithTheVietnameseSentence) {
  // Without parameters the code comes alone, as the page's catalogue reads it.
  EXPECT_EQ(failure_reply(message(codes::vault::kTooLarge)),
            R"({"error":"Cấu hình bảo mật quá lớn.","message":{"code":"vault.tooLarge"},"ok":false})");
}

struct DispatchCase {
  const char* label;
  const char* name;
  json args;
  const char* error;  // nullptr: reaches the handler
  const char* code = "";
  json params = json::object();
};

// GoogleTest finds this overload by argument type and uses it to describe a failing row, instead
// of dumping the bytes of the struct.
void PrintTo(const DispatchCase& test_case, std::ostream* out) {
  *out << test_case.name << " " << test_case.args.dump();
}

class Dispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, ChecksNameAndArgumentsBeforeTheCommandRuns) {
  const auto& test = GetParam();
  CommandDispatcher dispatcher;
  int reached = 0;
  for (const auto& command : command_table()) {
    dispatcher.set_handler(command.name, [&](const Caller& caller, const json&, Reply reply) {
      ++reached;
      EXPECT_EQ(caller.window_label, "main");
      reply(success_reply("done"));
    });
  }
  std::string answer;
  int replies = 0;
  dispatcher.dispatch({"main", "quillora://localhost/index.html"}, test.name, test.args, [&](std::string text) {
    ++replies;
    answer = std::move(text);
  });
  EXPECT_EQ(replies, 1);
  if (test.error) {
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(refusal_of(answer), (Refusal{test.error, test.code, test.params}));
  } else {
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(answer, success_reply("done"));
  }
}

json command(const char* name) { return {{"command", name}}; }
json argument(const char* name, const char* key) { return {{"command", name}, {"argument", key}}; }

constexpr const char* kNotUnsigned =
    "Tham số \"expectedRevision\" của lệnh write_secret_vault phải là một số nguyên không âm 64 bit.";

INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    testing::Values(
        DispatchCase{"read", "read_secret_vault", json::object(), nullptr},
        DispatchCase{"readExtra", "read_secret_vault", {{"extra", true}}, nullptr},
        DispatchCase{"unknown", "delete_everything", json::object(),
                     "Lệnh \"delete_everything\" không có trong bảng lệnh của ứng dụng.", "bridge.unknownCommand",
                     command("delete_everything")},
        DispatchCase{"caseMatters", "Read_Secret_Vault", json::object(),
                     "Lệnh \"Read_Secret_Vault\" không có trong bảng lệnh của ứng dụng.", "bridge.unknownCommand",
                     command("Read_Secret_Vault")},
        DispatchCase{
            "longName", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", json::object(),
            "Lệnh \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…\" không có trong bảng "
            "lệnh của ứng dụng.",
            "bridge.unknownCommand", command("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…")},
        DispatchCase{"argsNotObject", "read_secret_vault", json::array(),
                     "Tham số của lệnh read_secret_vault phải là một đối tượng JSON.", "bridge.argumentsNotObject",
                     command("read_secret_vault")},
        DispatchCase{"write", "write_secret_vault", {{"data", json::object()}, {"expectedRevision", 0}}, nullptr},
        DispatchCase{"writeMaxRevision",
                     "write_secret_vault",
                     {{"data", json::object()}, {"expectedRevision", 18446744073709551615ull}},
                     nullptr},
        DispatchCase{"writeNoData",
                     "write_secret_vault",
                     {{"expectedRevision", 0}},
                     "Lệnh write_secret_vault thiếu tham số \"data\".",
                     "bridge.missingArgument",
                     argument("write_secret_vault", "data")},
        DispatchCase{"writeDataArray",
                     "write_secret_vault",
                     {{"data", json::array()}, {"expectedRevision", 0}},
                     "Tham số \"data\" của lệnh write_secret_vault phải là một đối tượng JSON.",
                     "bridge.argumentNotObject",
                     argument("write_secret_vault", "data")},
        DispatchCase{"writeNoRevision",
                     "write_secret_vault",
                     {{"data", json::object()}},
                     "Lệnh write_secret_vault thiếu tham số \"expectedRevision\".",
                     "bridge.missingArgument",
                     argument("write_secret_vault", "expectedRevision")},
        DispatchCase{"writeNegative",
                     "write_secret_vault",
                     {{"data", json::object()}, {"expectedRevision", -1}},
                     kNotUnsigned,
                     "bridge.argumentNotUnsignedInteger",
                     argument("write_secret_vault", "expectedRevision")},
        DispatchCase{"writeFraction",
                     "write_secret_vault",
                     {{"data", json::object()}, {"expectedRevision", 1.5}},
                     kNotUnsigned,
                     "bridge.argumentNotUnsignedInteger",
                     argument("write_secret_vault", "expectedRevision")},
        DispatchCase{"writeString",
                     "write_secret_vault",
                     {{"data", json::object()}, {"expectedRevision", "1"}},
                     kNotUnsigned,
                     "bridge.argumentNotUnsignedInteger",
                     argument("write_secret_vault", "expectedRevision")},
        DispatchCase{"relay", "request_talvera_relay", {{"action", "chat"}, {"body", nullptr}}, nullptr},
        DispatchCase{
            "relayToken", "request_talvera_relay", {{"action", "chat"}, {"body", 1}, {"sessionToken", "t"}}, nullptr},
        DispatchCase{"relayNullToken",
                     "request_talvera_relay",
                     {{"action", "chat"}, {"body", "x"}, {"sessionToken", nullptr}},
                     nullptr},
        DispatchCase{"relayNoBody",
                     "request_talvera_relay",
                     {{"action", "chat"}},
                     "Lệnh request_talvera_relay thiếu tham số \"body\".",
                     "bridge.missingArgument",
                     argument("request_talvera_relay", "body")},
        DispatchCase{"relayActionNumber",
                     "request_talvera_relay",
                     {{"action", 1}, {"body", nullptr}},
                     "Tham số \"action\" của lệnh request_talvera_relay phải là một chuỗi.",
                     "bridge.argumentNotString",
                     argument("request_talvera_relay", "action")},
        DispatchCase{"relayTokenNumber",
                     "request_talvera_relay",
                     {{"action", "chat"}, {"body", nullptr}, {"sessionToken", 5}},
                     "Tham số \"sessionToken\" của lệnh request_talvera_relay phải là một chuỗi hoặc null.",
                     "bridge.argumentNotOptionalString",
                     argument("request_talvera_relay", "sessionToken")},
        DispatchCase{"languageVietnamese", "set_interface_language", {{"language", "vi"}}, nullptr},
        DispatchCase{"languageEnglish", "set_interface_language", {{"language", "en"}}, nullptr},
        DispatchCase{"languageMissing", "set_interface_language", json::object(),
                     "Lệnh set_interface_language thiếu tham số \"language\".", "bridge.missingArgument",
                     argument("set_interface_language", "language")},
        DispatchCase{"languageOther",
                     "set_interface_language",
                     {{"language", "fr"}},
                     "Tham số \"language\" của lệnh set_interface_language phải là \"vi\" hoặc \"en\".",
                     "bridge.argumentNotLanguage",
                     argument("set_interface_language", "language")},
        DispatchCase{"languageCase",
                     "set_interface_language",
                     {{"language", "EN"}},
                     "Tham số \"language\" của lệnh set_interface_language phải là \"vi\" hoặc \"en\".",
                     "bridge.argumentNotLanguage",
                     argument("set_interface_language", "language")},
        DispatchCase{"languageNotString",
                     "set_interface_language",
                     {{"language", nullptr}},
                     "Tham số \"language\" của lệnh set_interface_language phải là \"vi\" hoặc \"en\".",
                     "bridge.argumentNotLanguage",
                     argument("set_interface_language", "language")},
        DispatchCase{"connectionTest", "allow_connection_test", {{"data", {{"webhook", json::object()}}}}, nullptr},
        DispatchCase{"spellCheckingOff", "set_spell_checking", {{"enabled", false}}, nullptr},
        DispatchCase{"spellCheckingText",
                     "set_spell_checking",
                     {{"enabled", "false"}},
                     "Tham số \"enabled\" của lệnh set_spell_checking phải là true hoặc false.",
                     "bridge.argumentNotBoolean",
                     argument("set_spell_checking", "enabled")},
        DispatchCase{"spellCheckingNumber",
                     "set_spell_checking",
                     {{"enabled", 1}},
                     "Tham số \"enabled\" của lệnh set_spell_checking phải là true hoặc false.",
                     "bridge.argumentNotBoolean",
                     argument("set_spell_checking", "enabled")},
        DispatchCase{"connectionTestDataString",
                     "allow_connection_test",
                     {{"data", "https://blog.example.vn"}},
                     "Tham số \"data\" của lệnh allow_connection_test phải là một đối tượng JSON.",
                     "bridge.argumentNotObject",
                     argument("allow_connection_test", "data")}),
    [](const testing::TestParamInfo<DispatchCase>& param_info) { return std::string(param_info.param.label); });

TEST(Dispatch, CommandWithoutHandlerSaysSo) {
  CommandDispatcher dispatcher;
  std::string answer;
  dispatcher.dispatch({"main", ""}, "read_secret_vault", json::object(), [&](std::string text) { answer = text; });
  EXPECT_EQ(refusal_of(answer), (Refusal{"Lệnh read_secret_vault chưa có trong phiên bản này.",
                                         "bridge.commandNotAvailable", command("read_secret_vault")}));
}

TEST(Dispatch, OnlyTableCommandsTakeHandlers) {
  CommandDispatcher dispatcher;
  // A name outside the table is refused at registration, so a misspelt command fails at start-up
  // and not at its first call.
  EXPECT_THROW(dispatcher.set_handler("eval", [](const Caller&, const json&, Reply) {}), std::logic_error);
}

}  // namespace

TEST(ParseCall, RefusesDeeplyNestedArgumentsWithoutRecursingIntoThem) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto call =
      R"({"key":")" + kKey + R"(","kind":"invoke","name":"write_secret_vault","args":{"data":)" + deep + "}}";
  EXPECT_EQ(parse_refusal(parse_call(call, kKey)), kBadMessage);
  // Brackets inside strings do not count, and ordinary nesting passes.
  const auto text = R"({"key":")" + kKey + R"(","kind":"invoke","name":"x","args":{"a":")" + std::string(1000, '[') +
                    R"(","b":[[[{"c":1}]]]}})";
  EXPECT_TRUE(std::holds_alternative<BridgeCall>(parse_call(text, kKey)));
}
