// What WebKitWebDriver starts in the tests and the benchmark: runs the program
// named by QUILLORA_PROGRAM with the driver's arguments and leaves in
// QUILLORA_RUN_DIR what a test cannot learn through the driver: the program's
// pid, the wall-clock time just before it started, what it wrote on standard
// error (the host's diagnostics; passed on once it has ended), and how it ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

pid_t program = -1;

// Written whole, then renamed, so a reader never sees half a file.
void publish(const std::string& folder, const std::string& name, const std::string& text) {
  const std::string path = folder + "/" + name;
  {
    std::ofstream file(path + ".part");
    file << text << "\n";
  }
  std::rename((path + ".part").c_str(), path.c_str());
}

void forward(int signal_number) {
  if (program > 0) kill(program, signal_number);
}

}  // namespace

int main(int argc, char** argv) {
  const char* executable = std::getenv("QUILLORA_PROGRAM");
  const char* folder = std::getenv("QUILLORA_RUN_DIR");
  if (!executable || !folder) {
    std::fprintf(stderr, "program_launcher: QUILLORA_PROGRAM and QUILLORA_RUN_DIR must be set\n");
    return 127;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long started_ns = static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;

  const std::string errors = std::string(folder) + "/stderr";
  const int error_file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  program = fork();
  if (program < 0) return 127;
  if (program == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // the program never outlives its launcher
    if (error_file >= 0) dup2(error_file, STDERR_FILENO);
    argv[0] = const_cast<char*>(executable);
    execv(executable, argv);
    _exit(127);
  }
  (void)argc;
  struct sigaction action {};
  action.sa_handler = forward;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
  publish(folder, "started", std::to_string(started_ns));
  publish(folder, "pid", std::to_string(program));

  int status = 0;
  while (waitpid(program, &status, 0) < 0) {
    // interrupted by a forwarded signal: keep waiting
  }
  if (std::ifstream written(errors); written) std::cerr << written.rdbuf() << std::flush;
  if (WIFEXITED(status)) {
    publish(folder, "status", "exit " + std::to_string(WEXITSTATUS(status)));
    return WEXITSTATUS(status);
  }
  publish(folder, "status", "signal " + std::to_string(WTERMSIG(status)));
  return 128 + WTERMSIG(status);
}
