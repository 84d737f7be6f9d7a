#pragma once

#include <gtk/gtk.h>

namespace quillora::host {

// The application menu (application, edit, view, window, help), in Vietnamese
// unless the system speaks English. Items name app.* and win.* actions.
GtkWidget* build_menu_bar(GtkApplication* application);

}  // namespace quillora::host
