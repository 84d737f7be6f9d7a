/*
 * Builds the GTK window that holds the menu bar and the web view, and answers WebKit's signals
 * until the window is destroyed. The constructor installs the loopback guard, creates the view and
 * its bridge, connects the signals and only then loads the entry page. The title bar and the
 * win.close action meet in request_close, which asks a listening page and otherwise calls destroy;
 * the destroy signal then clears window_ and web_view_, so a null pointer means the window is
 * gone. allow_without_cors feeds both the guard and the view from one allowlist.
 */
#include "main_window.hpp"

#include <string>
#include <vector>

#include "app/diagnostics.hpp"
#include "app/identity.hpp"
#include "app/navigation.hpp"
#include "embedded_logo.hpp"
#include "glib_handles.hpp"
#include "menu_bar.hpp"

namespace quillora::host {
namespace {

// The web process module (web_process/loopback_guard.cpp), in a folder of its
// own under the data folder fixed at build time: WebKit loads every module it finds there.
constexpr const char* kGuardFolder = "web-process";
constexpr const char* kGuardModule = "libquillora_loopback_guard.so";
constexpr const char* kLoopbackOriginsMessage = "loopback-origins";

// What the guard of a web process that starts now begins with; main thread only.
std::vector<std::string>& current_loopback_origins() {
  static std::vector<std::string> origins;
  return origins;
}

// The pointer array only borrows from `texts`; GLib copies the strings into the variant. The
// length is passed explicitly, so no closing null is needed and an empty list gives an empty
// string array. The result is a floating reference, which the WebKit call that receives it takes
// over.
GVariant* string_list(const std::vector<std::string>& texts) {
  std::vector<const char*> items;
  for (const auto& text : texts) items.push_back(text.c_str());
  return g_variant_new_strv(items.data(), static_cast<gssize>(items.size()));
}

// Once per process, before the first web process starts. Without the guard a
// loopback pattern would open every port of its host, so they stay off.
bool install_loopback_guard(WebKitWebContext* context) {
  // The static's initialiser runs on the first call only. Later calls get that first answer,
  // whatever context they pass, and the signal is not connected twice.
  static const bool installed = [context] {
    gchar_ptr guard_folder(g_build_filename(QUILLORA_DATA_DIR, kGuardFolder, nullptr));
    gchar_ptr module(g_build_filename(guard_folder.get(), kGuardModule, nullptr));
    if (!g_file_test(module.get(), G_FILE_TEST_IS_REGULAR)) {
      log_failure("web view", "no loopback guard", "local publishing targets stay closed");
      return false;
    }
    webkit_web_context_set_web_extensions_directory(context, guard_folder.get());
    // WebKit emits this each time it is about to start a web process, so the list is read then and
    // not now. A process that replaces a crashed one therefore begins with the origins of the
    // latest allow_without_cors.
    g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(+[](WebKitWebContext* started, gpointer) {
                       webkit_web_context_set_web_extensions_initialization_user_data(
                           started, string_list(current_loopback_origins()));
                     }),
                     nullptr);
    return true;
  }();
  return installed;
}

// The page sends its credentials in headers and never asks for a password: a
// server's challenge would only draw WebKit's sign-in dialog, in the server's
// own words, over the program. Each refusal leaves a line, with a running count.
gboolean refuse_authentication(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
  static unsigned long refused = 0;
  const char* host = webkit_authentication_request_get_host(request);
  log_failure("web view", "refused a sign-in request",
              std::string(host ? host : "") + ":" + std::to_string(webkit_authentication_request_get_port(request)) +
                  " (" + std::to_string(++refused) + " so far)");
  webkit_authentication_request_cancel(request);
  // TRUE tells WebKit the request is handled, which keeps its own dialog from appearing.
  return TRUE;
}

}  // namespace

MainWindow::MainWindow(GtkApplication* application, WebKitWebContext* context, const CommandDispatcher& dispatcher,
                       messages::Language language, bool automation)
    : context_(context), menu_bar_(application, language) {
  loopback_guard_ = install_loopback_guard(context);
  gobject_ptr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  gobject_ptr<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
      "enable-back-forward-navigation-gestures", FALSE, "enable-write-console-messages-to-stdout",
      g_getenv("QUILLORA_CONSOLE") != nullptr, nullptr));
  // Context, content manager and automation flag can be set only while the view is constructed,
  // hence g_object_new with properties. The new widget's reference is floating until the box below
  // takes it, so web_view_ is a plain pointer that the window's widget tree keeps alive.
  web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                           content.get(), "settings", settings.get(), "is-controlled-by-automation",
                                           automation ? TRUE : FALSE, nullptr));

  // Made before the first load, because the bridge's constructor registers the message channel and
  // adds the scripts that run at document start.
  bridge_ = std::make_unique<PageBridge>(
      content.get(), dispatcher,
      PageBridge::Window{[this] {
                           // Read at each call, so the caller carries the address the view shows
                           // at that moment. Once the window is destroyed the address is empty.
                           const char* address = web_view_ ? webkit_web_view_get_uri(web_view_) : nullptr;
                           return Caller{std::string(kMainWindowLabel), address ? address : ""};
                         },
                         [this] { destroy(); }});

  // The page's light slate background, so nothing flashes white before it paints.
  const GdkRGBA background{0.973, 0.980, 0.988, 1.0};
  webkit_web_view_set_background_color(web_view_, &background);
  // The page can never be smaller than this; the window follows.
  gtk_widget_set_size_request(GTK_WIDGET(web_view_), kMinInnerWidth, kMinInnerHeight);

  window_ = GTK_WINDOW(gtk_application_window_new(application));
  gtk_window_set_title(window_, kMainWindowTitle.data());
  gtk_window_set_resizable(window_, TRUE);
  gtk_window_set_decorated(window_, TRUE);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  // The installed icon, named after the application as the desktop entry names it;
  // run from the build tree, where no theme has it, the page's logo.
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), kIdentifier.data())) {
    gtk_window_set_icon_name(window_, kIdentifier.data());
  } else if (auto logo = embedded_logo()) {
    gtk_window_set_icon(window_, logo.get());
  }

  GtkWidget* menu_bar = menu_bar_.widget();
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), menu_bar, FALSE, FALSE, 0);
  // The web view alone expands and takes all spare height; the menu bar above it keeps its natural
  // height.
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(web_view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), column);

  // 1280 × 800 for the page itself: the menu bar comes on top.
  int menu_height = 0;
  // GTK reports no height for a hidden widget, so the menu bar is shown before it is measured.
  // With a menu bar 30 pixels high, for example, the default height becomes 800 + 30 = 830.
  gtk_widget_show_all(menu_bar);
  gtk_widget_get_preferred_height(menu_bar, nullptr, &menu_height);
  gtk_window_set_default_size(window_, kInnerWidth, kInnerHeight + menu_height);

  // Needs window_, since the actions are added to the window itself. GTK offers an application
  // window's actions under the prefix "win.", the names the menu items use.
  build_actions();
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  // GTK frees both widgets after this, while the MainWindow object may live on. Clearing the
  // pointers turns later calls to present, request_close and destroy into no-ops.
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* window = static_cast<MainWindow*>(self);
                     window->window_ = nullptr;
                     window->web_view_ = nullptr;
                   }),
                   this);
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(web_view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(web_view_, "authenticate", G_CALLBACK(refuse_authentication), nullptr);
  // window.close() from the page, or a WebDriver session that ends.
  g_signal_connect(web_view_, "close",
                   G_CALLBACK(+[](WebKitWebView*, gpointer self) { static_cast<MainWindow*>(self)->destroy(); }), this);
  // A dead web process leaves the view empty, so the page is loaded again. That load passes
  // through on_load_changed like the first one and gives the bridge a new key.
  g_signal_connect(web_view_, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
                     webkit_web_view_reload(view);
                   }),
                   nullptr);

  // Comes after the signals are connected, so the first navigation already goes through
  // on_decide_policy and on_load_changed.
  webkit_web_view_load_uri(web_view_, kEntryUrl.data());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
}

void MainWindow::present() {
  if (window_) gtk_window_present(window_);
}

void MainWindow::allow_without_cors(const CorsAllowlist& allowlist) {
  // Stored before anything is sent: processes that start later read this list, and the message
  // below brings it to those already running. Without the guard the list stays empty, matching the
  // loopback patterns that are left out further down.
  current_loopback_origins() = loopback_guard_ ? allowlist.loopback_origins : std::vector<std::string>{};
  webkit_web_context_send_message_to_all_extensions(
      context_, webkit_user_message_new(kLoopbackOriginsMessage, string_list(current_loopback_origins())));
  // The origins above belong to the context and are updated even when the window is gone; the
  // patterns belong to the view and need it.
  if (!web_view_) return;
  const auto patterns = loopback_guard_ ? allowlist.patterns : patterns_off_loopback(allowlist);
  std::vector<const char*> list;
  for (const auto& pattern : patterns) list.push_back(pattern.c_str());
  // WebKit finds the end of the list by this null. The pointers borrow from `patterns`, which must
  // stay alive and unchanged until the call returns.
  list.push_back(nullptr);
  webkit_web_view_set_cors_allowlist(web_view_, list.data());
}

void MainWindow::request_close() {
  if (!window_) return;
  // With a listener the window stays open after this call, and it is the page that must ask for
  // the window to be destroyed.
  if (bridge_->has_close_listener()) {
    bridge_->deliver_close_request();
  } else {
    destroy();
  }
}

void MainWindow::destroy() {
  // The destroy signal clears window_ during this call, so a second call does nothing.
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
}

void MainWindow::build_actions() {
  auto* self = this;
  const GActionEntry entries[] = {
      {"close",
       +[](GSimpleAction*, GVariant*, gpointer data) { static_cast<MainWindow*>(data)->request_close(); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"minimize",
       +[](GSimpleAction*, GVariant*, gpointer data) { gtk_window_iconify(static_cast<MainWindow*>(data)->window_); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"fullscreen",
       +[](GSimpleAction*, GVariant*, gpointer data) {
         auto* window = static_cast<MainWindow*>(data);
         window->fullscreen_ ? gtk_window_unfullscreen(window->window_) : gtk_window_fullscreen(window->window_);
         // Flipped after each switch, so one activation enters fullscreen and the next leaves it.
         window->fullscreen_ = !window->fullscreen_;
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(window_), entries, G_N_ELEMENTS(entries), self);

  // Edit items run the web view's own editing commands, as its shortcuts do.
  static constexpr std::pair<const char*, const char*> kEditing[] = {
      {"undo", WEBKIT_EDITING_COMMAND_UNDO},   {"redo", WEBKIT_EDITING_COMMAND_REDO},
      {"cut", WEBKIT_EDITING_COMMAND_CUT},     {"copy", WEBKIT_EDITING_COMMAND_COPY},
      {"paste", WEBKIT_EDITING_COMMAND_PASTE}, {"select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL},
  };
  for (const auto& [name, command] : kEditing) {
    gobject_ptr<GSimpleAction> action(g_simple_action_new(name, nullptr));
    // One handler serves all six actions and finds its command on the action that fired. The
    // commands are string literals, so the stored pointer stays valid and needs no release
    // function.
    g_object_set_data(G_OBJECT(action.get()), "editing-command", const_cast<char*>(command));
    g_signal_connect(action.get(), "activate", G_CALLBACK(+[](GSimpleAction* edit, GVariant*, gpointer data) {
                       auto* window = static_cast<MainWindow*>(data);
                       if (!window->web_view_) return;
                       webkit_web_view_execute_editing_command(
                           window->web_view_,
                           static_cast<const char*>(g_object_get_data(G_OBJECT(edit), "editing-command")));
                     }),
                     this);
    // The window takes its own reference to the action, so it outlives the local handle.
    g_action_map_add_action(G_ACTION_MAP(window_), G_ACTION(action.get()));
  }
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<MainWindow*>(self)->request_close();
  return TRUE;  // the window goes only through destroy()
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer self) {
  // The remaining type concerns responses; FALSE leaves those to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const auto kind =
      type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION ? NavigationKind::InPlace : NavigationKind::NewWindow;
  switch (decide_navigation(kind, address ? address : "", webkit_navigation_action_is_user_gesture(action))) {
    case NavigationDecision::Show: webkit_policy_decision_use(decision); break;
    case NavigationDecision::Download: webkit_policy_decision_download(decision); break;
    case NavigationDecision::OpenOutside:
      webkit_policy_decision_ignore(decision);
      // The view stays on its page and the desktop opens the address. The result of
      // outside_address is used without a test, so decide_navigation must answer OpenOutside only
      // where outside_address gives a value.
      gtk_show_uri_on_window(static_cast<MainWindow*>(self)->window_, outside_address(address)->c_str(),
                             GDK_CURRENT_TIME, nullptr);
      break;
    case NavigationDecision::Ignore: webkit_policy_decision_ignore(decision); break;
  }
  return TRUE;
}

void MainWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Only the start of a load counts: renewing the key at a later event of the same load would make
  // the bridge refuse the page that load brings.
  if (event == WEBKIT_LOAD_STARTED) static_cast<MainWindow*>(self)->bridge_->start_page_load();
}

}  // namespace quillora::host
