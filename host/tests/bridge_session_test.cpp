#include "bridge/bridge_session.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "bridge/protocol.hpp"

using namespace quillora::host;
using nlohmann::json;

namespace {

// Everything the session sent or did, in order.
using Events = std::vector<std::string>;

class RecordedReply final : public ReplyChannel {
 public:
  // Keeps a reference to the log, which must outlive every reply, including those answered only
  // when they are dropped.
  RecordedReply(Events& events, std::string label) : events_(events), label_(std::move(label)) {}
  void send(const std::string& text) override { events_.push_back(label_ + " " + text); }

 private:
  Events& events_;
  std::string label_;
};

class BridgeSessionTest : public testing::Test, private BridgeWindow {
 protected:
  // The handler answers at once and logs the caller it was given. The page load comes last because
  // `send` needs a load key the session accepts.
  BridgeSessionTest() {
    dispatcher.set_handler("read_secret_vault", [this](const Caller& caller, const json&, Reply reply) {
      events.push_back("read by " + caller.window_label + " at " + caller.page_url);
      reply(success_reply("vault"));
    });
    session.start_page_load();
  }

  std::shared_ptr<OwedReply> reply(std::string label) {
    return std::make_shared<OwedReply>(std::make_unique<RecordedReply>(events, std::move(label)));
  }
  // Adds the current load key, so a message sent this way belongs to the current page. Tests of an
  // old key call `receive` directly.
  void send(json message, std::string label) {
    message["key"] = session.load_key();
    session.receive(message.dump(), reply(std::move(label)));
  }

  // Declared first and so destroyed last: a reply dropped while the session goes away still writes
  // its cancellation here.
  Events events;
  CommandDispatcher dispatcher;
  // Declared after the dispatcher it refers to, so it is destroyed before it.
  BridgeSession session{dispatcher, *this};

 private:
  Caller caller() const override { return {"main", "quillora://localhost/index.html"}; }
  void destroy_soon() override { events.push_back("destroy"); }
};

const std::string kNull = success_reply(nullptr);
const std::string kCancelled = failure_reply(message(codes::bridge::kCancelled));

TEST_F(BridgeSessionTest, InvokesWithTheWindowAsCaller) {
  send({{"kind", "invoke"}, {"name", "read_secret_vault"}}, "call");
  EXPECT_EQ(events, (Events{"read by main at quillora://localhost/index.html", "call " + success_reply("vault")}));
}

TEST_F(BridgeSessionTest, ANewPageLoadRefusesTheOldKeyAndDropsTheListener) {
  // Copied before the next load replaces it.
  const std::string old_key = session.load_key();
  send({{"kind", "listen_close"}}, "listener");
  const std::string script = session.start_page_load();
  // The key must differ for each load and be written into the returned script in quotes, with no
  // placeholder left over.
  EXPECT_NE(session.load_key(), old_key);
  EXPECT_NE(script.find("'" + session.load_key() + "'"), std::string::npos);
  EXPECT_EQ(script.find("__QUILLORA_LOAD_KEY__"), std::string::npos);
  // Both scripts answer a reply they cannot read with the host's own refusal, written in.
  for (const std::string_view source : {std::string_view(script), page_script()}) {
    EXPECT_EQ(source.find("__QUILLORA_BAD_MESSAGE__"), std::string::npos);
    EXPECT_NE(source.find(failure_reply(message(codes::bridge::kBadMessage))), std::string::npos);
  }
  EXPECT_NE(page_script().find(failure_reply(message(codes::bridge::kCloseListenerNotFunction))), std::string::npos);
  EXPECT_FALSE(session.has_close_listener());

  session.receive(json({{"kind", "sync"}, {"key", old_key}}).dump(), reply("old page"));
  // The listener's cancellation comes first because the new load causes it, before the old page's
  // message is received.
  EXPECT_EQ(events, (Events{"listener " + kCancelled, "old page " + failure_reply(message(codes::bridge::kBadKey))}));
}

TEST_F(BridgeSessionTest, HoldsOneCloseListenerUntilACloseRequest) {
  session.deliver_close_request();  // nobody listens: nothing happens
  send({{"kind", "listen_close"}}, "first");
  // A second listener replaces the first, which is answered "superseded" rather than left waiting.
  send({{"kind", "listen_close"}}, "second");
  EXPECT_TRUE(session.has_close_listener());
  // Delivering uses the listener up, so the second request below finds none and adds nothing to
  // the log.
  session.deliver_close_request();
  EXPECT_FALSE(session.has_close_listener());
  session.deliver_close_request();
  EXPECT_EQ(events, (Events{"first " + success_reply("superseded"), "second " + success_reply("close-requested")}));
}

TEST_F(BridgeSessionTest, UnlisteningCancelsTheListenerAndAnswersItself) {
  send({{"kind", "listen_close"}}, "listener");
  send({{"kind", "unlisten_close"}}, "unlisten");
  // With no listener left, unlistening still succeeds and gets the same null answer.
  send({{"kind", "unlisten_close"}}, "again");
  EXPECT_FALSE(session.has_close_listener());
  EXPECT_EQ(events, (Events{"listener " + success_reply("cancelled"), "unlisten " + kNull, "again " + kNull}));
}

TEST_F(BridgeSessionTest, DestroysTheWindowOnlyAfterItsReplyLeft) {
  send({{"kind", "sync"}}, "sync");
  send({{"kind", "destroy_window"}}, "destroy_window");
  // The order is the point: "destroy" logged before its reply would mean the window could go while
  // the page still waits.
  EXPECT_EQ(events, (Events{"sync " + kNull, "destroy_window " + kNull, "destroy"}));
}

const json kRelayArgs = {{"action", "ai-chat"}, {"body", nullptr}};

// A command that keeps its reply and its cancellation for later, as the relay does.
class CancellableCalls : public BridgeSessionTest {
 protected:
  CancellableCalls() {
    // Returning without calling `reply` leaves the call in flight. The stop token is copied out so
    // that tests can check it later.
    dispatcher.set_handler("request_talvera_relay", [this](const Caller& caller, const json&, Reply reply) {
      held.push_back({caller.cancelled, std::move(reply)});
    });
  }
  void call(std::uint64_t number) {
    send({{"kind", "invoke"}, {"name", "request_talvera_relay"}, {"args", kRelayArgs}, {"call", number}},
         "call " + std::to_string(number));
  }
  struct Held {
    std::stop_token cancelled;
    Reply reply;
  };
  // Belongs to the derived fixture, so it is destroyed while the log in the base still exists.
  std::vector<Held> held;
};

TEST_F(CancellableCalls, ThePageCancelsOneCallByItsNumber) {
  call(1);
  call(2);
  // `call` numbers the cancel message itself and `target` names the call to stop. Target 9 matches
  // nothing, yet the message still gets its null answer.
  send({{"kind", "cancel"}, {"call", 3}, {"target", 1}}, "cancel");
  send({{"kind", "cancel"}, {"call", 4}, {"target", 9}}, "cancel unknown");
  // An assertion that stops the test, since the lines below index both entries.
  ASSERT_EQ(held.size(), 2u);
  EXPECT_TRUE(held[0].cancelled.stop_requested());
  EXPECT_FALSE(held[1].cancelled.stop_requested());
  // Cancelling only signals the token; call 1 gets its reply when the handler sends one.
  held[0].reply(kCancelled);
  held[1].reply(kNull);
  // A call answered is no longer in flight: cancelling it does nothing.
  send({{"kind", "cancel"}, {"call", 5}, {"target", 2}}, "cancel answered");
  // Call 2 appears once, with its own answer: the late cancel adds only its own reply.
  EXPECT_EQ(events, (Events{"cancel " + kNull, "cancel unknown " + kNull, "call 1 " + kCancelled, "call 2 " + kNull,
                            "cancel answered " + kNull}));
}

TEST_F(CancellableCalls, ANewPageLoadAndTheSessionsEndCancelEveryCallInFlight) {
  call(1);
  session.start_page_load();
  // Reuses number 1 on purpose: the two calls can then be told apart only by their page load.
  call(1);  // the new page counts from 1 again
  ASSERT_EQ(held.size(), 2u);
  EXPECT_TRUE(held[0].cancelled.stop_requested());
  EXPECT_FALSE(held[1].cancelled.stop_requested());
  held[0].reply(kNull);  // the old call's late reply leaves the new one in the table
  {
    struct OtherWindow final : quillora::host::BridgeWindow {
      Caller caller() const override { return {"main", "quillora://localhost/index.html"}; }
      void destroy_soon() override {}
    } window;
    // Shares the dispatcher, so its call also lands in `held`, as the third entry. It is declared
    // after its window and so is destroyed first.
    BridgeSession other(dispatcher, window);
    other.start_page_load();
    other.receive(json({{"kind", "invoke"},
                        {"name", "request_talvera_relay"},
                        {"args", kRelayArgs},
                        {"call", 1},
                        {"key", other.load_key()}})
                      .dump(),
                  reply("other"));
  }
  ASSERT_EQ(held.size(), 3u);
  // Ending one session must leave the other session's call alone, although both carry number 1.
  EXPECT_FALSE(held[1].cancelled.stop_requested());
  EXPECT_TRUE(held[2].cancelled.stop_requested()) << "its window went away";
}

TEST(OwedReply, IsAnsweredOnceAndCancelledWhenDropped) {
  Events events;
  {
    OwedReply answered(std::make_unique<RecordedReply>(events, "a"));
    answered.send("one");
    // Ignored, because the first answer settled the reply.
    answered.send("two");
    EXPECT_TRUE(answered.answered());
    OwedReply dropped(std::make_unique<RecordedReply>(events, "b"));
    // Still unanswered when the scope closes, so its destructor sends the cancellation the log
    // shows under "b".
    EXPECT_FALSE(dropped.answered());
  }
  EXPECT_EQ(events, (Events{"a one", "b " + kCancelled}));
}

}  // namespace
