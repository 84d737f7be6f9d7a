/*
 * Starts the daemon as a child process, hands it the password through a pipe and returns once its
 * bus name appears.
 */
#include "keyring_daemon.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "desktop_program.hpp"

namespace quillora::desktop {

KeyringDaemon::KeyringDaemon() {
  int input[2];
  if (pipe(input) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    // An open write end in the child would keep its own input from ever ending.
    close(input[1]);
    execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets",
           static_cast<char*>(nullptr));
    // Reached only when execlp fails; skips the parent's exit handlers.
    _exit(127);
  }
  close(input[0]);
  const char password[] = "quillora-test";
  (void)!write(input[1], password, sizeof password - 1);
  close(input[1]);
  if (wait_for_session_name("org.freedesktop.secrets")) return;
  // A throwing constructor gets no destructor call, so the child is ended and reaped here.
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  throw std::runtime_error("the keyring daemon did not start");
}

KeyringDaemon::~KeyringDaemon() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace quillora::desktop
