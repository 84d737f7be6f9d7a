#include "bridge/bridge_session.hpp"

#include <variant>

#include "bridge/protocol.hpp"

namespace quillora::host {

extern const std::string_view kBridgeScriptSource;  // generated from src/bridge/bridge_script.js

namespace {

constexpr std::string_view kKeyPlaceholder = "__QUILLORA_LOAD_KEY__";

}  // namespace

OwedReply::~OwedReply() {
  if (channel_) send(failure_reply("Yêu cầu đã bị huỷ."));
}

void OwedReply::send(const std::string& text) {
  if (!channel_) return;
  auto channel = std::move(channel_);
  channel->send(text);
}

std::string bridge_script(std::string_view load_key) {
  std::string source(kBridgeScriptSource);
  source.replace(source.find(kKeyPlaceholder), kKeyPlaceholder.size(), load_key);
  return source;
}

BridgeSession::BridgeSession(const CommandDispatcher& dispatcher, BridgeWindow& window)
    : dispatcher_(dispatcher), window_(window) {}

std::string BridgeSession::start_page_load() {
  key_ = make_load_key();
  close_listener_.reset();
  return bridge_script(key_);
}

void BridgeSession::deliver_close_request() {
  if (auto listener = std::move(close_listener_)) listener->send(success_reply("close-requested"));
}

void BridgeSession::receive(std::string_view message, std::shared_ptr<OwedReply> reply) {
  auto parsed = parse_call(message, key_);
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    reply->send(failure_reply(*problem));
    return;
  }
  auto& call = std::get<BridgeCall>(parsed);
  switch (call.kind) {
    case CallKind::Invoke:
      dispatcher_.dispatch(window_.caller(), call.name, call.args, [reply](std::string text) { reply->send(text); });
      return;
    case CallKind::ListenClose:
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
