#include "menu_bar.hpp"

#include <cstring>

#include "gobject_ptr.hpp"

namespace quillora::host {

namespace {

struct Labels {
  const char *application, *about, *quit;
  const char *edit, *undo, *redo, *cut, *copy, *paste, *select_all;
  const char *view, *fullscreen;
  const char *window, *minimize, *close;
  const char* help;
};

constexpr Labels kVietnamese{"_Quillora", "_Giới thiệu Quillora", "_Thoát Quillora",
                             "_Sửa", "_Hoàn tác", "_Làm lại", "Cắ_t", "_Sao chép", "_Dán", "Chọn _tất cả",
                             "_Xem", "_Toàn màn hình",
                             "_Cửa sổ", "_Thu nhỏ", "Đó_ng cửa sổ",
                             "_Trợ giúp"};
constexpr Labels kEnglish{"_Quillora", "_About Quillora", "_Quit Quillora",
                          "_Edit", "_Undo", "_Redo", "Cu_t", "_Copy", "_Paste", "Select _All",
                          "_View", "_Full Screen",
                          "_Window", "_Minimize", "_Close Window",
                          "_Help"};

const Labels& labels() {
  for (const char* const* language = g_get_language_names(); *language; ++language) {
    if (std::strncmp(*language, "vi", 2) == 0) return kVietnamese;
    if (std::strncmp(*language, "en", 2) == 0) return kEnglish;
  }
  return kVietnamese;
}

GMenu* section(std::initializer_list<std::pair<const char*, const char*>> items) {
  GMenu* menu = g_menu_new();
  for (const auto& [label, action] : items) g_menu_append(menu, label, action);
  return menu;
}

void add_submenu(GMenu* bar, const char* label, std::initializer_list<GMenu*> sections) {
  gobject_ptr<GMenu> menu(g_menu_new());
  for (GMenu* part : sections) {
    g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(part));
    g_object_unref(part);
  }
  g_menu_append_submenu(bar, label, G_MENU_MODEL(menu.get()));
}

}  // namespace

GtkWidget* build_menu_bar(GtkApplication* application) {
  const Labels& text = labels();
  gobject_ptr<GMenu> bar(g_menu_new());
  add_submenu(bar.get(), text.application, {section({{text.about, "app.about"}}), section({{text.quit, "app.quit"}})});
  add_submenu(bar.get(), text.edit,
              {section({{text.undo, "win.undo"}, {text.redo, "win.redo"}}),
               section({{text.cut, "win.cut"}, {text.copy, "win.copy"}, {text.paste, "win.paste"}}),
               section({{text.select_all, "win.select-all"}})});
  add_submenu(bar.get(), text.view, {section({{text.fullscreen, "win.fullscreen"}})});
  add_submenu(bar.get(), text.window, {section({{text.minimize, "win.minimize"}, {text.close, "win.close"}})});
  add_submenu(bar.get(), text.help, {section({{text.about, "app.about"}})});

  // Only keys that no page editor needs; the web view keeps its own editing shortcuts.
  static const char* const kQuit[] = {"<Control>q", nullptr};
  static const char* const kClose[] = {"<Control>w", nullptr};
  static const char* const kFullscreen[] = {"F11", nullptr};
  gtk_application_set_accels_for_action(application, "app.quit", kQuit);
  gtk_application_set_accels_for_action(application, "win.close", kClose);
  gtk_application_set_accels_for_action(application, "win.fullscreen", kFullscreen);
  return gtk_menu_bar_new_from_model(G_MENU_MODEL(bar.get()));
}

}  // namespace quillora::host
