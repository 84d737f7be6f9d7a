// The desktop program on Linux: GTK 3 and WebKitGTK.
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/identity.hpp"
#include "app/interface_language.hpp"
#include "app/platform.hpp"
#include "bridge/command_table.hpp"
#include "document_scheme.hpp"
#include "downloads.hpp"
#include "embedded_logo.hpp"
#include "glib_handles.hpp"
#include "inspector_environment.hpp"
#include "main_window.hpp"
#include "menu_bar.hpp"
#include "native_commands.hpp"
#include "software_rendering.hpp"
#include "spell/spell_checking.hpp"

namespace quillora::host {

namespace {

using application_info_ptr = glib_handle<WebKitApplicationInfo, webkit_application_info_unref>;

struct DesktopApp {
  StartOptions options;
  CommandDispatcher dispatcher;
  std::unique_ptr<NativeCommands> commands;  // after the dispatcher, which refers to it
  gobject_ptr<GtkApplication> application;
  gobject_ptr<WebKitWebContext> context;
  std::unique_ptr<MainWindow> window;
  // As the stored connections last read or written allow; nothing is configured before the first read.
  CorsAllowlist allowlist = cors_allowlist(nlohmann::json::object());
  // Until the page tells its own.
  messages::Language language = system_language();
};

// Per-user folder named after the identifier ($XDG_DATA_HOME/com.quillora.desktop);
// the web view keeps IndexedDB there, so the library survives restarts.
std::string user_folder(const char* base) {
  std::string folder = std::string(base) + "/" + std::string(kIdentifier);
  // Private at every start, also when it was made before with wider rights.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 || g_chmod(folder.c_str(), 0700) != 0) {
    throw std::runtime_error("cannot create " + folder);
  }
  return folder;
}

gobject_ptr<WebKitWebContext> make_web_context([[maybe_unused]] DesktopApp& app) {
  const std::string data = user_folder(g_get_user_data_dir());
  const std::string cache = user_folder(g_get_user_cache_dir());
  gobject_ptr<WebKitWebsiteDataManager> storage(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  gobject_ptr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(storage.get()));
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_document_scheme(context.get());
  save_downloads_to_user_folder(context.get(), std::filesystem::path(cache) / "downloads");
  // On until the page says the user switched it off.
  const char* languages[] = {spell::kLanguages[0], spell::kLanguages[1], nullptr};
  webkit_web_context_set_spell_checking_languages(context.get(), languages);
  webkit_web_context_set_spell_checking_enabled(context.get(), TRUE);

#ifdef QUILLORA_AUTOMATION
  if (app.options.automation) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    g_signal_connect(context.get(), "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer app_data) {
                       application_info_ptr info(webkit_application_info_new());
                       webkit_application_info_set_name(info.get(), std::string(kProductName).c_str());
                       webkit_application_info_set_version(info.get(), shared::kVersionMajor, shared::kVersionMinor,
                                                           shared::kVersionPatch);
                       webkit_automation_session_set_application_info(session, info.get());
                       // WebDriver drives the one main view, never a new one.
                       g_signal_connect(
                           session, "create-web-view",
                           G_CALLBACK(+[](WebKitAutomationSession*, gpointer desktop_data) -> WebKitWebView* {
                             auto* desktop = static_cast<DesktopApp*>(desktop_data);
                             return desktop->window ? desktop->window->web_view() : nullptr;
                           }),
                           app_data);
                     }),
                     &app);
  }
#endif
  return context;
}

void show_about(DesktopApp& app) {
  GtkWindow* parent = app.window ? gtk_application_get_active_window(app.application.get()) : nullptr;
  auto logo = embedded_logo();
  gtk_show_about_dialog(parent, "program-name", "Quillora", "version", std::string(kVersion).c_str(), "comments",
                        "AI SEO & Multi-Channel Script Writer", "logo", logo.get(), nullptr);
}

void on_startup(GApplication*, gpointer data) {
  auto& app = *static_cast<DesktopApp*>(data);
  app.context = make_web_context(app);
  const GActionEntry entries[] = {
      {"quit",
       +[](GSimpleAction*, GVariant*, gpointer app_data) {
         auto& desktop = *static_cast<DesktopApp*>(app_data);
         // Quitting asks the page first, like closing the window: it may have a save to finish.
         if (desktop.window && desktop.window->is_open()) {
           desktop.window->request_close();
         } else {
           g_application_quit(G_APPLICATION(desktop.application.get()));
         }
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"about",
       +[](GSimpleAction*, GVariant*, gpointer app_data) { show_about(*static_cast<DesktopApp*>(app_data)); },
       nullptr,
       nullptr,
       nullptr,
       {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(app.application.get()), entries, G_N_ELEMENTS(entries), &app);
}

void on_activate(GApplication*, gpointer data) {
  auto& app = *static_cast<DesktopApp*>(data);
  if (app.window && app.window->is_open()) {
    app.window->present();  // a second launch brings the one window forward
    return;
  }
  app.window = std::make_unique<MainWindow>(app.application.get(), app.context.get(), app.dispatcher, app.language,
                                            app.options.automation);
  app.window->allow_without_cors(app.allowlist);
}

}  // namespace

std::string automation_refusal() {
  return messages::render(messages::Message{"app.noAutomation", {{"option", "--automation"}}}, system_language());
}

int run_desktop_app(int argc, char** argv, const StartOptions& options) {
  // Before GTK, WebKit or any thread: WebKit reads these when it starts. Only
  // the test build, driven for automation, keeps them.
  if (!options.automation) remove_inspector_variables();
  prefer_cpu_painting_on_software_renderer();
  spell::use_own_dictionaries();
  if (!gtk_init_check(&argc, &argv)) throw std::runtime_error("cannot open the display");
  // The window's class on X11 is the application id, which the desktop entry's
  // StartupWMClass names, whatever the file the program was started from.
  gdk_set_program_class(std::string(kIdentifier).c_str());
  DesktopApp app;
  app.options = options;
  app.commands = std::make_unique<NativeCommands>(
      app.dispatcher,
      [&app](CorsAllowlist allowlist) {
        app.allowlist = std::move(allowlist);
        if (app.window) app.window->allow_without_cors(app.allowlist);
      },
      options.image_authority);
  register_interface_language_command(app.dispatcher, [&app](messages::Language language) {
    app.language = language;
    if (app.window) app.window->set_interface_language(language);
  });
  spell::register_spell_checking_command(app.dispatcher, [&app](bool enabled) {
    if (app.context) webkit_web_context_set_spell_checking_enabled(app.context.get(), enabled);
  });
  // Tests start several instances side by side; users get one instance.
  const auto flags = options.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
  app.application.reset(gtk_application_new(std::string(kIdentifier).c_str(), flags));
  g_signal_connect(app.application.get(), "startup", G_CALLBACK(on_startup), &app);
  g_signal_connect(app.application.get(), "activate", G_CALLBACK(on_activate), &app);
  const int status = g_application_run(G_APPLICATION(app.application.get()), argc, argv);
  app.window.reset();
  app.application.reset();
  app.commands.reset();  // joins the workers: a command may still be finishing
  return status;
}

}  // namespace quillora::host
