/*
 * Gives each download that starts in the context a handler for its destination: a name derived
 * from the suggested one, unique in the downloads folder, passed to WebKit as a file URI.
 */
#include "downloads.hpp"

#include <glib/gstdio.h>

#include "app/download_name.hpp"
#include "glib_handles.hpp"

namespace quillora::host {

namespace {

std::filesystem::path downloads_folder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // GLib returns null when no such folder is configured; Downloads under the home folder then
  // stands in.
  std::filesystem::path folder = special ? special : std::filesystem::path(g_get_home_dir()) / "Downloads";
  g_mkdir_with_parents(folder.c_str(), 0755);
  return folder;
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  const auto path = unique_download_path(downloads_folder(), safe_download_name(suggested ? suggested : ""));
  gchar_ptr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  // Without a URI there is nowhere to write, so the download ends here; TRUE marks the signal as
  // handled.
  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // If a file takes the chosen path in the meantime, the download fails instead of replacing it.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

void save_downloads_to_user_folder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace quillora::host
