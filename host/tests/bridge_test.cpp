/*
 * Tests the two stages a page message passes through: parse_call, which turns raw text into a
 * typed call or a refusal, and the dispatcher, which checks name and arguments before a handler
 * runs. Parsing is tested with good, malformed, oversized and deeply nested text, all against one
 * key made at start-up. Dispatching runs from a table whose rows give a command, its arguments and
 * the expected error, if there is one. The reply builders are checked for exact JSON and escaping,
 * since other tests compare against their output.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/command_table.hpp"
#include "bridge/protocol.hpp"

using namespace quillora::host;
using nlohmann::json;

namespace {

const std::string kKey = make_load_key();

// Adds the valid key, so a refusal of such a message must come from something other than the key.
std::string message(json fields) {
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
  auto invoke = parse_call(message({{"kind", "invoke"}, {"name", "read_secret_vault"}, {"args", {{"a", 1}}}}), kKey);
  ASSERT_TRUE(std::holds_alternative<BridgeCall>(invoke));
  EXPECT_EQ(std::get<BridgeCall>(invoke).kind, CallKind::Invoke);
  EXPECT_EQ(std::get<BridgeCall>(invoke).name, "read_secret_vault");
  EXPECT_EQ(std::get<BridgeCall>(invoke).args, json({{"a", 1}}));

  auto no_args = parse_call(message({{"kind", "invoke"}, {"name", "x"}}), kKey);
  // Missing arguments become an empty object, not null, so the result has the same shape as a call
  // with arguments.
  EXPECT_EQ(std::get<BridgeCall>(no_args).args, json::object());

  for (const auto& [kind, expected] :
       {std::pair{"sync", CallKind::Sync}, std::pair{"listen_close", CallKind::ListenClose},
        std::pair{"unlisten_close", CallKind::UnlistenClose}, std::pair{"destroy_window", CallKind::DestroyWindow}}) {
    // These kinds need nothing beyond the kind and the key.
    auto call = parse_call(message({{"kind", kind}}), kKey);
    ASSERT_TRUE(std::holds_alternative<BridgeCall>(call)) << kind;
    EXPECT_EQ(std::get<BridgeCall>(call).kind, expected);
  }
}

TEST(ParseCall, RefusesMessagesWithoutTheLoadKey) {
  const std::string refused = "Trang này không được phép gọi lệnh của ứng dụng.";
  const json call = {{"kind", "invoke"}, {"name", "read_secret_vault"}};
  json wrong = call;
  wrong["key"] = make_load_key();
  json shorter = call;
  // One character short, so the lengths differ; the wrong key above has the right length but other
  // content.
  shorter["key"] = kKey.substr(1);
  // A key that is not a string must give the ordinary refusal, not a type error thrown by the JSON
  // library.
  json number = call;
  number["key"] = 5;
  // The first text has no key at all. All four get the same message, so the answer does not tell
  // which check failed.
  for (const auto& text : {call.dump(), wrong.dump(), shorter.dump(), number.dump()}) {
    auto parsed = parse_call(text, kKey);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
    EXPECT_EQ(std::get<std::string>(parsed), refused);
  }
  // No key at all on the host side (never handed out) accepts nothing.
  json empty = call;
  empty["key"] = "";
  EXPECT_TRUE(std::holds_alternative<std::string>(parse_call(empty.dump(), "")));
}

TEST(ParseCall, RefusesMalformedMessages) {
  const std::string bad = "Yêu cầu gửi tới ứng dụng không hợp lệ.";
  // The first three texts carry no key, yet they get the malformed message: input that is not a
  // JSON object is refused as such before the key matters. The others have a valid key but an
  // unknown kind, a kind that is not a string, or an invoke whose name is missing or not a string.
  for (const auto& text :
       {std::string("not json"), std::string("[1,2]"), std::string("\"text\""), message({{"kind", "explode"}}),
        message({{"kind", 3}}), message({{"kind", "invoke"}}), message({{"kind", "invoke"}, {"name", 7}})}) {
    auto parsed = parse_call(text, kKey);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
    EXPECT_EQ(std::get<std::string>(parsed), bad) << text;
  }
}

TEST(ParseCall, ReadsTheCallNumberAndCancel) {
  auto numbered = parse_call(message({{"kind", "invoke"}, {"name", "x"}, {"call", 7}}), kKey);
  EXPECT_EQ(std::get<BridgeCall>(numbered).call, 7u);
  // An unusable call number is dropped and the message is still accepted; std::get would throw
  // here if parse_call had returned a refusal.
  EXPECT_EQ(std::get<BridgeCall>(parse_call(message({{"kind", "sync"}, {"call", -1}}), kKey)).call, std::nullopt);
  auto cancel = parse_call(message({{"kind", "cancel"}, {"call", 8}, {"target", 7}}), kKey);
  ASSERT_TRUE(std::holds_alternative<BridgeCall>(cancel));
  EXPECT_EQ(std::get<BridgeCall>(cancel).kind, CallKind::Cancel);
  EXPECT_EQ(std::get<BridgeCall>(cancel).target, 7u);
  // Unlike a bad call number, a missing target makes the message invalid, since there is nothing
  // to cancel.
  EXPECT_TRUE(std::holds_alternative<std::string>(parse_call(message({{"kind", "cancel"}}), kKey)));
}

// Checked on the raw text, before anything is parsed.
TEST(ParseCall, RefusesOversizedTextAndForeignBytes) {
  const std::string bad = "Yêu cầu gửi tới ứng dụng không hợp lệ.";
  // Builds a valid message of exactly `size` bytes, so the two size rows differ only in length.
  // `size` must be at least the unpadded length, or the unsigned subtraction below wraps round.
  const auto padded = [](std::size_t size) {
    std::string text = message({{"kind", "invoke"}, {"name", "x"}, {"args", {{"p", ""}}}});
    // The five characters "p":" come before the insertion point, so the filler lands between the
    // quotes of the empty value and the JSON stays valid.
    text.insert(text.find(R"("p":"")") + 5, size - text.size(), 'a');
    return text;
  };
  // The NUL bytes are added as one-character strings, because a string built from a literal would
  // end at the first NUL.
  const struct {
    const char* label;
    std::string text;
    bool accepted;
  } cases[] = {
      {"exactly 1 MiB", padded(1'048'576), true},
      {"one byte more", padded(1'048'577), false},
      {"a NUL after the text", message({{"kind", "sync"}}) + std::string(1, '\0') + "junk", false},
      {"a NUL inside a string", R"({"kind":"sync","n":"a)" + std::string(1, '\0') + R"(b","key":")" + kKey + "\"}",
       false},
      {"a byte order mark first", "\xEF\xBB\xBF" + message({{"kind", "sync"}}), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.label);
    // Guards the table itself: only the "one byte more" row may exceed 1,048,576 bytes, so the
    // other refusals cannot be caused by size.
    ASSERT_EQ(test.text.size() > 1'048'576, std::string(test.label) == "one byte more");
    const auto parsed = parse_call(test.text, kKey);
    if (test.accepted) {
      EXPECT_TRUE(std::holds_alternative<BridgeCall>(parsed));
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
      EXPECT_EQ(std::get<std::string>(parsed), bad);
    }
  }
}

TEST(Replies, AreJsonAndKeepScriptInert) {
  EXPECT_EQ(success_reply({{"revision", 1}}), R"({"ok":true,"value":{"revision":1}})");
  const auto reply = failure_reply("</script><script>alert(\"x\")</script>");
  // Parsing gives back the original text, so the escaping changes only how the reply is written,
  // not what it says.
  EXPECT_EQ(json::parse(reply)["error"], "</script><script>alert(\"x\")</script>");
  EXPECT_EQ(reply.find("alert(\"x\")"), std::string::npos);  // the quotes are escaped
  // Invalid UTF-8 never throws.
  EXPECT_EQ(json::parse(failure_reply("\xff"))["error"], "\xEF\xBF\xBD");
}

struct DispatchCase {
  // Becomes part of the generated test name, so it must be unique in the table and contain only
  // letters and digits.
  const char* label;
  const char* name;
  json args;
  const char* error;  // nullptr: reaches the handler
};

// GoogleTest finds this overload by argument type and uses it to describe a failing row, instead
// of dumping the bytes of the struct.
void PrintTo(const DispatchCase& test_case, std::ostream* out) {
  *out << test_case.name << " " << test_case.args.dump();
}

class Dispatch : public testing::TestWithParam<DispatchCase> {};

// Gives each command in the table the same counting handler, then dispatches one row. A row with
// an error must leave the count at 0, and one without must raise it to exactly 1.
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
  // Counted separately from the text, because a second reply would otherwise just overwrite the
  // first unnoticed.
  int replies = 0;
  dispatcher.dispatch({"main", "quillora://localhost/index.html"}, test.name, test.args, [&](std::string text) {
    ++replies;
    answer = std::move(text);
  });
  EXPECT_EQ(replies, 1);
  if (test.error) {
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(answer, failure_reply(test.error));
  } else {
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(answer, success_reply("done"));
  }
}

// The rows mark the edges of the argument check. An extra argument is tolerated, while names are
// case-sensitive and an overlong unknown name is quoted shortened with an ellipsis. A revision may
// be 0 or 18446744073709551615, the largest 64-bit value, but not -1, 1.5 or "1". The relay's
// `body` must be present yet may be null or of another type, and `sessionToken` may be left out or
// null but not a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    testing::Values(
        DispatchCase{"read", "read_secret_vault", json::object(), nullptr},
        DispatchCase{"readExtra", "read_secret_vault", {{"extra", true}}, nullptr},
        DispatchCase{"unknown", "delete_everything", json::object(),
                     "Lệnh \"delete_everything\" không có trong bảng lệnh của ứng dụng."},
        DispatchCase{"caseMatters", "Read_Secret_Vault", json::object(),
                     "Lệnh \"Read_Secret_Vault\" không có trong bảng lệnh của ứng dụng."},
        DispatchCase{"longName", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                     json::object(),
                     "Lệnh \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…\" không có trong bảng "
                     "lệnh của ứng dụng."},
        DispatchCase{"argsNotObject", "read_secret_vault", json::array(),
                     "Tham số của lệnh read_secret_vault phải là một đối tượng JSON."},
        DispatchCase{"write", "write_secret_vault", {{"data", json::object()}, {"expectedRevision", 0}}, nullptr},
        DispatchCase{"writeMaxRevision",
                     "write_secret_vault",
                     {{"data", json::object()}, {"expectedRevision", 18446744073709551615ull}},
                     nullptr},
        DispatchCase{"writeNoData",
                     "write_secret_vault",
                     {{"expectedRevision", 0}},
                     "Lệnh write_secret_vault thiếu tham số \"data\"."},
        DispatchCase{"writeDataArray",
                     "write_secret_vault",
                     {{"data", json::array()}, {"expectedRevision", 0}},
                     "Tham số \"data\" của lệnh write_secret_vault phải là một đối tượng JSON."},
        DispatchCase{"writeNoRevision",
                     "write_secret_vault",
                     {{"data", json::object()}},
                     "Lệnh write_secret_vault thiếu tham số \"expectedRevision\"."},
        DispatchCase{"writeNegative",
                     "write_secret_vault",
                     {{"data", json::object()}, {"expectedRevision", -1}},
                     "Tham số \"expectedRevision\" của lệnh write_secret_vault phải là một số nguyên không âm 64 bit."},
        DispatchCase{"writeFraction",
                     "write_secret_vault",
                     {{"data", json::object()}, {"expectedRevision", 1.5}},
                     "Tham số \"expectedRevision\" của lệnh write_secret_vault phải là một số nguyên không âm 64 bit."},
        DispatchCase{"writeString",
                     "write_secret_vault",
                     {{"data", json::object()}, {"expectedRevision", "1"}},
                     "Tham số \"expectedRevision\" của lệnh write_secret_vault phải là một số nguyên không âm 64 bit."},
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
                     "Lệnh request_talvera_relay thiếu tham số \"body\"."},
        DispatchCase{"relayActionNumber",
                     "request_talvera_relay",
                     {{"action", 1}, {"body", nullptr}},
                     "Tham số \"action\" của lệnh request_talvera_relay phải là một chuỗi."},
        DispatchCase{"relayTokenNumber",
                     "request_talvera_relay",
                     {{"action", "chat"}, {"body", nullptr}, {"sessionToken", 5}},
                     "Tham số \"sessionToken\" của lệnh request_talvera_relay phải là một chuỗi hoặc null."}),
    [](const testing::TestParamInfo<DispatchCase>& param_info) { return std::string(param_info.param.label); });

// A command that is in the table but has no handler must still be answered, or the page would wait
// for a reply that never comes.
TEST(Dispatch, CommandWithoutHandlerSaysSo) {
  CommandDispatcher dispatcher;
  std::string answer;
  dispatcher.dispatch({"main", ""}, "read_secret_vault", json::object(), [&](std::string text) { answer = text; });
  EXPECT_EQ(answer, failure_reply("Lệnh read_secret_vault chưa có trong phiên bản này."));
}

TEST(Dispatch, OnlyTableCommandsTakeHandlers) {
  CommandDispatcher dispatcher;
  // A name outside the table is refused at registration, so a misspelt command fails at start-up
  // and not at its first call.
  EXPECT_THROW(dispatcher.set_handler("eval", [](const Caller&, const json&, Reply) {}), std::logic_error);
}

}  // namespace

TEST(ParseCall, RefusesDeeplyNestedArgumentsWithoutRecursingIntoThem) {
  // Joined as text, because dumping a JSON value nested 100,000 levels deep would itself recurse
  // that far. The brackets are balanced, so depth is the only reason to refuse the message.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto call =
      R"({"key":")" + kKey + R"(","kind":"invoke","name":"write_secret_vault","args":{"data":)" + deep + "}}";
  auto parsed = parse_call(call, kKey);
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_EQ(std::get<std::string>(parsed), "Yêu cầu gửi tới ứng dụng không hợp lệ.");
  // Brackets inside strings do not count, and ordinary nesting passes.
  const auto text = R"({"key":")" + kKey + R"(","kind":"invoke","name":"x","args":{"a":")" + std::string(1000, '[') +
                    R"(","b":[[[{"c":1}]]]}})";
  EXPECT_TRUE(std::holds_alternative<BridgeCall>(parse_call(text, kKey)));
}
