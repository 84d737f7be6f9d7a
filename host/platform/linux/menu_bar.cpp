/*
 * Builds the menu bar from a GMenu model whose labels are rendered in one language when the model
 * is filled. The items hold only action names: GTK looks up "app." names on the application and
 * "win." names on the window, so no handler lives here. A language change empties and refills the
 * same model, and the widget made from it follows.
 */
#include "menu_bar.hpp"

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace quillora::host {

namespace {

using messages::Language;

std::string label(const char* code, Language language) { return messages::render({code, {}}, language); }

// Codes of menu.* in the catalogue, with the action each item names.
using Items = std::initializer_list<std::pair<const char*, const char*>>;

// Each inner list becomes an unnamed section, which GTK sets apart with a separator: the edit menu
// has three, of two, three and one items. The parent menus keep their own references, so the local
// handles can go.
void add_submenu(GMenu* bar, Language language, const char* code, std::initializer_list<Items> sections) {
  gobject_ptr<GMenu> menu(g_menu_new());
  for (const Items& items : sections) {
    gobject_ptr<GMenu> part(g_menu_new());
    for (const auto& [item, action] : items) g_menu_append(part.get(), label(item, language).c_str(), action);
    g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(part.get()));
  }
  g_menu_append_submenu(bar, label(code, language).c_str(), G_MENU_MODEL(menu.get()));
}

void fill(GMenu* bar, Language language) {
  add_submenu(bar, language, "menu.application", {{{"menu.about", "app.about"}}, {{"menu.quit", "app.quit"}}});
  add_submenu(bar, language, "menu.edit",
              {{{"menu.undo", "win.undo"}, {"menu.redo", "win.redo"}},
               {{"menu.cut", "win.cut"}, {"menu.copy", "win.copy"}, {"menu.paste", "win.paste"}},
               {{"menu.selectAll", "win.select-all"}}});
  add_submenu(bar, language, "menu.view", {{{"menu.fullscreen", "win.fullscreen"}}});
  add_submenu(bar, language, "menu.window", {{{"menu.minimize", "win.minimize"}, {"menu.closeWindow", "win.close"}}});
  add_submenu(bar, language, "menu.help", {{{"menu.about", "app.about"}}});
}

}  // namespace

Language system_language() {
  // GLib lists the languages by preference and ends with a null. Two letters are compared, so
  // "en_GB" counts as English, and a system set to German first and English second gets English.
  // With neither language listed, the loop runs out and Vietnamese is used.
  for (const char* const* language = g_get_language_names(); *language; ++language) {
    if (std::strncmp(*language, "vi", 2) == 0) return Language::kVietnamese;
    if (std::strncmp(*language, "en", 2) == 0) return Language::kEnglish;
  }
  return Language::kVietnamese;
}

MenuBar::MenuBar(GtkApplication* application, Language language) : model_(g_menu_new()), language_(language) {
  fill(model_.get(), language_);
  // Only keys that no page editor needs; the web view keeps its own editing shortcuts.
  static const char* const kQuit[] = {"<Control>q", nullptr};
  static const char* const kClose[] = {"<Control>w", nullptr};
  static const char* const kFullscreen[] = {"F11", nullptr};
  // Shortcuts are tied to action names, so they can be set before the window has added its
  // actions.
  gtk_application_set_accels_for_action(application, "app.quit", kQuit);
  gtk_application_set_accels_for_action(application, "win.close", kClose);
  gtk_application_set_accels_for_action(application, "win.fullscreen", kFullscreen);
  // The widget starts with a floating reference, which the box in the window takes when it packs
  // it.
  widget_ = gtk_menu_bar_new_from_model(G_MENU_MODEL(model_.get()));
}

void MenuBar::set_language(Language language) {
  if (language == language_) return;
  language_ = language;
  // The menu bar follows its model: new items replace the old ones in place.
  g_menu_remove_all(model_.get());
  fill(model_.get(), language_);
}

}  // namespace quillora::host
