#include "vault_lock_file.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace quillora::host {

namespace {

class HeldFlock final : public VaultFileLock::Held {
 public:
  explicit HeldFlock(int descriptor) : descriptor_(descriptor) {}
  ~HeldFlock() override { close(descriptor_); }  // closing releases the lock
  HeldFlock(const HeldFlock&) = delete;
  HeldFlock& operator=(const HeldFlock&) = delete;

 private:
  int descriptor_;
};

}  // namespace

std::unique_ptr<VaultFileLock::Held> FlockVaultFileLock::acquire(const std::string& directory) {
  if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) return nullptr;
  const std::string path = directory + "/vault.lock";
  // Close-on-exec: the web view's helper processes must never inherit the lock.
  // No O_TRUNC: the file is never changed. No symlinks: it is ours alone.
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return nullptr;
  int locked;
  do {
    locked = flock(descriptor, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    close(descriptor);
    return nullptr;
  }
  return std::make_unique<HeldFlock>(descriptor);
}

}  // namespace quillora::host
