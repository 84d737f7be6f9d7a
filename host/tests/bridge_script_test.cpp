// The two injected scripts of the bridge, run by Node on one document stand-in
// (WebKit's two script worlds share the DOM, not their globals) with a fake
// host that echoes each message it gets: what the page's world sends, the
// bridge world forwards or answers, and how the replies come back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/bridge_session.hpp"

using namespace quillora::host;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// Node runs the scripts and `body` (an async function body with `document`,
// `window` and `forge(detail)` in scope); its result is printed as JSON.
json run_in_node(const std::string& body) {
  const std::string harness = R"js(
const document = new EventTarget();
const posted = [];
const window = {
  webkit: {messageHandlers: {quillora: {postMessage(text) {
    posted.push(JSON.parse(text));
    return Promise.resolve(JSON.stringify({ok: true, value: 'echo'}));
  }}}},
};
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
// Dispatches a request event as a forger would; answers the replies it got,
// each with whether it came before dispatchEvent returned.
async function forge(detail) {
  const replies = [];
  let dispatching = true;
  const listener = (event) => {
    const [call, text] = JSON.parse(event.detail);
    const reply = JSON.parse(text);
    replies.push({call, code: reply.ok ? 'ok' : reply.message.code, synchronous: dispatching});
  };
  document.addEventListener('quillora-bridge-reply', listener);
  document.dispatchEvent(new CustomEvent('quillora-bridge-request', {detail}));
  dispatching = false;
  await settle();
  document.removeEventListener('quillora-bridge-reply', listener);
  return replies;
}
new Function('window', 'document', BRIDGE)(window, document);
new Function('window', 'document', PAGE)(window, document);
(async () => { BODY })().then(
  (result) => console.log(JSON.stringify(result)),
  (error) => console.log(JSON.stringify({failed: String(error)})));
)js";
  std::string source = harness;
  const auto put = [&source](const std::string& placeholder, const std::string& text) {
    source.replace(source.find(placeholder), placeholder.size(), text);
  };
  put("BRIDGE", json(bridge_script(std::string(64, 'a'))).dump());
  put("PAGE", json(std::string(page_script())).dump());
  put("BODY", body);

  const fs::path file = fs::temp_directory_path() / ("quillora-bridge-" + std::to_string(getpid()) + ".js");
  std::ofstream(file) << source;
  std::string output;
  if (FILE* node = popen(("node " + file.string() + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    while (const auto count = std::fread(buffer, 1, sizeof buffer, node)) output.append(buffer, count);
    pclose(node);
  }
  fs::remove(file);
  const auto parsed = json::parse(output, nullptr, false);
  if (parsed.is_discarded()) return {{"failed", output}};
  return parsed;
}

// Every request gets exactly one reply. One the host can read goes to it and
// its reply comes back later under the request's number; one without a
// usable number is refused under none (null) at once, inside the sender's
// dispatchEvent, the one moment only its sender is listening for it.
TEST(BridgeScript, AnswersEveryRequestExactlyOnce) {
  const json kAtOnce = {{{"call", nullptr}, {"code", "bridge.badMessage"}, {"synchronous", true}}};
  const struct {
    const char* label;
    const char* detail;  // a JavaScript expression
    json replies;
    json posted;  // what reached the host, or null for nothing
  } cases[] = {
      {"a sync call",
       R"('{"kind":"sync","call":5}')",
       {{{"call", 5}, {"code", "ok"}, {"synchronous", false}}},
       {{"kind", "sync"}, {"call", 5}}},
      {"text that does not parse", "'not json'", kAtOnce, nullptr},
      {"an object instead of text", "({kind: 'sync', call: 6})", kAtOnce, nullptr},
      {"no call number", R"('{"kind":"sync"}')", kAtOnce, nullptr},
      {"a fractional call number", R"('{"kind":"sync","call":1.5}')", kAtOnce, nullptr},
      {"JSON null", "'null'", kAtOnce, nullptr},
      {"an unknown kind",
       R"('{"kind":"eval","call":7}')",
       {{{"call", 7}, {"code", "bridge.badMessage"}, {"synchronous", true}}},
       nullptr},
      // No string can be made of it; the host refuses a name that is no string.
      {"a name that is no string",
       R"('{"kind":"invoke","call":8,"name":{"toString":1},"args":{}}')",
       {{{"call", 8}, {"code", "ok"}, {"synchronous", false}}},
       {{"kind", "invoke"}, {"call", 8}, {"name", {{"toString", 1}}}, {"args", json::object()}}},
  };
  for (const auto& request : cases) {
    SCOPED_TRACE(request.label);
    const json seen = run_in_node("const replies = await forge(" + std::string(request.detail) +
                                  "); return {replies, posted: posted.map(({key, ...rest}) => rest)};");
    ASSERT_FALSE(seen.contains("failed")) << seen.dump();
    EXPECT_EQ(seen["replies"], request.replies);
    EXPECT_EQ(seen["posted"], request.posted.is_null() ? json::array() : json::array({request.posted}));
  }
}

// The page's own calls: a reply under no number settles none of them, and
// arguments that cannot be written as JSON reject the call instead of
// throwing out of invoke.
TEST(BridgeScript, SettlesThePagesCallsOnlyWithTheirOwnReplies) {
  const json seen = run_in_node(R"js(
    const host = window.__QUILLORA_HOST__;
    const call = host.invoke('x', {n: 1});
    await forge('not json');
    const value = await call;
    let thrown = null;
    let rejected = null;
    try {
      await host.invoke('x', {n: 1n}).catch((reason) => { rejected = String(reason); });
    } catch (error) {
      thrown = String(error);
    }
    return {value, thrown, rejected: rejected !== null, posted: posted.length};)js");
  EXPECT_EQ(seen, json({{"value", "echo"}, {"thrown", nullptr}, {"rejected", true}, {"posted", 1}})) << seen.dump();
}

}  // namespace
