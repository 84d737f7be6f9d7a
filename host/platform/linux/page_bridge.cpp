#include "page_bridge.hpp"

#include "bridge/protocol.hpp"
#include "glib_handles.hpp"

namespace quillora::host {

namespace {

constexpr const char* kChannel = "quillora";

using script_reply_ptr = glib_handle<WebKitScriptMessageReply, webkit_script_message_reply_unref>;
using user_script_ptr = glib_handle<WebKitUserScript, webkit_user_script_unref>;

// A reply through WebKit's message reply, as a string in the page's context.
class ScriptReply final : public ReplyChannel {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

  void send(const std::string& text) override {
    gobject_ptr<JSCValue> value(jsc_value_new_string(context_.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply_.get(), value.get());
  }

 private:
  script_reply_ptr reply_;
  gobject_ptr<JSCContext> context_;
};

}  // namespace

// The bridge keeps its own reference: the web view holds the other one and is
// gone by the time the window object, and so this bridge, is destroyed.
PageBridge::PageBridge(WebKitUserContentManager* manager, const CommandDispatcher& dispatcher, Window window)
    : manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))),
      window_(std::move(window)),
      session_(dispatcher, *this) {
  // Only the host's own world gets the channel: no page script and no frame can post to it.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_.get(), kChannel,
                                                                         std::string(kBridgeWorld).c_str());
  handler_id_ =
      g_signal_connect(manager_.get(), "script-message-with-reply-received::quillora", G_CALLBACK(on_message), this);
  start_page_load();
}

PageBridge::~PageBridge() {
  g_signal_handler_disconnect(manager_.get(), handler_id_);
  webkit_user_content_manager_unregister_script_message_handler_in_world(manager_.get(), kChannel,
                                                                         std::string(kBridgeWorld).c_str());
}

void PageBridge::start_page_load() {
  const std::string source = session_.start_page_load();
  webkit_user_content_manager_remove_all_scripts(manager_.get());
  user_script_ptr bridge(webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                          std::string(kBridgeWorld).c_str(), nullptr, nullptr));
  webkit_user_content_manager_add_script(manager_.get(), bridge.get());
  const std::string page_side(page_script());
  user_script_ptr page(webkit_user_script_new(page_side.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager_.get(), page.get());
}

void PageBridge::destroy_soon() {
  // From the loop, so the reply leaves before the view goes away.
  g_idle_add_once([](gpointer data) { (*static_cast<std::function<void()>*>(data))(); }, &window_.destroy);
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                gpointer self) {
  auto pending = std::make_shared<OwedReply>(std::make_unique<ScriptReply>(reply, jsc_value_get_context(value)));
  if (!jsc_value_is_string(value)) {
    pending->send(failure_reply(message(codes::bridge::kBadMessage)));
    return TRUE;
  }
  // As bytes with their length: a NUL inside must reach the session, which refuses it.
  gbytes_ptr bytes(jsc_value_to_string_as_bytes(value));
  gsize length = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &length));
  static_cast<PageBridge*>(self)->session_.receive(std::string_view(data ? data : "", length), std::move(pending));
  return TRUE;
}

}  // namespace quillora::host
