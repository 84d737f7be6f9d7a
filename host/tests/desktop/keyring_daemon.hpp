#pragma once

#include <sys/types.h>

namespace quillora::desktop {

// A gnome-keyring daemon on the tests' session bus, its login collection
// unlocked with a test password; gone at the end of the test. With it the
// page reads its vault and loads the library.
class KeyringDaemon {
 public:
  KeyringDaemon();
  ~KeyringDaemon();
  KeyringDaemon(const KeyringDaemon&) = delete;
  KeyringDaemon& operator=(const KeyringDaemon&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace quillora::desktop
