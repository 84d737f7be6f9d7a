#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "bridge/bridge_session.hpp"
#include "bridge/command_table.hpp"
#include "glib_handles.hpp"

namespace quillora::host {

// WebKit's side of the command bridge for one web view: injects the session's
// bridge script into the main frame at every page load and carries the page's
// messages and their replies. The rules live in BridgeSession.
class PageBridge final : private BridgeWindow {
 public:
  struct Window {
    std::function<Caller()> caller;  // label and current page address
    std::function<void()> destroy;   // closes the window for good
  };

  PageBridge(WebKitUserContentManager* manager, const CommandDispatcher& dispatcher, Window window);
  ~PageBridge() override;
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // A new page load begins: a new key, and the old page's calls are refused.
  void start_page_load();

  bool has_close_listener() const { return session_.has_close_listener(); }
  void deliver_close_request() { session_.deliver_close_request(); }

 private:
  Caller caller() const override { return window_.caller(); }
  void destroy_soon() override;
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);

  gobject_ptr<WebKitUserContentManager> manager_;
  Window window_;
  BridgeSession session_;
  gulong handler_id_ = 0;
};

}  // namespace quillora::host
