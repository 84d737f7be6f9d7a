/*
 * Runs one view's side of the bridge: each message is parsed against the current load key, then
 * answered at once, kept as the close listener or passed to the dispatcher. start_page_load has to
 * come first, since an empty key matches no message. Replies are shared OwedReply objects, so a
 * forgotten one is answered when its last holder lets go. The session takes no lock around its
 * key, listener and call table, so its methods must not run concurrently.
 */
#include "bridge/bridge_session.hpp"

#include <utility>
#include <variant>

#include "bridge/protocol.hpp"

namespace quillora::host {

extern const std::string_view kBridgeScriptSource;  // generated from src/bridge/bridge_script.js
extern const std::string_view kPageScriptSource;    // generated from src/bridge/page_script.js

namespace {

constexpr std::string_view kKeyPlaceholder = "__QUILLORA_LOAD_KEY__";

// Writes the failure reply of `code` (a JSON object literal) where `placeholder` stands.
void write_reply(std::string& source, std::string_view placeholder, std::string_view code) {
  const auto at = source.find(placeholder);
  if (at != std::string::npos) source.replace(at, placeholder.size(), failure_reply(message(code)));
}

std::string script_with_replies(std::string_view source) {
  std::string script(source);
  write_reply(script, "__QUILLORA_BAD_MESSAGE__", codes::bridge::kBadMessage);
  write_reply(script, "__QUILLORA_CLOSE_LISTENER_NOT_FUNCTION__", codes::bridge::kCloseListenerNotFunction);
  return script;
}

}  // namespace

OwedReply::~OwedReply() {
  if (channel_) send(failure_reply(message(codes::bridge::kCancelled)));
}

void OwedReply::send(const std::string& text) {
  if (!channel_) return;
  // Emptying channel_ before sending marks the reply as answered, so a second send, even one made
  // from inside the channel, stops at the check above.
  auto channel = std::move(channel_);
  channel->send(text);
}

std::string bridge_script(std::string_view load_key) {
  std::string source = script_with_replies(kBridgeScriptSource);
  // The source must contain the key placeholder: with npos as the position, replace throws
  // std::out_of_range.
  source.replace(source.find(kKeyPlaceholder), kKeyPlaceholder.size(), load_key);
  return source;
}

std::string_view page_script() {
  // Built on the first call and kept until the program ends, so the returned view stays valid.
  static const std::string script = script_with_replies(kPageScriptSource);
  return script;
}

BridgeSession::BridgeSession(const CommandDispatcher& dispatcher, BridgeWindow& window)
    : dispatcher_(dispatcher), window_(window) {}

BridgeSession::~BridgeSession() { cancel_calls_in_flight(); }

std::string BridgeSession::start_page_load() {
  key_ = make_load_key();
  close_listener_.reset();
  cancel_calls_in_flight();
  return bridge_script(key_);
}

void BridgeSession::cancel_calls_in_flight() {
  // A fresh table: replies of the old calls, when they come, find theirs gone.
  const auto old = std::exchange(in_flight_, std::make_shared<CallsInFlight>());
  for (auto& [number, source] : *old) source.request_stop();
}

void BridgeSession::invoke(std::string_view name, const nlohmann::json& args, std::optional<std::uint64_t> number,
                           std::shared_ptr<OwedReply> reply) {
  Caller caller = window_.caller();
  // A call without a number cannot be named in a later cancel, so it gets no table entry and its
  // token never reports a stop.
  if (!number) {
    dispatcher_.dispatch(caller, name, args, [reply](std::string text) { reply->send(text); });
    return;
  }
  std::stop_source source;
  caller.cancelled = source.get_token();
  // Registered before dispatch because a handler may reply at once; the entry must already be
  // there for that reply to erase.
  in_flight_->insert_or_assign(*number, std::move(source));
  dispatcher_.dispatch(caller, name, args,
                       [reply, number = *number, calls = std::weak_ptr(in_flight_)](std::string text) {
                         if (auto table = calls.lock()) table->erase(number);
                         reply->send(text);
                       });
}

void BridgeSession::deliver_close_request() {
  // Moving the listener out leaves the member empty, so one registration hears one close request
  // and the page must register again for the next.
  if (auto listener = std::move(close_listener_)) listener->send(success_reply("close-requested"));
}

void BridgeSession::receive(std::string_view message, std::shared_ptr<OwedReply> reply) {
  auto parsed = parse_call(message, key_);
  if (auto* problem = std::get_if<Message>(&parsed)) {
    reply->send(failure_reply(*problem));
    return;
  }
  auto& call = std::get<BridgeCall>(parsed);
  switch (call.kind) {
    case CallKind::Invoke: invoke(call.name, call.args, call.call, std::move(reply)); return;
    case CallKind::Cancel:
      // A target that has already finished is no longer in the table; the cancel still succeeds.
      if (const auto found = in_flight_->find(call.target); found != in_flight_->end()) {
        found->second.request_stop();
        in_flight_->erase(found);
      }
      reply->send(success_reply(nullptr));
      return;
    case CallKind::ListenClose:
      // The replaced listener gets a success value here; merely dropping it would send its page
      // promise a cancellation failure.
      if (close_listener_) close_listener_->send(success_reply("superseded"));
      close_listener_ = std::move(reply);
      return;
    case CallKind::UnlistenClose:
      if (close_listener_) close_listener_->send(success_reply("cancelled"));
      close_listener_.reset();
      reply->send(success_reply(nullptr));
      return;
    case CallKind::Sync: reply->send(success_reply(nullptr)); return;
    case CallKind::DestroyWindow:
      reply->send(success_reply(nullptr));
      window_.destroy_soon();
      return;
  }
}

}  // namespace quillora::host
