#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge/command_table.hpp"

namespace quillora::host {

// The host's end of the command bridge for one web view: injects the bridge
// script into the main frame with a key of its own for every page load, and
// answers the page's messages through WebKit's message replies.
class PageBridge {
 public:
  struct Window {
    std::function<Caller()> caller;       // label and current page address
    std::function<void()> destroy;        // closes the window for good
  };

  PageBridge(WebKitUserContentManager* manager, const CommandDispatcher& dispatcher, Window window);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // A new page load begins: a new key, and the old page's calls are refused.
  void start_page_load();

  // True while the current page has a close listener registered.
  bool has_close_listener() const { return close_listener_ != nullptr; }
  // Hands a close request to the page's listeners.
  void deliver_close_request();

 private:
  class PendingReply;
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(const std::string& message, std::shared_ptr<PendingReply> reply);

  WebKitUserContentManager* manager_;
  const CommandDispatcher& dispatcher_;
  Window window_;
  std::string key_;
  std::shared_ptr<PendingReply> close_listener_;
  gulong handler_id_ = 0;
};

}  // namespace quillora::host
