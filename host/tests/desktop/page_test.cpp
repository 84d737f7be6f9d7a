// The page as the web view shows it: served from the embedded table, under the
// content security policy, and never navigated away from its own origin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "desktop_program.hpp"
#include "loopback_server.hpp"

namespace quillora::desktop {
namespace {

// Network interfaces this process (and so the program) can use.
std::set<std::string> network_interfaces() {
  std::ifstream devices("/proc/net/dev");
  std::set<std::string> names;
  std::string line;
  while (std::getline(devices, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto start = line.find_first_not_of(' ');
    names.insert(line.substr(start, colon - start));
  }
  return names;
}

using EmbeddedPage = DesktopTest;

TEST_F(EmbeddedPage, RendersFromTheTableWithTheNetworkOff) {
  if (const char* loopback = std::getenv("QUILLORA_LOOPBACK_ONLY"); loopback && std::string(loopback) == "1") {
    EXPECT_EQ(network_interfaces(), std::set<std::string>{"lo"});
  }
  // The engine passed its self-check (the fixture waits for that) and the page drew something.
  const json page = program->run(
      "return {address: location.href, title: document.title, language: document.documentElement.lang,"
      " drawn: document.getElementById('root').childElementCount};");
  EXPECT_EQ(page["address"], "quillora://localhost/index.html");
  EXPECT_EQ(page["title"], "Quillora - AI SEO & Multi-Channel Script Writer");
  EXPECT_EQ(page["language"], "vi");
  EXPECT_GT(page["drawn"].get<int>(), 0);
}

TEST_F(EmbeddedPage, ServesEachImageWithItsMediaTypeAndUnknownPathsAs404) {
  struct Case {
    const char* path;
    int status;
    const char* media_type;
    bool image;
  };
  const Case cases[] = {
      {"/assets/avatar.jpg", 200, "image/jpeg", true},
      {"/assets/feather-logo.png", 200, "image/png", true},
      {"/assets/building.jpg", 200, "image/jpeg", true},
      {"/assets/missing.png", 404, "text/plain; charset=utf-8", false},
      {"/index.htm", 404, "text/plain; charset=utf-8", false},
  };
  for (const auto& document : cases) {
    SCOPED_TRACE(document.path);
    const json answer = program->run(R"(return (async (path) => {
      const response = await fetch(path);
      const answer = {status: response.status, type: response.headers.get('content-type'), width: 0};
      if (response.ok) {
        // Drawn as the page would draw it, which the image policy must allow.
        const picture = new Image();
        picture.src = path;
        await picture.decode();
        answer.width = picture.naturalWidth;
      }
      return answer;
    })(...arguments);)",
                                     {document.path});
    EXPECT_EQ(answer["status"], document.status);
    EXPECT_EQ(answer["type"], document.media_type);
    if (document.image) {
      EXPECT_GT(answer["width"].get<int>(), 0);
    }
  }
}

// Runs `action` (the body of an async function of `arguments`) while collecting
// the policy's violation reports. A request to a sentinel origin, blocked as
// well, comes last: once its report arrives every earlier report has arrived,
// so "no report" is seen without waiting for a timeout. Without a policy even
// the sentinel goes unreported, and "complete" is false.
json with_violations(DesktopProgram& program, const std::string& action, const json& arguments) {
  return program.run(R"(
    const sentinel = 'http://127.0.0.3:9/sentinel';
    const isSentinel = (report) => report.blocked.includes('127.0.0.3');
    const reports = [];
    const collect = (event) => reports.push({directive: event.effectiveDirective, blocked: event.blockedURI});
    document.addEventListener('securitypolicyviolation', collect);
    const action = async function () {)" +
                         action + R"(};
    return action.apply(null, arguments).catch((error) => 'threw ' + error.name).then(async (outcome) => {
      fetch(sentinel).catch(() => {});
      const deadline = Date.now() + 10000;
      while (!reports.some(isSentinel) && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      document.removeEventListener('securitypolicyviolation', collect);
      return {outcome, complete: reports.some(isSentinel), reports: reports.filter((report) => !isSentinel(report))};
    });)",
                     arguments);
}

class ContentPolicy : public DesktopTest {
 protected:
  // 127.0.0.2 is loopback too, but neither "localhost" nor "127.0.0.1": the
  // server listens there to show that a blocked request never left the page.
  LoopbackServer server{{"127.0.0.1", "127.0.0.2"}};
  std::string on(const std::string& host, const std::string& path) {
    return "http://" + host + ":" + std::to_string(server.port()) + path;
  }
};

TEST_F(ContentPolicy, RunsNoInlineScriptAndNoScriptFromAnotherOrigin) {
  const json result = with_violations(*program, R"(
      const [remoteAddress] = arguments;
      const inline = document.createElement('script');
      inline.textContent = 'window.__inlineScriptRan = true;';
      document.head.append(inline);
      const remote = document.createElement('script');
      const settled = new Promise((resolve) => {
        remote.onload = () => resolve('loaded');
        remote.onerror = () => resolve('refused');
      });
      remote.src = remoteAddress;
      document.head.append(remote);
      return {remote: await settled, inlineRan: window.__inlineScriptRan === true,
              remoteRan: window.__remoteScriptRan === true};)",
                                      {on("127.0.0.1", "/remote.js")});
  ASSERT_EQ(result["complete"], true) << "no policy in force";
  EXPECT_EQ(result["outcome"], json({{"remote", "refused"}, {"inlineRan", false}, {"remoteRan", false}}));
  ASSERT_EQ(result["reports"].size(), 2u) << result.dump();
  EXPECT_EQ(result["reports"][0]["blocked"], "inline");
  EXPECT_EQ(result["reports"][1]["blocked"], on("127.0.0.1", "/remote.js"));
  for (const auto& report : result["reports"]) {
    EXPECT_TRUE(report["directive"].get<std::string>().starts_with("script-src")) << report.dump();
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ContentPolicy, RefusesToCompileStringsAsCode) {
  for (const char* attempt :
       {"eval('1 + 1')", "new Function('return 1')()", "setTimeout('window.__timerRan = true')"}) {
    SCOPED_TRACE(attempt);
    const json result = with_violations(*program,
                                        std::string("const value = ") + attempt +
                                            "; await new Promise((resolve) => setTimeout(resolve, 50));"
                                            " return window.__timerRan === true ? 'ran' : typeof value;",
                                        json::array());
    ASSERT_EQ(result["complete"], true) << "no policy in force";
    EXPECT_NE(result["outcome"], "ran");
    if (std::string_view(attempt).starts_with("setTimeout")) {
      EXPECT_EQ(result["outcome"], "number");  // the timer exists but its text never runs
    } else {
      EXPECT_EQ(result["outcome"], "threw EvalError");
    }
    ASSERT_EQ(result["reports"].size(), 1u) << result.dump();
    EXPECT_EQ(result["reports"][0]["blocked"], "eval");
  }
}

TEST_F(ContentPolicy, LetsFetchReachHttpsAndLoopbackHttpOnly) {
  const std::string closed_https = "https://127.0.0.1:" + std::to_string(free_loopback_port()) + "/";
  struct Case {
    std::string address;
    std::string outcome;  // what fetch gives
    bool blocked;         // reported by the policy
  };
  const Case cases[] = {
      {on("127.0.0.1", "/numeric"), "200 pong", false},
      {on("localhost", "/named"), "200 pong", false},
      // Allowed by the policy; nothing listens there, so the network refuses.
      {closed_https, "threw TypeError", false},
      {on("127.0.0.2", "/other-host"), "threw TypeError", true},
  };
  for (const auto& request : cases) {
    SCOPED_TRACE(request.address);
    const json result = with_violations(*program, R"(
        const response = await fetch(arguments[0]);
        return response.status + ' ' + await response.text();)",
                                        {request.address});
    ASSERT_EQ(result["complete"], true) << "no policy in force";
    EXPECT_EQ(result["outcome"], request.outcome);
    if (request.blocked) {
      ASSERT_EQ(result["reports"].size(), 1u) << result.dump();
      EXPECT_EQ(result["reports"][0]["directive"], "connect-src");
      EXPECT_EQ(result["reports"][0]["blocked"], request.address);
    } else {
      EXPECT_EQ(result["reports"], json::array());
    }
  }
  std::vector<std::string> reached;
  for (const auto& seen : server.requests()) reached.push_back(seen.address + " " + seen.target);
  EXPECT_EQ(reached, (std::vector<std::string>{"127.0.0.1 /numeric", "127.0.0.1 /named"}));
}

TEST_F(ContentPolicy, KeepsTheViewOnItsOwnOrigin) {
  const struct {
    const char* name;
    const char* script;
  } attempts[] = {
      {"location", "location.href = arguments[0];"},
      {"new window", "window.__opened = window.open(arguments[0]);"},
  };
  for (const auto& attempt : attempts) {
    SCOPED_TRACE(attempt.name);
    // The view asks the host about a navigation before the next timer task; a
    // bridge call after it (a name outside the table, answered at once) reaches
    // the host behind that question.
    program->run(std::string("window.__beforeNavigation = true; ") + attempt.script +
                     " return new Promise((resolve) => setTimeout(resolve, 0))"
                     ".then(() => window.__QUILLORA_HOST__.invoke('round_trip').catch(() => {}))"
                     ".then(() => true);",
                 {on("127.0.0.1", "/elsewhere")});
    // A refused navigation leaves the very same document, so its marker stays.
    const json after = program->run("return {address: location.href, same: window.__beforeNavigation === true};");
    EXPECT_EQ(after, json({{"address", "quillora://localhost/index.html"}, {"same", true}}));
    EXPECT_EQ(program->session().window_handles().size(), 1u);
  }
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace quillora::desktop
