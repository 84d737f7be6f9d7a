/*
 * Starts the program through WebKitWebDriver and a launcher, acts on its window with xdotool, and
 * takes everything down again. A Profile supplies the folders, and a RunRecord reads the files
 * that tell how one run goes; launch_environment() joins the two into the environment given to the
 * driver. DesktopProgram owns the driver and the session made on it, and notes the program's child
 * processes while it runs so that stop() can wait for them later. The run folder lies inside the
 * profile, so a Profile must outlive the programs started with it.
 */
#include "desktop_program.hpp"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program. run_tool() passes it on, so tools see the test's
// own display and session bus.
extern char** environ;

namespace quillora::desktop {

namespace {

namespace fs = std::filesystem;

// A missing file and an empty one both give nothing, so a poller that looks between the file's
// creation and its first write simply tries again.
std::optional<std::string> read_line(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  return line;
}

// mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and it
// creates the folder for the owner alone.
fs::path make_temporary_folder(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// The counter is shared by all profiles of the process and starts at 1: two programs started one
// after the other on one profile get .runs/1 and .runs/2, so neither reads the other's status.
fs::path new_run_folder(const Profile& profile) {
  static std::atomic<int> counter = 0;
  const fs::path folder = profile.home() / ".runs" / std::to_string(++counter);
  fs::create_directories(folder);
  return folder;
}

}  // namespace

Profile::Profile() : home_(make_temporary_folder("quillora-desktop")) {
  for (const char* name : {"data", "cache", "config", "runtime"}) fs::create_directories(home_ / name);
  // Mesa makes the subfolders of its shader cache but not the cache itself.
  fs::create_directories(home_ / "cache" / "mesa_shader_cache");
  // The XDG rules require mode 0700 for the runtime folder. fs::permissions replaces the mode by
  // default, so the umask has no say in the result.
  fs::permissions(home_ / "runtime", fs::perms::owner_all);
}

Profile::~Profile() {
  // With an error code remove_all does not throw on a file system error, which in a destructor
  // would end the test process.
  std::error_code ignored;
  fs::remove_all(home_, ignored);
}

std::map<std::string, std::string> Profile::environment() const {
  return {{"HOME", home_.string()},
          {"XDG_DATA_HOME", (home_ / "data").string()},
          {"XDG_CACHE_HOME", (home_ / "cache").string()},
          {"XDG_CONFIG_HOME", (home_ / "config").string()},
          {"XDG_RUNTIME_DIR", (home_ / "runtime").string()}};
}

// Reads before it looks at the clock, so even a zero timeout gets one attempt. A timeout throws
// here, whereas wait_for_status() returns nothing.
pid_t RunRecord::pid(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (auto text = read_line(folder_ / "pid")) return static_cast<pid_t>(std::stol(*text));
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the launcher never started the program");
    std::this_thread::sleep_for(20ms);
  }
}

long long RunRecord::started_ns() const {
  // Called only for its wait: once the pid can be read, the start time is there as well. It throws
  // if the program never starts.
  pid();  // the start time is written first
  return std::stoll(read_line(folder_ / "started").value_or("0"));
}

std::optional<std::string> RunRecord::status() const { return read_line(folder_ / "status"); }

std::optional<std::string> RunRecord::wait_for_status(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (auto text = status()) return text;
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

// Gives an empty string when the file does not exist.
std::string RunRecord::error_output() const {
  std::ifstream file(folder_ / "stderr");
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> launch_environment(const Profile& profile, const RunRecord& record) {
  auto environment = profile.environment();
  // A default: callers may replace entries before they start the driver with this map.
  environment["QUILLORA_PROGRAM"] = QUILLORA_AUTOMATION_PROGRAM_PATH;
  environment["QUILLORA_RUN_DIR"] = record.folder().string();
  // A GLib critical (a host fault such as a use after free) ends the program
  // with a signal, which the tests see in the exit status.
  environment["G_DEBUG"] = "fatal-criticals";
  environment["NO_AT_BRIDGE"] = "1";  // the test session has no accessibility bus
  return environment;
}

json launch_capabilities(const std::vector<std::string>& arguments) {
  // The launcher is named as the browser's binary, and the program it is to run travels in
  // QUILLORA_PROGRAM. DesktopProgram merges further capabilities into the alwaysMatch object, so
  // that level has to stay.
  return {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", QUILLORA_LAUNCHER_PATH}, {"args", arguments}}}}}};
}

// Makes one pass over /proc to map each parent to its children, then walks that map from `pid`,
// which is not itself in the result. A process whose parent has ended gets another parent and is
// no longer found this way, so callers must ask while the program runs.
std::vector<pid_t> descendants(pid_t pid) {
  std::map<pid_t, std::vector<pid_t>> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the listing and this read.
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    // For "42 (a) b) S 7 ..." the cut after the last parenthesis leaves " S 7 ...", which gives
    // state S and parent 7.
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent) children[parent].push_back(std::stoi(name));
  }
  std::vector<pid_t> found;
  std::vector<pid_t> pending{pid};
  while (!pending.empty()) {
    const pid_t next = pending.back();
    pending.pop_back();
    for (pid_t child : children[next]) {
      found.push_back(child);
      pending.push_back(child);
    }
  }
  return found;
}

bool has_ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // No readable stat entry counts as ended. A process that its parent has not reaped yet still has
  // one, so the state is checked too.
  if (!std::getline(stat, line)) return true;
  std::istringstream rest(line.substr(line.rfind(')') + 1));
  char state = 0;
  rest >> state;
  return state == 'Z' || state == 'X';
}

// Runs the tool with its standard output on a pipe, reads until the pipe closes or time is up,
// then collects the exit status under the same deadline. `argv` must hold at least the tool's
// name, which is looked up in PATH. Standard error is not captured.
ToolResult run_tool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::vector<char*> arguments;
  for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or read() would never report the end of the output
  // and each call would last until its deadline.
  close(output[1]);
  // posix_spawnp returns its error number. No child exists in this case, so there is nothing to
  // wait for.
  if (spawned != 0) {
    close(output[0]);
    throw std::runtime_error("cannot run " + argv[0]);
  }
  ToolResult result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  pollfd watched{output[0], POLLIN, 0};
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    // Waiting in slices of 50 ms lets the loop check the deadline even when the tool prints
    // nothing.
    if (poll(&watched, 1, 50) <= 0) continue;
    const ssize_t count = read(output[0], buffer, sizeof buffer);
    if (count <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(count));
  }
  close(output[0]);
  int status = 0;
  // WNOHANG gives 0 while the tool still runs. Past the deadline it is killed, and the blocking
  // waitpid then reaps it so that no zombie stays; the output read so far is still returned.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return result;  // code stays -1
    }
    std::this_thread::sleep_for(10ms);
  }
  // A tool ended by a signal gives -1, the same as a timeout.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

StandInCertificates::StandInCertificates()
    : folder_(fs::temp_directory_path() / ("quillora-stand-in-certificates-" + std::to_string(getpid()))) {
  fs::create_directories(folder_);
  const auto made = run_tool({"bash", QUILLORA_CERTIFICATES_SCRIPT, folder_.string()}, 30s);
  if (made.code != 0) throw std::runtime_error("cannot make the test certificates");
}

StandInCertificates::~StandInCertificates() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

bool wait_for_session_name(const std::string& name) {
  // 500 pauses of 20 ms make 10 s; the time the dbus-send runs take comes on top.
  for (int tries = 0; tries < 500; ++tries) {
    const auto owner = run_tool({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name},
                                5s);
    // Only the printed reply counts, so a dbus-send that fails is one more try.
    if (owner.output.find("boolean true") != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

unsigned long visible_window(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto found = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
    std::istringstream lines(found.output);
    unsigned long window = 0;
    // Takes the first window listed. An empty list fails the extraction and leads to another try.
    if (found.code == 0 && lines >> window) return window;
    std::this_thread::sleep_for(50ms);
  }
  throw std::runtime_error("the program shows no window");
}

void press_keys(pid_t pid, const std::string& keys) {
  const std::string window = std::to_string(visible_window(pid));
  // Without a window manager nothing gives the window the keyboard focus but us.
  const auto result = run_tool({"xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers", keys});
  if (result.code != 0) throw std::runtime_error("xdotool could not type " + keys);
}

// The order matters: the changes must be in the environment before the driver gets it, and the
// session needs the running driver.
DesktopProgram::DesktopProgram(const Profile& profile, const EnvironmentChanges& changes, const json& capabilities)
    : record_(new_run_folder(profile)) {
  auto environment = launch_environment(profile, record_);
  for (const auto& [name, value] : changes) {
    // An empty value means removal, as with kAccessible, which takes out NO_AT_BRIDGE.
    if (value.empty()) {
      environment.erase(name);
    } else {
      environment[name] = value;
    }
  }
  driver_ = std::make_unique<WebDriverProcess>(std::move(environment));
  json wanted = launch_capabilities({"--automation"});
  // Merges by top-level key: a "webkitgtk:browserOptions" among the given capabilities would
  // replace the launcher and its arguments as a whole.
  wanted["alwaysMatch"].update(capabilities);
  session_ = std::make_unique<Session>(*driver_, wanted);
}

DesktopProgram::~DesktopProgram() { stop(); }

::testing::AssertionResult DesktopProgram::wait_until(const std::string& expression,
                                                      std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  json last;
  while (true) {
    try {
      // Boolean() makes any truthy value count, so an expression may also yield an element or a
      // string.
      last = run("return Boolean(" + expression + ");");
      if (last == true) return ::testing::AssertionSuccess();
    } catch (const WebDriverError& error) {
      // a page that is loading again may not answer yet
      last = error.what();
    }
    // Checked after the attempt, so the expression is evaluated at least once.
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "still not true: " << expression << " (last: " << last.dump() << ")";
    }
    std::this_thread::sleep_for(50ms);
  }
}

::testing::AssertionResult DesktopProgram::wait_for_page() {
  auto loaded = wait_until("document.readyState === 'complete' && document.documentElement.dataset.engine === 'ready'");
  // Done even when the page did not load, so that stop() knows the helpers of a failed start too.
  note_helpers();
  return loaded;
}

// Adds to the list and never drops from it, as the helpers may change between two calls; stop()
// skips those that have ended.
void DesktopProgram::note_helpers() {
  for (pid_t helper : descendants(record_.pid())) {
    if (std::find(helpers_.begin(), helpers_.end(), helper) == helpers_.end()) helpers_.push_back(helper);
  }
}

std::string DesktopProgram::close() {
  if (!record_.status()) {
    // The last chance to find helpers started since the page loaded: once the program is gone they
    // can't be traced from its pid.
    note_helpers();
    try {
      run("window.__QUILLORA_HOST__.destroyWindow(); return true;");
    } catch (const WebDriverError&) {
      // the program may be on its way out already
    }
  }
  // Must come before stop(), which would send SIGTERM to a program still running and so change the
  // status that the test is to judge.
  auto status = wait_for_exit();
  stop();
  return status.value_or("still running after the window was destroyed");
}

void DesktopProgram::stop() {
  // close() and the destructor both come here; the second call does nothing.
  if (stopped_) return;
  stopped_ = true;
  if (!record_.status()) {
    // It did not end by itself: end it, so no test leaves a program behind.
    try {
      // A short wait is enough, and a program that never started throws into the handler below.
      const pid_t program = record_.pid(1s);
      kill(program, SIGTERM);
      // SIGTERM gets 10 s before SIGKILL follows. The second wait gives the status file time to
      // appear after that.
      if (!record_.wait_for_status(10s)) kill(program, SIGKILL);
      record_.wait_for_status(10s);
    } catch (const std::exception&) {
      // never started
    }
  }
  // WebKit's helpers end on their own once the program is gone; wait for them,
  // so that nothing still writes into the profile when the test removes it.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The 10 s are for all helpers together: if the first uses them up, each later one that still
  // runs is killed at once.
  for (pid_t helper : helpers_) {
    while (!has_ended(helper) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    if (!has_ended(helper)) kill(helper, SIGKILL);
  }
  // The session was made on the driver, so it is ended and released while the driver still exists.
  if (session_) session_->end();
  session_.reset();
  driver_.reset();
}

}  // namespace quillora::desktop
