#pragma once

#include <sys/types.h>

#include <string>

#include "desktop_program.hpp"

namespace quillora::desktop {

// The two input-method frameworks through which Vietnamese is typed on Linux.
enum class InputMethodFramework { kIBus, kFcitx5 };

// An input-method daemon with the Unikey engine typing Telex, on the tests' display
// and session bus, its configuration and address in the test's profile (never the
// user's); gone with the processes it started at the end of the test.
class InputMethodDaemon {
 public:
  InputMethodDaemon(InputMethodFramework framework, const Profile& profile);
  ~InputMethodDaemon();
  InputMethodDaemon(const InputMethodDaemon&) = delete;
  InputMethodDaemon& operator=(const InputMethodDaemon&) = delete;

  // What the program's environment needs to type through this daemon.
  EnvironmentChanges program_environment() const;
  // Switches the focused window's input to Unikey, as a user does with the
  // framework's hot key (Fcitx 5 starts on the keyboard layout).
  void activate() const;

 private:
  ToolResult run_client(const std::vector<std::string>& argv) const;

  InputMethodFramework framework_;
  std::map<std::string, std::string> environment_;  // the profile's folders and the settings backend
  std::string ibus_address_;
  pid_t pid_ = -1;  // leads a process group of its own
};

}  // namespace quillora::desktop
