#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app/cors_allowlist.hpp"
#include "bridge/command_table.hpp"
#include "menu_bar.hpp"
#include "page_bridge.hpp"

namespace quillora::host {

// The one window: a menu bar over the web view that shows the embedded page.
class MainWindow {
 public:
  MainWindow(GtkApplication* application, WebKitWebContext* context, const CommandDispatcher& dispatcher,
             messages::Language language, bool automation);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  WebKitWebView* web_view() const { return web_view_; }
  bool is_open() const { return window_ != nullptr; }
  void present();
  // The page's interface language: the menu bar relabels at once.
  void set_interface_language(messages::Language language) { menu_bar_.set_language(language); }

  // The user asked to close (title bar, Ctrl+W, Quit): the page decides if it
  // listens for that, otherwise the window closes at once.
  void request_close();
  void destroy();

  // Lets page script read answers without CORS headers from the configured
  // targets only; the page's own requests to them depend on it.
  void allow_without_cors(const CorsAllowlist& allowlist);

 private:
  void build_actions();
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);

  WebKitWebContext* context_;
  bool loopback_guard_ = false;
  GtkWindow* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  std::unique_ptr<PageBridge> bridge_;
  MenuBar menu_bar_;
  bool fullscreen_ = false;
};

}  // namespace quillora::host
