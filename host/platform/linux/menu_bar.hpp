#pragma once

#include <gtk/gtk.h>

#include "glib_handles.hpp"
#include "quillora/messages/catalogue.hpp"

namespace quillora::host {

// The language the menu shows before the page has told its own: Vietnamese
// unless the system speaks English.
messages::Language system_language();

// The application menu (application, edit, view, window, help), labelled from
// the catalogue in the interface language. Items name app.* and win.* actions.
class MenuBar {
 public:
  MenuBar(GtkApplication* application, messages::Language language);
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // Owned by the window it is packed into.
  GtkWidget* widget() const { return widget_; }
  // Relabels every menu now.
  void set_language(messages::Language language);

 private:
  gobject_ptr<GMenu> model_;
  GtkWidget* widget_ = nullptr;
  messages::Language language_;
};

}  // namespace quillora::host
