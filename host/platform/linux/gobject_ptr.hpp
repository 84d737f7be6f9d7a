/*
 * Deleters that let std::unique_ptr own GLib handles, each released the way its kind needs: an
 * unref for objects, a free for errors and plain memory.
 */
#pragma once

#include <glib-object.h>

#include <memory>

namespace quillora::host {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using gobject_ptr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using gerror_ptr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using gchar_ptr = std::unique_ptr<gchar, GFree>;

}  // namespace quillora::host
