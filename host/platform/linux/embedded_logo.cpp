/*
 * Decodes the embedded PNG into a pixbuf, giving null when the document is not found, does not
 * decompress or does not decode.
 */
#include "embedded_logo.hpp"

#include "assets/document_table.hpp"

namespace quillora::host {

gobject_ptr<GdkPixbuf> embedded_logo() {
  const EmbeddedDocument* logo = find_document(embedded_documents(), "/assets/feather-logo.png");
  auto bytes = logo ? decompress(*logo) : std::nullopt;
  if (!bytes) return nullptr;
  gobject_ptr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes->data()), bytes->size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    return nullptr;
  }
  GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // The loader owns its picture, so the extra reference keeps it alive once the loader goes.
  return gobject_ptr<GdkPixbuf>(picture ? GDK_PIXBUF(g_object_ref(picture)) : nullptr);
}

}  // namespace quillora::host
