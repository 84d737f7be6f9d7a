/*
 * Downloads are staged first: each one is written into a fresh private folder and moved to the
 * user's Downloads folder only after it finishes without a failure. The start handler connects
 * three handlers to the download, which share state through data attached to the WebKitDownload
 * object: the chosen staged path and a failure mark. The finish handler reads both, places the
 * file if it may, and clears the staging folder either way.
 */
#include "downloads.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/diagnostics.hpp"
#include "app/download_name.hpp"
#include "glib_handles.hpp"

namespace quillora::host {

namespace {

namespace fs = std::filesystem;

// Keys for data kept on each WebKitDownload, so downloads running at the same time don't mix their
// state.
constexpr const char* kStagedPath = "quillora-staged-path";
constexpr const char* kFailed = "quillora-failed";

// Closes its descriptor on every return path; -1 means nothing to close. Don't copy one, as both
// copies would close the same number.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The special directory is null when the user has none configured; then it is "Downloads" under
// the home folder.
fs::path downloads_folder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  fs::path folder = special ? special : fs::path(g_get_home_dir()) / "Downloads";
  g_mkdir_with_parents(folder.c_str(), 0755);
  return folder;
}

// Into a file `create` just made, when the staged file lies on another file system.
bool copy_into(const fs::path& staged, int created) {
  FileDescriptor source{::open(staged.c_str(), O_RDONLY | O_CLOEXEC)};
  if (source.fd < 0) return false;
  char buffer[65536];
  while (true) {
    const ssize_t count = ::read(source.fd, buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take less than asked: of 65536 bytes read, a first write of 40000 leaves 25536
    // to send from offset 40000. An interrupted write adds nothing and is repeated.
    for (ssize_t written = 0; written < count;) {
      const ssize_t step = ::write(created, buffer + written, static_cast<std::size_t>(count - written));
      if (step < 0 && errno != EINTR) return false;
      if (step > 0) written += step;
    }
  }
}

// One try of one name: 0 when the file is in place, otherwise the error (EEXIST: taken).
int try_name(const fs::path& staged, int folder, const std::string& name) {
  // RENAME_NOREPLACE makes the check for an existing entry and the move one step, so nothing can
  // appear in between.
  if (::renameat2(AT_FDCWD, staged.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EXDEV && errno != EINVAL) return errno;
  // Another file system, or one without a no-replace rename: create the name
  // exclusively (O_EXCL fails on any entry, a link included) and copy.
  FileDescriptor created{::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
  if (created.fd < 0) return errno;
  if (!copy_into(staged, created.fd)) {
    // Taken before unlinkat, which may change errno. The fallback to EIO keeps a failed copy from
    // returning 0, which means success.
    const int failure = errno ? errno : EIO;
    ::unlinkat(folder, name.c_str(), 0);
    return failure;
  }
  ::unlink(staged.c_str());
  return 0;
}

// The folder can only be removed once empty, so the file goes first. After a rename the file is
// already gone, and the error code overload ignores that instead of throwing.
void remove_staged(const fs::path& staged) {
  std::error_code ignored;
  fs::remove(staged, ignored);
  fs::remove(staged.parent_path(), ignored);
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer data) {
  const auto& staging = *static_cast<const fs::path*>(data);
  // g_mkdtemp_full replaces the XXXXXX in this string, so two downloads with the same suggested
  // name get different folders.
  std::string folder = (staging / "XXXXXX").string();
  if (g_mkdir_with_parents(staging.c_str(), 0700) != 0 || !g_mkdtemp_full(folder.data(), 0700)) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const fs::path staged = fs::path(folder) / safe_download_name(suggested ? suggested : "");
  gchar_ptr uri(g_filename_to_uri(staged.c_str(), nullptr, nullptr));
  if (!uri) {
    remove_staged(staged);
    webkit_download_cancel(download);
    return TRUE;
  }
  // Set only once the URI exists: a download cancelled above carries no path, and on_finished then
  // returns at once. The download owns the copied string.
  g_object_set_data_full(G_OBJECT(download), kStagedPath, g_strdup(staged.c_str()), g_free);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError*, gpointer) {
  g_object_set_data(G_OBJECT(download), kFailed, GINT_TO_POINTER(1));
}

// Also after a failure, which comes first.
void on_finished(WebKitDownload* download, gpointer) {
  const auto* staged_text = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kStagedPath));
  if (!staged_text) return;
  const fs::path staged(staged_text);
  if (!g_object_get_data(G_OBJECT(download), kFailed) &&
      !place_download(staged, downloads_folder(), staged.filename().string())) {
    log_failure("downloads", "could not move a finished download into the Downloads folder",
                staged.filename().string());
  }
  remove_staged(staged);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer staging) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), staging);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

// Only EEXIST leads to the next number. With the name and its "(1)" form taken, numbers 0 and 1
// fail and number 2 is used. The open descriptor keeps all tries in the same directory.
std::optional<fs::path> place_download(const fs::path& staged, const fs::path& folder, std::string_view name) {
  FileDescriptor directory{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (directory.fd < 0) return std::nullopt;
  for (unsigned number = 0; number < 10'000; ++number) {
    const std::string candidate = numbered_download_name(name, number);
    const int failure = try_name(staged, directory.fd, candidate);
    if (failure == 0) return folder / candidate;
    if (failure != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

void save_downloads_to_user_folder(WebKitWebContext* context, fs::path staging) {
  // Lives as long as the context's handlers: for the whole run.
  auto* folder = new fs::path(std::move(staging));
  // Each download's destination handler reads this path through the same raw pointer; it is
  // deleted when the "download-started" handler is released.
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(on_download_started), folder,
      +[](gpointer data, GClosure*) { delete static_cast<fs::path*>(data); }, GConnectFlags{});
}

}  // namespace quillora::host
