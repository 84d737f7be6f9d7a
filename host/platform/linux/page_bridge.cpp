#include "page_bridge.hpp"

#include <string_view>

#include "bridge/protocol.hpp"
#include "gobject_ptr.hpp"

namespace quillora::host {

extern const std::string_view kBridgeScriptSource;  // generated from src/bridge/bridge_script.js

namespace {

constexpr std::string_view kKeyPlaceholder = "__QUILLORA_LOAD_KEY__";
constexpr const char* kChannel = "quillora";

}  // namespace

// One reply owed to the page; answered at most once, possibly later (close listener).
class PageBridge::PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    // An unanswered reply rejects the page's promise; answer it rather than leave it pending.
    if (reply_) send(failure_reply("Yêu cầu đã bị huỷ."));
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void send(const std::string& text) {
    if (!reply_) return;
    gobject_ptr<JSCValue> value(jsc_value_new_string(context_, text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
    webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// The bridge keeps its own reference: the web view holds the other one and is
// gone by the time the window object, and so this bridge, is destroyed.
PageBridge::PageBridge(WebKitUserContentManager* manager, const CommandDispatcher& dispatcher, Window window)
    : manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))),
      dispatcher_(dispatcher),
      window_(std::move(window)) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kChannel, nullptr);
  handler_id_ = g_signal_connect(manager_, "script-message-with-reply-received::quillora", G_CALLBACK(on_message), this);
  start_page_load();
}

PageBridge::~PageBridge() {
  g_signal_handler_disconnect(manager_, handler_id_);
  webkit_user_content_manager_unregister_script_message_handler(manager_, kChannel);
  g_object_unref(manager_);
}

void PageBridge::start_page_load() {
  key_ = make_load_key();
  close_listener_.reset();
  std::string source(kBridgeScriptSource);
  source.replace(source.find(kKeyPlaceholder), kKeyPlaceholder.size(), key_);
  webkit_user_content_manager_remove_all_scripts(manager_);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager_, script);
  webkit_user_script_unref(script);
}

void PageBridge::deliver_close_request() {
  if (auto listener = std::move(close_listener_)) listener->send(success_reply("close-requested"));
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                gpointer self) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  if (!jsc_value_is_string(value)) {
    pending->send(failure_reply("Yêu cầu gửi tới ứng dụng không hợp lệ."));
    return TRUE;
  }
  gchar_ptr text(jsc_value_to_string(value));
  static_cast<PageBridge*>(self)->handle(text.get(), std::move(pending));
  return TRUE;
}

void PageBridge::handle(const std::string& message, std::shared_ptr<PendingReply> reply) {
  auto parsed = parse_call(message, key_);
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    reply->send(failure_reply(*problem));
    return;
  }
  auto& call = std::get<BridgeCall>(parsed);
  switch (call.kind) {
    case CallKind::Invoke:
      dispatcher_.dispatch(window_.caller(), call.name, call.args,
                           [reply](std::string text) { reply->send(text); });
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
    case CallKind::Sync:
      reply->send(success_reply(nullptr));
      return;
    case CallKind::DestroyWindow:
      reply->send(success_reply(nullptr));
      // Let the reply leave before the view goes away.
      g_idle_add_once([](gpointer data) { (*static_cast<std::function<void()>*>(data))(); }, &window_.destroy);
      return;
  }
}

}  // namespace quillora::host
