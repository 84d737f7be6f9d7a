#pragma once

// One owner type for every GLib, GObject and libsecret handle the host holds:
// each is released by its own free function exactly once, when its owner goes.
#include <glib-object.h>
#include <libsecret/secret.h>

#include <memory>

namespace quillora::host {

template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* handle) const {
    if (handle) Free(handle);
  }
};
template <typename T, auto Free>
using glib_handle = std::unique_ptr<T, FreeWith<Free>>;

template <typename T>
using gobject_ptr = glib_handle<T, g_object_unref>;
using gerror_ptr = glib_handle<GError, g_error_free>;
using gchar_ptr = glib_handle<gchar, g_free>;
using gbytes_ptr = glib_handle<GBytes, g_bytes_unref>;
using ghash_table_ptr = glib_handle<GHashTable, g_hash_table_unref>;
using gmain_context_ptr = glib_handle<GMainContext, g_main_context_unref>;
using secret_value_ptr = glib_handle<SecretValue, secret_value_unref>;

inline void free_object_list(GList* objects) { g_list_free_full(objects, g_object_unref); }
// A list that owns a reference to each of its objects.
using gobject_list_ptr = glib_handle<GList, free_object_list>;

// The GError a call may fill in, freed with its owner:
//   GErrorSlot error; call(..., error.out()); if (error) log(error.message());
class GErrorSlot {
 public:
  GErrorSlot() = default;
  ~GErrorSlot() { g_clear_error(&error_); }
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;

  // Empties the slot first, so one slot serves several calls in turn.
  GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  explicit operator bool() const { return error_ != nullptr; }
  const char* message() const { return error_ ? error_->message : ""; }

 private:
  GError* error_ = nullptr;
};

}  // namespace quillora::host
