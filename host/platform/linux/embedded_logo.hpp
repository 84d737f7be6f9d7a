#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "glib_handles.hpp"

namespace quillora::host {

// The feather logo of the embedded documents, for the window icon and the about box.
gobject_ptr<GdkPixbuf> embedded_logo();

}  // namespace quillora::host
