#include "images/image_fetch.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "bridge/protocol.hpp"
#include "main_loop_post.hpp"
#include "relay_stand_in.hpp"
#include "stand_in_certificates.hpp"

using namespace quillora::host;
using nlohmann::json;
using Answer = RelayStandIn::Answer;
using Request = RelayStandIn::Request;

namespace {

namespace messages = codes::image;

using Certificates = StandInCertificates;
const auto* const kCertificates = testing::AddGlobalTestEnvironment(new Certificates);

const Caller kMain{"main", "quillora://localhost/index.html"};

// The smallest pictures of each kind the fetch takes, by their first bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "rest of the picture";
const std::string kJpeg = "\xFF\xD8\xFF\xE0 jpeg";
const std::string kGif = "GIF89a gif";
const std::string kWebp("RIFF\x10\0\0\0WEBPVP8 ", 16);

Answer image_answer(int status, const std::string& type, const std::string& body) {
  return RelayStandIn::json_answer(status, body, type);
}

Answer redirect_to(const std::string& location) {
  return Answer{"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close", ""};
}

std::unique_ptr<RelayStandIn> https_stand_in(RelayStandIn::Handler handler) {
  return std::make_unique<RelayStandIn>(Certificates::file("server.pem"), Certificates::file("server.key"),
                                        std::move(handler));
}

ImageFetchSettings trusting_the_stand_ins(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  return ImageFetchSettings{Certificates::file("ca.pem"), timeout};
}

// Runs the command as the window does and waits on the main loop for its one reply.
std::string call(const json& args, const Caller& caller = kMain) {
  CommandDispatcher dispatcher;
  WorkerQueue workers(1);
  register_image_command(dispatcher, trusting_the_stand_ins(), Background{workers, post_to_main_loop});
  return dispatch_and_wait(dispatcher, caller, "fetch_image", args);
}

std::string refused(std::string_view code, std::vector<Param> params = {}) {
  return failure_reply(message(code, std::move(params)));
}

TEST(ImageAddress, OnlyHttpsWithAHostAndNoUserPasses) {
  for (const char* good : {"https://example.com/a.png", "https://127.0.0.1:8443/a.png?token=x#y",
                           "https://xn--bcher-kva.example/%C3%A1.jpg"}) {
    EXPECT_EQ(check_image_address(good), std::nullopt) << good;
  }
  for (const char* bad :
       {"http://example.com/a.png", "ftp://example.com/a.png", "file:///etc/passwd", "data:image/png;base64,AA",
        "https://user@example.com/a.png", "https://user:secret@example.com/a.png", "https:///a.png", "//example.com/a",
        "https://example.com/a b.png", "https://example.com/\n.png", "", "local-image:abc.png"}) {
    EXPECT_EQ(check_image_address(bad), message(messages::kRefusedAddress)) << bad;
  }
}

TEST(ImageType, IsReadFromTheBytes) {
  EXPECT_EQ(image_type_of(kPng), "image/png");
  EXPECT_EQ(image_type_of(kJpeg), "image/jpeg");
  EXPECT_EQ(image_type_of(kGif), "image/gif");
  EXPECT_EQ(image_type_of("GIF87a"), "image/gif");
  EXPECT_EQ(image_type_of(kWebp), "image/webp");
  for (std::string_view other : {std::string_view("<html>"), std::string_view("\x89PNG"),
                                 std::string_view("RIFF\x10\0\0\0WAVE", 12), std::string_view()}) {
    EXPECT_EQ(image_type_of(other), "") << other;
  }
}

struct AnswerCase {
  const char* label;
  Answer answer;
  std::string reply;  // a success's JSON, or empty: `refusal` instead
  std::string_view refusal = {};
  std::vector<Param> params = {};
};

void PrintTo(const AnswerCase& test_case, std::ostream* out) { *out << test_case.label; }

class ImageAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(ImageAnswers, AreTakenOnlyWhenTheyArePictures) {
  const auto& test = GetParam();
  auto server = https_stand_in([&](const Request&) { return test.answer; });
  const auto reply = call({{"url", server->base_url() + "/pictures/a.png?token=secret"}});
  if (test.reply.empty()) {
    EXPECT_EQ(reply, refused(test.refusal, test.params));
  } else {
    EXPECT_EQ(reply, test.reply);
  }
  ASSERT_EQ(server->requests().size(), 1u);
  const auto request = server->requests().front();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/pictures/a.png?token=secret");
  for (const char* header : {"cookie", "authorization"}) EXPECT_FALSE(request.headers.contains(header)) << header;
}

const std::vector<Param> kLoopback{{"host", "127.0.0.1"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageAnswers,
    testing::Values(
        AnswerCase{
            "png", image_answer(200, "image/png", kPng),
            R"({"ok":true,"value":{"contentType":"image/png","base64":"iVBORw0KGgoAAAANSUhEUnJlc3Qgb2YgdGhlIHBpY3R1cmU="}})"},
        // The bytes say what it is, whatever image type the header names.
        AnswerCase{"jpegNamedPng", image_answer(200, "IMAGE/PNG; charset=binary", kJpeg),
                   R"({"ok":true,"value":{"contentType":"image/jpeg","base64":"/9j/4CBqcGVn"}})"},
        AnswerCase{"gif", image_answer(200, "image/gif", kGif),
                   R"({"ok":true,"value":{"contentType":"image/gif","base64":"R0lGODlhIGdpZg=="}})"},
        AnswerCase{"webp", image_answer(200, "image/webp", kWebp),
                   R"({"ok":true,"value":{"contentType":"image/webp","base64":"UklGRhAAAABXRUJQVlA4IA=="}})"},
        AnswerCase{"htmlPage", image_answer(200, "text/html", "<html>sign in</html>"), "", messages::kNotImage,
                   kLoopback},
        AnswerCase{"htmlNamedImage", image_answer(200, "image/png", "<html>sign in</html>"), "", messages::kNotImage,
                   kLoopback},
        AnswerCase{"pngNamedText", image_answer(200, "text/plain", kPng), "", messages::kNotImage, kLoopback},
        AnswerCase{"noType", Answer{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close", "GIF8"}, "",
                   messages::kNotImage, kLoopback},
        AnswerCase{"notFound",
                   image_answer(404, "image/png", kPng),
                   "",
                   messages::kStatus,
                   {{"host", "127.0.0.1"}, {"status", "404"}}},
        AnswerCase{"serverError",
                   image_answer(500, "text/plain", "oops"),
                   "",
                   messages::kStatus,
                   {{"host", "127.0.0.1"}, {"status", "500"}}},
        // Announced beyond the cap: refused before the body.
        AnswerCase{"announcedTooLarge",
                   Answer{"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                              std::to_string(kMaxImageBytes + 1) + "\r\nConnection: close",
                          kPng},
                   "",
                   messages::kTooLarge,
                   {{"limit", "10 MiB"}}},
        AnswerCase{"oneByteOverTheCap",
                   Answer{"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close",
                          kPng + std::string(kMaxImageBytes + 1 - kPng.size(), 'x')},
                   "",
                   messages::kTooLarge,
                   {{"limit", "10 MiB"}}}));

// The case at the cap succeeds with a reply too long to spell out.
TEST(ImageAnswersAtTheCap, IsTaken) {
  const std::string picture = kPng + std::string(kMaxImageBytes - kPng.size(), 'x');
  auto server = https_stand_in([&](const Request&) { return image_answer(200, "image/png", picture); });
  const auto reply = json::parse(call({{"url", server->base_url() + "/a.png"}}));
  EXPECT_EQ(reply["value"]["contentType"], "image/png");
  EXPECT_EQ(reply["value"]["base64"].get<std::string>().size(), (kMaxImageBytes + 2) / 3 * 4);
}

TEST(ImageFetch, AnEndlessAnswerIsCutAtTheCap) {
  auto server = https_stand_in([](const Request&) {
    return Answer{"HTTP/1.1 200 OK\r\nContent-Type: image/png", "", false, true};
  });
  EXPECT_EQ(call({{"url", server->base_url() + "/a.png"}}), refused(messages::kTooLarge, {{"limit", "10 MiB"}}));
  // The client hung up soon after the cap; it did not keep reading.
  EXPECT_LT(server->streamed_bytes(), 3 * kMaxImageBytes);
}

TEST(ImageFetch, RefusesOtherAddressesBeforeAnyConnection) {
  RelayStandIn plain("", "", [](const Request&) { return image_answer(200, "image/png", kPng); });
  auto secure = https_stand_in([](const Request&) { return image_answer(200, "image/png", kPng); });
  const std::string user = "https://user:pw@" + secure->base_url().substr(8) + "/a.png";
  for (const std::string& url : {plain.base_url() + "/a.png", user, std::string("file:///etc/hostname")}) {
    EXPECT_EQ(call({{"url", url}}), refused(messages::kRefusedAddress)) << url;
  }
  EXPECT_EQ(plain.connections(), 0u);
  EXPECT_EQ(secure->connections(), 0u);
  EXPECT_EQ(call({{"url", 5}}), failure_reply(message(codes::bridge::kArgumentNotString,
                                                      {{"command", "fetch_image"}, {"argument", "url"}})));
}

TEST(ImageFetch, OriginIsCheckedFirst) {
  for (const Caller& caller : {Caller{"second", kMain.page_url}, Caller{"main", "https://evil.example/"}}) {
    EXPECT_EQ(call({{"url", "https://127.0.0.1:1/a.png"}}, caller), refused(codes::vault::kForbidden));
  }
}

TEST(ImageFetch, FollowsAtMostThreeRedirectsAndOnlyToHttps) {
  RelayStandIn plain("", "", [](const Request&) { return image_answer(200, "image/png", kPng); });
  auto picture = https_stand_in([](const Request&) { return image_answer(200, "image/png", kPng); });
  // /hops/N redirects N more times, then to the picture.
  auto chain = std::make_unique<RelayStandIn>(
      Certificates::file("server.pem"), Certificates::file("server.key"), [&](const Request& request) {
        if (request.target == "/to-http") return redirect_to(plain.base_url() + "/a.png");
        if (request.target == "/to-user") return redirect_to("https://u:p@" + picture->base_url().substr(8) + "/a.png");
        const int left = std::stoi(request.target.substr(request.target.rfind('/') + 1));
        return redirect_to(left == 0 ? picture->base_url() + "/a.png" : "/hops/" + std::to_string(left - 1));
      });
  const auto ok = call({{"url", chain->base_url() + "/hops/2"}});  // three redirects
  EXPECT_EQ(json::parse(ok)["value"]["contentType"], "image/png") << ok;
  EXPECT_EQ(picture->requests().size(), 1u);
  EXPECT_EQ(call({{"url", chain->base_url() + "/hops/3"}}), refused(messages::kTooManyRedirects));
  EXPECT_EQ(picture->requests().size(), 1u);
  EXPECT_EQ(call({{"url", chain->base_url() + "/to-http"}}), refused(messages::kRefusedAddress));
  EXPECT_EQ(call({{"url", chain->base_url() + "/to-user"}}), refused(messages::kRefusedAddress));
  EXPECT_EQ(plain.connections(), 0u);
  EXPECT_EQ(picture->requests().size(), 1u);
}

TEST(ImageFetch, ConnectionFailuresNameTheHostOnly) {
  const auto connection = refused(messages::kConnection, kLoopback);
  RelayStandIn rogue(Certificates::file("rogue.pem"), Certificates::file("rogue.key"),
                     [](const Request&) { return image_answer(200, "image/png", kPng); });
  testing::internal::CaptureStderr();
  EXPECT_EQ(call({{"url", rogue.base_url() + "/private/a.png?token=secret-token"}}), connection);
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("127.0.0.1"), std::string::npos) << logged;
  for (const char* hidden : {"secret-token", "private"}) EXPECT_EQ(logged.find(hidden), std::string::npos) << logged;
  EXPECT_TRUE(rogue.requests().empty());

  auto silent = https_stand_in([](const Request&) { return Answer{"", "", true}; });
  const auto started = std::chrono::steady_clock::now();
  const auto outcome =
      fetch_image(trusting_the_stand_ins(std::chrono::milliseconds(300)), silent->base_url() + "/a.png");
  ASSERT_TRUE(std::holds_alternative<Message>(outcome));
  EXPECT_EQ(failure_reply(std::get<Message>(outcome)), connection) << "no answer in time";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(ImageFetch, BoundsTheFetchesInFlightAndEndsTheOnesThePageGivesUp) {
  auto silent = https_stand_in([](const Request&) { return Answer{"", "", true}; });
  WorkerQueue workers(8);
  CommandDispatcher dispatcher;
  // Far beyond the test's own time limit: only a cancel ends a call.
  register_image_command(dispatcher, trusting_the_stand_ins(std::chrono::hours(1)),
                         Background{workers, post_to_main_loop});
  std::vector<std::stop_source> pages(kMaxImageFetchesInFlight + 2);
  std::map<std::size_t, std::string> answers;
  const auto start = [&](std::size_t index) {
    Caller caller = kMain;
    caller.cancelled = pages[index].get_token();
    dispatcher.dispatch(caller, "fetch_image", {{"url", silent->base_url() + "/a.png"}},
                        [&answers, index](std::string text) { answers[index] = std::move(text); });
  };
  const auto wait_for_requests = [&](std::size_t count) {
    for (int tries = 0; tries < 1000 && silent->requests().size() < count; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return silent->requests().size();
  };
  const auto wait_for_answer = [&](std::size_t index) {
    while (!answers.contains(index)) g_main_context_iteration(nullptr, TRUE);
    return answers.at(index);
  };

  for (std::size_t index = 0; index <= kMaxImageFetchesInFlight; ++index) start(index);
  EXPECT_EQ(answers,
            (std::map<std::size_t, std::string>{{kMaxImageFetchesInFlight, refused(messages::kTooManyInFlight)}}));
  EXPECT_EQ(wait_for_requests(kMaxImageFetchesInFlight), kMaxImageFetchesInFlight);
  pages[0].request_stop();
  EXPECT_EQ(wait_for_answer(0), refused(codes::bridge::kCancelled));
  start(kMaxImageFetchesInFlight + 1);  // its place is free again
  EXPECT_EQ(wait_for_requests(kMaxImageFetchesInFlight + 1), kMaxImageFetchesInFlight + 1);
  for (auto& page : pages) page.request_stop();
  for (std::size_t index = 1; index < kMaxImageFetchesInFlight; ++index) {
    EXPECT_EQ(wait_for_answer(index), refused(codes::bridge::kCancelled));
  }
  EXPECT_EQ(wait_for_answer(kMaxImageFetchesInFlight + 1), refused(codes::bridge::kCancelled));
}

}  // namespace
