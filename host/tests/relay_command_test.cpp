#include "relay/relay_command.hpp"

#include <curl/curl.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/host_messages.hpp"
#include "bridge/protocol.hpp"
#include "main_loop_post.hpp"
#include "relay/https_transfer.hpp"
#include "relay/validate_ai_body.hpp"
#include "relay_stand_in.hpp"
#include "stand_in_certificates.hpp"

using namespace quillora::host;
using nlohmann::json;
using Answer = RelayStandIn::Answer;

namespace {

namespace messages = codes::relay;

using Certificates = StandInCertificates;
// The variable exists to run the registration during static initialization, before the tests
// start. GoogleTest owns the environment and deletes it, so nothing here may.
const auto* const kCertificates = testing::AddGlobalTestEnvironment(new Certificates);

// Passes the origin check with both its label and its page. OriginIsCheckedFirst spoils one of the
// two at a time.
const Caller kMain{"main", "quillora://localhost/index.html"};

class RelayCommand : public testing::Test {
 protected:
  // Runs the command as the window does and waits on the main loop for its one reply.
  std::string call(const std::string& base_url, const json& args,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20), const Caller& caller = kMain,
                   const std::string& ca_file = Certificates::file("ca.pem")) {
    CommandDispatcher dispatcher;
    WorkerQueue workers(1);
    register_relay_command(dispatcher, RelayEndpoint{base_url, ca_file, timeout},
                           Background{workers, post_to_main_loop});
    return dispatch_and_wait(dispatcher, caller, "request_talvera_relay", args);
  }
};

json request(json body, json token = "session-token") {
  json args = {{"action", "ai-chat"}, {"body", std::move(body)}};
  // A discarded value stands for "leave the key out", while a null token is stored as a real JSON
  // null. The two cases are tested apart.
  if (!token.is_discarded()) args["sessionToken"] = std::move(token);
  return args;
}

// The count is in units, not bytes: 8'192 copies of a four-byte emoji make 32'768 bytes but 16'384
// UTF-16 units.
std::string repeat(const std::string& unit, std::size_t count) {
  std::string text;
  for (std::size_t index = 0; index < count; ++index) text += unit;
  return text;
}

struct CheckCase {
  // Also becomes part of the test's name, so it may hold only letters, digits or underscores and
  // must be unique within its table.
  const char* label;
  json args;
  // Only a view, so it must refer to text that lives as long as the parameter table, such as a
  // constant or a literal.
  std::string_view message;  // empty: the request reaches the relay
};

// Test names show the case, not its bytes.
void PrintTo(const CheckCase& test_case, std::ostream* out) { *out << test_case.label; }

// Limits are tested in pairs around the edge. A prompt may have 16'384 UTF-16 units: 8'192 emoji
// at two units each just fit, and one more "a" is refused. The letter "ệ" takes three bytes but
// one unit, so 16'384 of them pass although they fill 49'152 bytes. Token counts must be written
// as integers from 1 to 2048, so 2048.0 and 2e3 are refused for their form, not their size.
// Temperature takes integers and fractions from 0 to 2.
class RelayChecks : public RelayCommand, public testing::WithParamInterface<CheckCase> {};

// The relay and the image fetch bound their calls with it.
TEST(InFlightLimit, RefusesBeyondItsPlacesAndFreesOneWhenItsLastCopyGoes) {
  const InFlightLimit limit(2);
  auto first = limit.take();
  auto second = limit.take();
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(limit.take());
  const auto copy = first;
  first.reset();
  EXPECT_FALSE(limit.take()) << "a copy still holds the place";
  const auto copies = [limit] { return limit.take(); };  // a copied limit counts the same places
  EXPECT_FALSE(copies());
  second.reset();
  auto third = copies();
  EXPECT_TRUE(third);
  EXPECT_FALSE(limit.take());
}

TEST(EitherStop, IsStoppedByEitherTokenEvenOneStoppedBeforeIt) {
  for (const int stopped : {0, 1}) {
    std::stop_source application;
    std::stop_source page;
    const EitherStop either(application.get_token(), page.get_token());
    EXPECT_FALSE(either.token().stop_requested());
    (stopped == 0 ? application : page).request_stop();
    EXPECT_TRUE(either.token().stop_requested()) << stopped;
  }
  std::stop_source gone;
  gone.request_stop();
  EXPECT_TRUE(EitherStop(std::stop_token(), gone.get_token()).token().stop_requested());
}

TEST_P(RelayChecks, RefuseBeforeAnyConnectionInTheirOrder) {
  RelayStandIn relay(Certificates::file("server.pem"), Certificates::file("server.key"),
                     [](const RelayStandIn::Request&) { return RelayStandIn::json_answer(200, R"({"text":"ok"})"); });
  const auto reply = call(relay.base_url(), GetParam().args);
  if (GetParam().message.empty()) {
    EXPECT_EQ(reply, R"({"ok":true,"value":{"status":200,"body":{"text":"ok"}}})");
    EXPECT_EQ(relay.requests().size(), 1u);
  } else {
    EXPECT_EQ(reply, failure_reply(message(GetParam().message)));
    EXPECT_EQ(relay.connections(), 0u);
  }
}

// Built from the type tag, so is_discarded() is true for it and for its copies. Null cannot play
// this part, because tokenNull has to send one.
const json kNoToken = json::value_t::discarded;

// The later rows fix the order of the checks: action, then the body's type and size, then its
// fields, then the session token. For example, bodyTooLarge also has an unknown key and a null
// token, yet must give kInvalidRequest; invalidBodyBeforeSession gets past the size check and
// fails on its blank prompt before its null token is looked at. An absent, null or empty token
// counts as missing, while one with a forbidden character or over 16'384 characters is invalid. A
// line feed in the token would otherwise start a new header line.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayChecks,
    testing::Values(
        CheckCase{"promptAtLimit", request({{"prompt", std::string(16'384, 'a')}}), ""},
        CheckCase{"promptOverLimit", request({{"prompt", std::string(16'385, 'a')}}), messages::kInvalidBody},
        // U+1F600 is two UTF-16 units, four UTF-8 bytes.
        CheckCase{"emojiAtLimit", request({{"prompt", repeat("\xF0\x9F\x98\x80", 8'192)}}), ""},
        CheckCase{"emojiOverLimit", request({{"prompt", repeat("\xF0\x9F\x98\x80", 8'192) + "a"}}),
                  messages::kInvalidBody},
        CheckCase{"vietnameseCountsOnePerLetter", request({{"prompt", repeat("ệ", 16'384)}}), ""},
        CheckCase{"blankPrompt", request({{"prompt", " \n\t\r\u00A0\u3000\u2028 "}}), messages::kInvalidBody},
        CheckCase{"emptyPrompt", request({{"prompt", ""}}), messages::kInvalidBody},
        CheckCase{"noPrompt", request({{"temperature", 1}}), messages::kInvalidBody},
        CheckCase{"promptNotString", request({{"prompt", 5}}), messages::kInvalidBody},
        CheckCase{
            "allFields",
            request(json::parse(R"({"prompt":"p","systemInstruction":"s","maxOutputTokens":2048,"temperature":2})")),
            ""},
        CheckCase{"systemAtLimit", request({{"prompt", "p"}, {"systemInstruction", std::string(4'096, 's')}}), ""},
        CheckCase{"systemOverLimit", request({{"prompt", "p"}, {"systemInstruction", std::string(4'097, 's')}}),
                  messages::kInvalidBody},
        CheckCase{"systemNull", request(json::parse(R"({"prompt":"p","systemInstruction":null})")),
                  messages::kInvalidBody},
        CheckCase{"tokensMin", request(json::parse(R"({"prompt":"p","maxOutputTokens":1})")), ""},
        CheckCase{"tokensOver", request(json::parse(R"({"prompt":"p","maxOutputTokens":2049})")),
                  messages::kInvalidBody},
        CheckCase{"tokensZero", request(json::parse(R"({"prompt":"p","maxOutputTokens":0})")), messages::kInvalidBody},
        CheckCase{"tokensNegative", request(json::parse(R"({"prompt":"p","maxOutputTokens":-5})")),
                  messages::kInvalidBody},
        CheckCase{"tokensFraction", request(json::parse(R"({"prompt":"p","maxOutputTokens":2048.0})")),
                  messages::kInvalidBody},
        CheckCase{"tokensExponent", request(json::parse(R"({"prompt":"p","maxOutputTokens":2e3})")),
                  messages::kInvalidBody},
        CheckCase{"temperatureZero", request(json::parse(R"({"prompt":"p","temperature":0})")), ""},
        CheckCase{"temperatureFraction", request(json::parse(R"({"prompt":"p","temperature":1.5})")), ""},
        CheckCase{"temperatureOver", request(json::parse(R"({"prompt":"p","temperature":2.01})")),
                  messages::kInvalidBody},
        CheckCase{"temperatureNegative", request(json::parse(R"({"prompt":"p","temperature":-0.1})")),
                  messages::kInvalidBody},
        CheckCase{"temperatureString", request(json::parse(R"({"prompt":"p","temperature":"1"})")),
                  messages::kInvalidBody},
        CheckCase{"extraKey", request(json::parse(R"({"prompt":"p","model":"x"})")), messages::kInvalidBody},
        // The order of the checks: each case also fails every later check.
        CheckCase{"otherAction", {{"action", "ai-image"}, {"body", 5}}, messages::kRefused},
        CheckCase{"bodyNotObject", request(json::array({"prompt"}), nullptr), messages::kInvalidRequest},
        CheckCase{"bodyNull", request(nullptr, nullptr), messages::kInvalidRequest},
        CheckCase{"bodyTooLarge", request({{"prompt", "p"}, {"model", std::string(131'072, 'x')}}, nullptr),
                  messages::kInvalidRequest},
        CheckCase{"invalidBodyBeforeSession", request(json::parse(R"({"prompt":" "})"), nullptr),
                  messages::kInvalidBody},
        CheckCase{"tokenAbsent", request({{"prompt", "p"}}, kNoToken), messages::kMissingSession},
        CheckCase{"tokenNull", request({{"prompt", "p"}}, nullptr), messages::kMissingSession},
        CheckCase{"tokenEmpty", request({{"prompt", "p"}}, ""), messages::kMissingSession},
        CheckCase{"tokenLineFeed", request({{"prompt", "p"}}, "abc\nX-Injected: 1"), messages::kInvalidSession},
        CheckCase{"tokenCarriageReturn", request({{"prompt", "p"}}, "abc\r"), messages::kInvalidSession},
        CheckCase{"tokenNul", request({{"prompt", "p"}}, std::string("abc\0def", 7)), messages::kInvalidSession},
        // Only the visible ASCII of a bearer token reaches the header.
        CheckCase{"tokenSpace", request({{"prompt", "p"}}, "abc def"), messages::kInvalidSession},
        CheckCase{"tokenTab", request({{"prompt", "p"}}, "abc\tdef"), messages::kInvalidSession},
        CheckCase{"tokenDelete", request({{"prompt", "p"}}, "abc\x7F"), messages::kInvalidSession},
        CheckCase{"tokenEscape", request({{"prompt", "p"}}, "abc\x1B[2J"), messages::kInvalidSession},
        CheckCase{"tokenNonAscii", request({{"prompt", "p"}}, "phiên"), messages::kInvalidSession},
        CheckCase{"tokenPunctuation", request({{"prompt", "p"}}, "a-._~+/=!#$%&'*^`|"), ""},
        CheckCase{"tokenAtLimit", request({{"prompt", "p"}}, std::string(16'384, 't')), ""},
        CheckCase{"tokenOverLimit", request({{"prompt", "p"}}, std::string(16'385, 't')), messages::kInvalidSession}),
    [](const testing::TestParamInfo<CheckCase>& param_info) { return std::string(param_info.param.label); });

TEST_F(RelayCommand, OriginIsCheckedFirst) {
  for (const Caller& caller : {Caller{"second", kMain.page_url}, Caller{"main", "https://evil.example/"}}) {
    EXPECT_EQ(call("https://127.0.0.1:1", {{"action", "x"}, {"body", nullptr}}, std::chrono::seconds(1), caller),
              failure_reply(message(codes::vault::kForbidden)));
  }
}

// An HTTP error status is still a successful call: the page gets "ok":true with status 401 and the
// relay's own error body.
TEST_F(RelayCommand, SendsThePostTheRelayExpects) {
  RelayStandIn relay(
      Certificates::file("server.pem"), Certificates::file("server.key"),
      [](const RelayStandIn::Request&) { return RelayStandIn::json_answer(401, R"({"error":"expired","code":401})"); });
  const json body = json::parse(R"({"temperature":0.5,"prompt":"Viết về cà phê"})");
  // The body keeps the order in which the relay wrote it, "error" before "code". A round trip
  // through nlohmann's default object type would sort the keys and put "code" first.
  EXPECT_EQ(call(relay.base_url(), request(body, "tok.en")),
            R"({"ok":true,"value":{"status":401,"body":{"error":"expired","code":401}}})");
  const auto seen = relay.requests();
  // Fatal on purpose, since the lines below index the first element.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/api/v1/client/ai/chat");
  EXPECT_EQ(seen[0].headers.at("content-type"), "application/json");
  EXPECT_EQ(seen[0].headers.at("authorization"), "Bearer tok.en");
  // dump() sorts keys, so the expected bytes start with "prompt" although the literal above starts
  // with "temperature".
  EXPECT_EQ(seen[0].body, body.dump());
}

struct ReplyCase {
  const char* label;
  Answer answer;
  std::string reply;  // the reply text the page receives
};

// Test names show the case, not its bytes.
void PrintTo(const ReplyCase& test_case, std::ostream* out) { *out << test_case.label; }

class RelayReplies : public RelayCommand, public testing::WithParamInterface<ReplyCase> {};

// Of these answers only an oversized one turns into a failure. A body that is not readable JSON,
// is empty or is nested too deeply becomes null, and the status still reaches the page.
TEST_P(RelayReplies, AreReturnedOrRefusedAsTheyCome) {
  RelayStandIn relay(Certificates::file("server.pem"), Certificates::file("server.key"),
                     [answer = GetParam().answer](const RelayStandIn::Request&) { return answer; });
  EXPECT_EQ(call(relay.base_url(), request({{"prompt", "p"}})), GetParam().reply);
}

// The two quotes count towards the size, so 1'048'576 gives 1'048'574 letters between them. The
// size must be at least 2, or the unsigned subtraction wraps.
std::string json_of_size(std::size_t size) { return "\"" + std::string(size - 2, 'x') + "\""; }
// Makes arrays inside each other and nothing else: nested(2) is [[]].
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
const std::string kUnreadable = R"({"ok":true,"value":{"status":200,"body":null}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayReplies,
    testing::Values(
        ReplyCase{"serverError", RelayStandIn::json_answer(503, R"([1,"busy"])"),
                  R"({"ok":true,"value":{"status":503,"body":[1,"busy"]}})"},
        ReplyCase{"html", RelayStandIn::json_answer(200, "<html>hi</html>", "text/html"),
                  R"({"ok":true,"value":{"status":200,"body":null}})"},
        ReplyCase{"empty", RelayStandIn::json_answer(204, ""), R"({"ok":true,"value":{"status":204,"body":null}})"},
        ReplyCase{"exactlyOneMebibyte", RelayStandIn::json_answer(200, json_of_size(1'048'576)),
                  R"({"ok":true,"value":{"status":200,"body":)" + json_of_size(1'048'576) + "}}"},
        ReplyCase{"oneByteMore", RelayStandIn::json_answer(200, json_of_size(1'048'577)),
                  failure_reply(message(messages::kReplyTooLarge))},
        ReplyCase{"oneByteMoreWithoutLength", Answer{"HTTP/1.1 200 OK\r\nConnection: close", json_of_size(1'048'577)},
                  failure_reply(message(messages::kReplyTooLarge))},
        // As deep as the bridge allows is returned; deeper is as unreadable as HTML, and never recursed into.
        ReplyCase{"nestedAtTheLimit", RelayStandIn::json_answer(200, nested(64)),
                  R"({"ok":true,"value":{"status":200,"body":)" + nested(64) + "}}"},
        ReplyCase{"nestedOneDeeper", RelayStandIn::json_answer(200, nested(65)), kUnreadable},
        ReplyCase{"nested200000Deep", RelayStandIn::json_answer(200, nested(200'000)), kUnreadable}),
    [](const testing::TestParamInfo<ReplyCase>& param_info) { return std::string(param_info.param.label); });

TEST_F(RelayCommand, EndlessReplyStopsAtTheCap) {
  RelayStandIn relay(Certificates::file("server.pem"), Certificates::file("server.key"),
                     [](const RelayStandIn::Request&) {
                       return Answer{"HTTP/1.1 200 OK", "", false, true};
                     });
  EXPECT_EQ(call(relay.base_url(), request({{"prompt", "p"}})), failure_reply(message(messages::kReplyTooLarge)));
  // The client hung up soon after the cap; it did not keep reading.
  EXPECT_LT(relay.streamed_bytes(), 32u * 1'048'576);
}

TEST_F(RelayCommand, RedirectIsReturnedNotFollowed) {
  // A fully working server with a trusted certificate, so a followed redirect would succeed and be
  // visible as status 200 and a connection here.
  RelayStandIn target(Certificates::file("server.pem"), Certificates::file("server.key"),
                      [](const RelayStandIn::Request&) { return RelayStandIn::json_answer(200, "{}"); });
  RelayStandIn relay(Certificates::file("server.pem"), Certificates::file("server.key"),
                     [location = target.base_url() + "/api/v1/client/ai/chat"](const RelayStandIn::Request&) {
                       // Status 307 asks the client to repeat the same method and body, so
                       // following it would send the prompt on to the second server.
                       return Answer{"HTTP/1.1 307 Moved\r\nLocation: " + location + "\r\nContent-Length: 0", ""};
                     });
  EXPECT_EQ(call(relay.base_url(), request({{"prompt", "p"}})), R"({"ok":true,"value":{"status":307,"body":null}})");
  EXPECT_EQ(target.connections(), 0u);
}

TEST_F(RelayCommand, ConnectionFailuresGiveTheConnectionMessage) {
  const auto connection = failure_reply(message(messages::kConnection));
  const auto answer = [](const RelayStandIn::Request&) { return RelayStandIn::json_answer(200, "{}"); };
  {
    RelayStandIn plain("", "", answer);
    EXPECT_EQ(call(plain.base_url(), request({{"prompt", "p"}})), connection) << "plain HTTP";
    EXPECT_TRUE(plain.requests().empty());
  }
  {
    RelayStandIn rogue(Certificates::file("rogue.pem"), Certificates::file("rogue.key"), answer);
    EXPECT_EQ(call(rogue.base_url(), request({{"prompt", "p"}})), connection) << "untrusted certificate";
    EXPECT_TRUE(rogue.requests().empty());
  }
  {
    RelayStandIn silent(Certificates::file("server.pem"), Certificates::file("server.key"),
                        [](const RelayStandIn::Request&) {
                          return Answer{"", "", true};
                        });
    EXPECT_EQ(call(silent.base_url(), request({{"prompt", "p"}}), std::chrono::milliseconds(300)), connection)
        << "no answer";
    EXPECT_EQ(silent.requests().size(), 1u);
  }
  // Nothing listens there any more.
  std::string closed;
  {
    RelayStandIn gone(Certificates::file("server.pem"), Certificates::file("server.key"), answer);
    closed = gone.base_url();
  }
  EXPECT_EQ(call(closed, request({{"prompt", "p"}})), connection) << "refused";
}

TEST_F(RelayCommand, AnApplicationThatEndsStopsARequestInFlight) {
  RelayStandIn silent(Certificates::file("server.pem"), Certificates::file("server.key"),
                      [](const RelayStandIn::Request&) {
                        return RelayStandIn::Answer{"", "", true, false};
                      });
  std::optional<std::string> answer;
  {
    WorkerQueue workers(1);
    CommandDispatcher dispatcher;
    // Far beyond the test's own time limit: only the stop ends the wait.
    register_relay_command(dispatcher,
                           RelayEndpoint{silent.base_url(), Certificates::file("ca.pem"), std::chrono::hours(1)},
                           Background{workers, post_to_main_loop});
    dispatcher.dispatch(kMain, "request_talvera_relay", request({{"prompt", "p"}}),
                        [&](std::string text) { answer = std::move(text); });
    while (silent.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }  // joins the worker
  // The reply was posted to a loop that no longer runs for it; it arrives as a refusal.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(answer, failure_reply(message(codes::relay::kConnection)));
}

TEST_F(RelayCommand, BoundsTheCallsInFlightAndEndsTheOnesThePageGivesUp) {
  RelayStandIn silent(Certificates::file("server.pem"), Certificates::file("server.key"),
                      [](const RelayStandIn::Request&) {
                        return RelayStandIn::Answer{"", "", true, false};
                      });
  WorkerQueue workers(8);
  CommandDispatcher dispatcher;
  // Far beyond the test's own time limit: only a cancel ends a call.
  register_relay_command(dispatcher,
                         RelayEndpoint{silent.base_url(), Certificates::file("ca.pem"), std::chrono::hours(1)},
                         Background{workers, post_to_main_loop});
  std::vector<std::stop_source> pages(kMaxRelayCallsInFlight + 2);
  std::map<std::size_t, std::string> answers;
  const auto start = [&](std::size_t index) {
    Caller caller = kMain;
    caller.cancelled = pages[index].get_token();
    dispatcher.dispatch(caller, "request_talvera_relay", request({{"prompt", "p"}}),
                        [&answers, index](std::string text) { answers[index] = std::move(text); });
  };
  const auto wait_for_requests = [&](std::size_t count) {
    for (int tries = 0; tries < 1000 && silent.requests().size() < count; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return silent.requests().size();
  };
  const auto wait_for_answer = [&](std::size_t index) {
    while (!answers.contains(index)) g_main_context_iteration(nullptr, TRUE);
    return answers.at(index);
  };

  for (std::size_t index = 0; index < kMaxRelayCallsInFlight; ++index) start(index);
  start(kMaxRelayCallsInFlight);
  EXPECT_EQ(answers, (std::map<std::size_t, std::string>{
                         {kMaxRelayCallsInFlight, failure_reply(message(messages::kTooManyInFlight))}}))
      << "refused at once, the others still waiting";
  EXPECT_EQ(wait_for_requests(kMaxRelayCallsInFlight), kMaxRelayCallsInFlight);

  pages[0].request_stop();
  EXPECT_EQ(wait_for_answer(0), failure_reply(message(codes::bridge::kCancelled)));
  start(kMaxRelayCallsInFlight + 1);  // its place is free again
  EXPECT_EQ(wait_for_requests(kMaxRelayCallsInFlight + 1), kMaxRelayCallsInFlight + 1);
  for (auto& page : pages) page.request_stop();
  for (std::size_t index = 1; index < kMaxRelayCallsInFlight; ++index) {
    EXPECT_EQ(wait_for_answer(index), failure_reply(message(codes::bridge::kCancelled)));
  }
  EXPECT_EQ(wait_for_answer(kMaxRelayCallsInFlight + 1), failure_reply(message(codes::bridge::kCancelled)));
}

// If the calls ran one after the other, the first handler would wait alone, give up and answer
// 500, and the final comparison would fail.
TEST_F(RelayCommand, RequestsRunSideBySide) {
  // Each request is answered only once both have arrived.
  std::mutex mutex;
  std::condition_variable both;
  int arrived = 0;
  RelayStandIn relay(
      Certificates::file("server.pem"), Certificates::file("server.key"), [&](const RelayStandIn::Request&) {
        std::unique_lock lock(mutex);
        ++arrived;
        both.notify_all();
        // The second handler finds the count already at 2 and does not wait; its notify wakes the
        // first. Ten seconds is below the calls' own limit of twenty, so a failure shows as status
        // 500 and not as a connection error.
        const bool together = both.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == 2; });
        return RelayStandIn::json_answer(together ? 200 : 500, "{}");
      });
  WorkerQueue workers(2);
  CommandDispatcher dispatcher;
  register_relay_command(dispatcher,
                         RelayEndpoint{relay.base_url(), Certificates::file("ca.pem"), std::chrono::seconds(20)},
                         Background{workers, post_to_main_loop});
  // Filled only by callbacks on the main loop's thread, so it needs no lock, unlike the counter
  // shared by the server's threads.
  std::vector<std::string> answers;
  for (int index = 0; index < 2; ++index) {
    dispatcher.dispatch(kMain, "request_talvera_relay", request({{"prompt", "p"}}),
                        [&](std::string text) { answers.push_back(std::move(text)); });
  }
  while (answers.size() < 2) g_main_context_iteration(nullptr, TRUE);
  for (const auto& answer : answers) EXPECT_EQ(answer, R"({"ok":true,"value":{"status":200,"body":{}}})");
}

// Only reads the settings and the capabilities of the linked curl; it makes no connection.
TEST(RelayEndpoint, IsTheBuiltInHttpsAddressWithNinetySeconds) {
  const auto endpoint = production_relay_endpoint();
  EXPECT_EQ(endpoint.timeout, std::chrono::seconds(90));
  EXPECT_TRUE(endpoint.base_url.starts_with("https://"));
  EXPECT_TRUE(endpoint.ca_file.empty()) << "the program trusts only the system's authorities";
  // The timeout also bounds name resolution only with an asynchronous resolver.
  EXPECT_TRUE(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS);
}

// The emoji lies above U+FFFF and needs a surrogate pair, so four UTF-8 bytes count as two units,
// while "ệ" counts as one. The prompt limits in the table above rest on this measure.
TEST(Utf16Length, CountsCodeUnits) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("ab"), 2u);
  EXPECT_EQ(utf16_length("ệ"), 1u);
  EXPECT_EQ(utf16_length("\xF0\x9F\x98\x80"), 2u);
  EXPECT_TRUE(is_blank("\u0085\u1680\u2000\u200A\u202F\u205F\u3000\v\f"));
  EXPECT_FALSE(is_blank("\u200B"));  // zero width space is not white space
}

}  // namespace
