/*
 * Picks one of two label sets from the user's language list, describes the menus as a GMenu model
 * and turns that into a GTK menu bar. Items carry only action names, so what they do is decided by
 * the action maps of the application and its window. Keyboard shortcuts are registered on the
 * application for the same names.
 */
#include "menu_bar.hpp"

#include <cstring>

#include "glib_handles.hpp"

namespace quillora::host {

namespace {

// Filled by position, and every field has the same type, so the compiler cannot notice swapped
// strings. A new field needs its text at the same place in both tables. An underscore marks the
// mnemonic: "Cu_t" answers to t.
struct Labels {
  const char *application, *about, *quit;
  const char *edit, *undo, *redo, *cut, *copy, *paste, *select_all;
  const char *view, *fullscreen;
  const char *window, *minimize, *close;
  const char* help;
};

constexpr Labels kVietnamese{"_Quillora",
                             "_Giới thiệu Quillora",
                             "_Thoát Quillora",
                             "_Sửa",
                             "_Hoàn tác",
                             "_Làm lại",
                             "Cắ_t",
                             "_Sao chép",
                             "_Dán",
                             "Chọn _tất cả",
                             "_Xem",
                             "_Toàn màn hình",
                             "_Cửa sổ",
                             "_Thu nhỏ",
                             "Đó_ng cửa sổ",
                             "_Trợ giúp"};
constexpr Labels kEnglish{"_Quillora", "_About Quillora", "_Quit Quillora", "_Edit",       "_Undo", "_Redo",
                          "Cu_t",      "_Copy",           "_Paste",         "Select _All", "_View", "_Full Screen",
                          "_Window",   "_Minimize",       "_Close Window",  "_Help"};

// The list runs from most to least preferred, and the first known language wins: French then
// English gives English. French alone matches nothing and falls through to Vietnamese.
const Labels& labels() {
  for (const char* const* language = g_get_language_names(); *language; ++language) {
    if (std::strncmp(*language, "vi", 2) == 0) return kVietnamese;
    if (std::strncmp(*language, "en", 2) == 0) return kEnglish;
  }
  return kVietnamese;
}

using Items = std::initializer_list<std::pair<const char*, const char*>>;

// Each inner list becomes one unlabelled section, which GTK sets apart with a separator. The
// models keep references to what is appended, so the local handles can be released.
void add_submenu(GMenu* bar, const char* label, std::initializer_list<Items> sections) {
  gobject_ptr<GMenu> menu(g_menu_new());
  for (const Items& items : sections) {
    gobject_ptr<GMenu> part(g_menu_new());
    for (const auto& [item, action] : items) g_menu_append(part.get(), item, action);
    g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(part.get()));
  }
  g_menu_append_submenu(bar, label, G_MENU_MODEL(menu.get()));
}

}  // namespace

GtkWidget* build_menu_bar(GtkApplication* application) {
  const Labels& text = labels();
  gobject_ptr<GMenu> bar(g_menu_new());
  // The braces nest as sections, then items: About and Quit are two sections of one item each.
  add_submenu(bar.get(), text.application, {{{text.about, "app.about"}}, {{text.quit, "app.quit"}}});
  add_submenu(bar.get(), text.edit,
              {{{text.undo, "win.undo"}, {text.redo, "win.redo"}},
               {{text.cut, "win.cut"}, {text.copy, "win.copy"}, {text.paste, "win.paste"}},
               {{text.select_all, "win.select-all"}}});
  add_submenu(bar.get(), text.view, {{{text.fullscreen, "win.fullscreen"}}});
  add_submenu(bar.get(), text.window, {{{text.minimize, "win.minimize"}, {text.close, "win.close"}}});
  add_submenu(bar.get(), text.help, {{{text.about, "app.about"}}});

  // Only keys that no page editor needs; the web view keeps its own editing shortcuts.
  static const char* const kQuit[] = {"<Control>q", nullptr};
  static const char* const kClose[] = {"<Control>w", nullptr};
  static const char* const kFullscreen[] = {"F11", nullptr};
  // Each call replaces the action's whole shortcut list, which is why the arrays end in nullptr.
  gtk_application_set_accels_for_action(application, "app.quit", kQuit);
  gtk_application_set_accels_for_action(application, "win.close", kClose);
  gtk_application_set_accels_for_action(application, "win.fullscreen", kFullscreen);
  // The new widget has a floating reference, which the container it is packed into takes over.
  return gtk_menu_bar_new_from_model(G_MENU_MODEL(bar.get()));
}

}  // namespace quillora::host
