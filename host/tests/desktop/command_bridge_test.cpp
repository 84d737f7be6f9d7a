// The command bridge as the page sees it: the flag, invoke, the command table
// and its argument checks, and the per-load key.
#include <gtest/gtest.h>

#include "desktop_program.hpp"

namespace quillora::desktop {
namespace {

// Calls the bridge; answers {resolved: value} or {rejected: the reason's text}.
// A refusal's message is that same text, its code stays beside it.
json invoke(DesktopProgram& program, const std::string& name, const json& args, std::string* code = nullptr) {
  json answer = program.run(R"(
    return window.__QUILLORA_HOST__.invoke(arguments[0], arguments[1]).then(
        (value) => ({resolved: value ?? null}),
        (reason) => ({rejected: String(reason), message: reason?.message ?? null, code: reason?.code ?? null}));)",
                            {name, args});
  if (answer.contains("rejected")) {
    // An ordinary Error turns into "Error: text" under String(), so this holds the bridge's reason
    // to a string form that is its bare message. A reason without a message arrives as null and
    // fails here.
    EXPECT_EQ(answer["message"], answer["rejected"]);
    // A missing or non-string code becomes "", which then fails the caller's check of the prefix.
    if (code) *code = answer["code"].is_string() ? answer["code"].get<std::string>() : "";
    // Message and code are taken out so that callers can compare the answer with {"rejected":
    // text} alone.
    answer.erase("message");
    answer.erase("code");
  }
  return answer;
}

using CommandBridge = DesktopTest;

TEST_F(CommandBridge, SetsItsFlagBeforeThePageRunsAndKeepsIt) {
  // The script tries to overwrite both globals and then reads them back. Had the second write
  // taken effect, reading invoke from null would throw instead of giving "function".
  const json flags = program->run(R"(
    window.__QUILLORA_IN_HOST__ = false;
    window.__QUILLORA_HOST__ = null;
    return [window.__QUILLORA_IN_HOST__, typeof window.__QUILLORA_HOST__.invoke];)");
  EXPECT_EQ(flags, json({true, "function"}));
}

// All the calls go to one page in turn, so a refused call must also leave the bridge fit for the
// next one.
TEST_F(CommandBridge, RejectsNamesOutsideTheTableAndBadArguments) {
  // Longer than the 64 characters a refusal quotes: of these 100 letters the expected message
  // shows the first 64 and an ellipsis.
  const std::string long_name(100, 'a');
  const struct {
    std::string name;
    // A null body counts as present: {"action": 7, "body": null} is refused for its action, and
    // with the action "chat" and a sessionToken of 7 the refusal names the token. Only leaving
    // body out gives the "missing" message.
    json args;
    // Compared as a whole, so a change of wording in the host's refusals has to be made here too.
    std::string message;
  } cases[] = {
      {"set_interface_language",
       {{"language", "fr"}},
       "Tham số \"language\" của lệnh set_interface_language phải là \"vi\" hoặc \"en\"."},
      {"x", json::object(), "Lệnh \"x\" không có trong bảng lệnh của ứng dụng."},
      {"READ_SECRET_VAULT", json::object(), "Lệnh \"READ_SECRET_VAULT\" không có trong bảng lệnh của ứng dụng."},
      {"read_secret_vault ", json::object(), "Lệnh \"read_secret_vault \" không có trong bảng lệnh của ứng dụng."},
      {"\"); window.__injected = true; (\"", json::object(),
       "Lệnh \"\"); window.__injected = true; (\"\" không có trong bảng lệnh của ứng dụng."},
      {long_name, json::object(), "Lệnh \"" + long_name.substr(0, 64) + "…\" không có trong bảng lệnh của ứng dụng."},
      {"read_secret_vault", 5, "Tham số của lệnh read_secret_vault phải là một đối tượng JSON."},
      {"write_secret_vault", {{"expectedRevision", 0}}, "Lệnh write_secret_vault thiếu tham số \"data\"."},
      {"write_secret_vault", {{"data", json::object()}}, "Lệnh write_secret_vault thiếu tham số \"expectedRevision\"."},
      {"write_secret_vault",
       {{"data", json::array()}, {"expectedRevision", 0}},
       "Tham số \"data\" của lệnh write_secret_vault phải là một đối tượng JSON."},
      {"write_secret_vault",
       {{"data", json::object()}, {"expectedRevision", -1}},
       "Tham số \"expectedRevision\" của lệnh write_secret_vault phải là một số nguyên không âm 64 bit."},
      {"write_secret_vault",
       {{"data", json::object()}, {"expectedRevision", 1.5}},
       "Tham số \"expectedRevision\" của lệnh write_secret_vault phải là một số nguyên không âm 64 bit."},
      {"request_talvera_relay", {{"body", nullptr}}, "Lệnh request_talvera_relay thiếu tham số \"action\"."},
      {"request_talvera_relay", {{"action", "chat"}}, "Lệnh request_talvera_relay thiếu tham số \"body\"."},
      {"request_talvera_relay",
       {{"action", 7}, {"body", nullptr}},
       "Tham số \"action\" của lệnh request_talvera_relay phải là một chuỗi."},
      {"request_talvera_relay",
       {{"action", "chat"}, {"body", nullptr}, {"sessionToken", 7}},
       "Tham số \"sessionToken\" của lệnh request_talvera_relay phải là một chuỗi hoặc null."},
  };
  for (const auto& call : cases) {
    SCOPED_TRACE(call.name + " " + call.args.dump());
    std::string code;
    EXPECT_EQ(invoke(*program, call.name, call.args, &code), json({{"rejected", call.message}}));
    // The texts are for people and the code is for the page's logic, so only the code's common
    // prefix is required here.
    EXPECT_TRUE(code.starts_with("bridge.")) << code;
  }
  // Asked after the loop and in the same document, since a reload would clear the mark: the name
  // that holds script text was quoted back and not run.
  EXPECT_EQ(program->run("return window.__injected === undefined;"), true);
}

TEST_F(CommandBridge, HandsATableCommandWithGoodArgumentsToTheProgram) {
  // Whatever the command answers, it is the command's answer, not the table's refusal.
  const json answer = invoke(*program, "read_secret_vault", json::object());
  if (answer.contains("rejected")) {
    // Stops the test before get<std::string>(), which throws on a value that is not a string.
    ASSERT_TRUE(answer["rejected"].is_string()) << answer.dump();
    EXPECT_EQ(answer["rejected"].get<std::string>().find("không có trong bảng lệnh"), std::string::npos);
    EXPECT_EQ(answer["rejected"].get<std::string>().find("tham số"), std::string::npos);
  } else {
    EXPECT_TRUE(answer["resolved"].is_object()) << answer.dump();
  }
}

// The host's channel lives in a script world of its own; the page's world
// only hands calls over. A forged request gets exactly one reply, a refusal:
// under no number (null) and at once when it has no usable one, so it cannot
// hang its sender nor settle the page's own call.
TEST_F(CommandBridge, LeavesThePageWorldWithoutTheHostsChannel) {
  // The optional chaining gives "undefined" whether the handler, the handler list or window.webkit
  // itself is absent.
  EXPECT_EQ(program->run("return typeof window.webkit?.messageHandlers?.quillora;"), "undefined");
  // dispatchEvent runs its listeners before it returns, so `dispatching` is still true only for a
  // reply sent during the dispatch itself. The 50 ms pause then gathers late or repeated replies
  // before the listener goes. Requests are forged one after another, so that each list of replies
  // belongs to one request, and the closing invoke('x') shows that a genuine call still gets its
  // own answer.
  const json forged = program->run(R"(
    const settle = () => new Promise((resolve) => setTimeout(resolve, 50));
    const forge = async (detail) => {
      const replies = [];
      let dispatching = true;
      const listener = (event) => {
        const [call, text] = JSON.parse(event.detail);
        replies.push([call, JSON.parse(text).message?.code ?? 'ok', dispatching]);
      };
      document.addEventListener('quillora-bridge-reply', listener);
      document.dispatchEvent(new CustomEvent('quillora-bridge-request', {detail}));
      dispatching = false;
      await settle();
      document.removeEventListener('quillora-bridge-reply', listener);
      return replies;
    };
    const details = ['not json', '{"kind":"eval","call":1}', '{"kind":"sync"}', '{"kind":"sync","call":1.5}',
                     '{"kind":"invoke","call":2,"name":{"toString":1}}'];
    return (async () => {
      const replies = [];
      for (const detail of details) replies.push(await forge(detail));
      const reason = await window.__QUILLORA_HOST__.invoke('x').catch(String);
      return [replies, reason];
    })();)");
  // One reply as the script records it: call number, code, and whether it came during the
  // dispatch.
  const json refused_at_once = {{nullptr, "bridge.badMessage", true}};
  // The expected lists follow the order of `details`. The unknown kind has the usable number 1 and
  // is refused under it, while 1.5 is no usable number and gets null. The invoke with an object
  // for a name is refused under 2, but only after the dispatch has returned, hence its false.
  EXPECT_EQ(forged, json({json::array({refused_at_once,
                                       {{1, "bridge.badMessage", true}},
                                       refused_at_once,
                                       refused_at_once,
                                       {{2, "bridge.badMessage", false}}}),
                          "Lệnh \"x\" không có trong bảng lệnh của ứng dụng."}));
}

TEST_F(CommandBridge, WorksAgainAfterAReloadWithANewKey) {
  program->run("window.__beforeReload = true; location.reload(); return true;");
  // The mark lives on the old window object, so its absence proves that the new document is there.
  // Without this step wait_for_page() could succeed on the page that is about to go.
  ASSERT_TRUE(program->wait_until("window.__beforeReload === undefined"));
  ASSERT_TRUE(program->wait_for_page());
  // An unknown name is enough here: its refusal shows that a call and its reply get through again
  // after the reload.
  EXPECT_EQ(invoke(*program, "x", json::object()),
            json({{"rejected", "Lệnh \"x\" không có trong bảng lệnh của ứng dụng."}}));
}

}  // namespace
}  // namespace quillora::desktop
