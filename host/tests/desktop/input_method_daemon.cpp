#include "input_method_daemon.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quillora::desktop {

namespace {

namespace fs = std::filesystem;

// Fcitx 5 with one group, the keyboard and Unikey, active in every window at once.
void write_fcitx_configuration(const fs::path& config) {
  fs::create_directories(config / "fcitx5" / "conf");
  std::ofstream(config / "fcitx5" / "profile") << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=unikey\n\n"
                                                  "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                                                  "[Groups/0/Items/1]\nName=unikey\nLayout=\n\n"
                                                  "[GroupOrder]\n0=Default\n";
  std::ofstream(config / "fcitx5" / "config") << "[Behavior]\nActiveByDefault=True\nShareInputState=All\n";
  // Without rebuilding a word from the text around the caret: after a focus change
  // that leaves the first word typed uncomposed now and then, in a plain GTK entry as
  // much as in the web view, a fault of the engine and not of what these tests check.
  std::ofstream(config / "fcitx5" / "conf" / "unikey.conf")
      << "InputMethod=Telex\nOutputCharset=Unicode\nSurroundingText=False\n";
}

// IBus's Unikey reads GSettings: from a key file in the profile, so that neither the
// user's dconf database nor a dconf service (the tests' bus starts none) is needed.
void write_ibus_configuration(const fs::path& config) {
  fs::create_directories(config / "glib-2.0" / "settings");
  std::ofstream(config / "glib-2.0" / "settings" / "keyfile")
      << "[org/freedesktop/ibus/engine/unikey]\ninput-method='telex'\noutput-charset='unicode'\n";
}

std::vector<std::string> daemon_command(InputMethodFramework framework) {
  if (framework == InputMethodFramework::kIBus) {
    // IBus's own configuration in memory.
    return {"ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=/usr/libexec/ibus-memconf",
            "--cache=none"};
  }
  // Only what typing into a GTK program needs: no panel, no tray, no clipboard.
  return {"fcitx5", "--disable=all", "--enable=keyboard,unikey,dbus,dbusfrontend,xcb"};
}

pid_t spawn_group(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                  const fs::path& log) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (!environment.contains(text.substr(0, text.find('=')))) variables.push_back(text);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<char*> arguments;
  for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that the engines and helpers it starts end with it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

void stop_group(pid_t leader) {
  kill(-leader, SIGTERM);
  waitpid(leader, nullptr, 0);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (kill(-leader, 0) == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  kill(-leader, SIGKILL);
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

InputMethodDaemon::InputMethodDaemon(InputMethodFramework framework, const Profile& profile)
    : framework_(framework), environment_(profile.environment()) {
  if (framework == InputMethodFramework::kFcitx5) {
    write_fcitx_configuration(profile.home() / "config");
  } else {
    write_ibus_configuration(profile.home() / "config");
    environment_["GSETTINGS_BACKEND"] = "keyfile";  // for the engines the daemon starts
  }
  const fs::path log = profile.home() / "input-method.log";
  pid_ = spawn_group(daemon_command(framework), environment_, log);
  bool ready = false;
  if (framework == InputMethodFramework::kIBus) {
    // Up once its address is written and it takes Unikey as the engine of every window
    // ("ibus engine" fails after that when it cannot set the X keyboard layout, which a
    // virtual display refuses).
    for (int tries = 0; tries < 150 && !ready; ++tries) {
      std::this_thread::sleep_for(100ms);
      const auto address = run_client({"ibus", "address"});
      if (address.code != 0) continue;
      run_client({"ibus", "engine", "Unikey"});
      ready = first_line(run_client({"ibus", "engine"}).output) == "Unikey";
      if (ready) ibus_address_ = first_line(address.output);
    }
  } else {
    ready = wait_for_session_name("org.fcitx.Fcitx5");
  }
  if (ready) return;
  stop_group(pid_);
  std::ifstream file(log);
  throw std::runtime_error("the input method did not start: " +
                           std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

InputMethodDaemon::~InputMethodDaemon() { stop_group(pid_); }

EnvironmentChanges InputMethodDaemon::program_environment() const {
  if (framework_ == InputMethodFramework::kIBus) return {{"GTK_IM_MODULE", "ibus"}, {"IBUS_ADDRESS", ibus_address_}};
  return {{"GTK_IM_MODULE", "fcitx"}};
}

void InputMethodDaemon::activate() const {
  if (framework_ == InputMethodFramework::kIBus) return;  // the global engine is Unikey already
  for (const char* option : {"-s", "-o"}) {
    std::vector<std::string> argv{"fcitx5-remote", option};
    if (std::string(option) == "-s") argv.emplace_back("unikey");
    if (run_client(argv).code != 0) throw std::runtime_error("fcitx5-remote " + std::string(option) + " failed");
  }
}

ToolResult InputMethodDaemon::run_client(const std::vector<std::string>& argv) const {
  std::vector<std::string> command{"env"};
  for (const auto& [name, value] : environment_) command.push_back(name + "=" + value);
  command.insert(command.end(), argv.begin(), argv.end());
  return run_tool(command, 10s);
}

}  // namespace quillora::desktop
