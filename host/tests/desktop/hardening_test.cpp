// What another local user or a hook in the page could reach: the inspector's
// sockets, the data folders, the bridge's key and its channel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "desktop_program.hpp"

extern char** environ;

namespace quillora::desktop {
namespace {

namespace fs = std::filesystem;

// The inodes of the sockets a process holds open.
std::set<std::string> socket_inodes(pid_t pid) {
  std::set<std::string> inodes;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
    const auto target = fs::read_symlink(entry.path(), ignored).string();
    if (target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// TCP sockets in the LISTEN state held by the program or its helpers, as "port" texts.
std::vector<std::string> listening_ports(pid_t program) {
  std::set<std::string> held = socket_inodes(program);
  for (pid_t helper : descendants(program)) held.merge(socket_inodes(helper));
  std::vector<std::string> ports;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream lines(table);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state == "0A" && held.contains(inode)) ports.push_back(local);
    }
  }
  return ports;
}

// The program as a user starts it (the user's build, not the test build), with
// extra variables and arguments, its error output kept in the profile; ended
// with ctrl+w if it still runs.
class PlainStart {
 public:
  PlainStart(const Profile& profile, const std::map<std::string, std::string>& extra,
             const std::vector<std::string>& arguments = {})
      : errors_(profile.home() / "stderr.txt") {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text(*entry);
      variables[text.substr(0, text.find('='))] = text.substr(text.find('=') + 1);
    }
    for (const auto& [name, value] : profile.environment()) variables[name] = value;
    for (const auto& [name, value] : extra) variables[name] = value;
    variables["NO_AT_BRIDGE"] = "1";
    std::vector<std::string> texts;
    for (const auto& [name, value] : variables) texts.push_back(name + "=" + value);
    std::vector<char*> environment;
    for (auto& text : texts) environment.push_back(text.data());
    environment.push_back(nullptr);
    std::string program = QUILLORA_PROGRAM_PATH;
    std::vector<std::string> texts_of_argv{program};
    texts_of_argv.insert(texts_of_argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts_of_argv) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environment.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PlainStart() {
    if (pid_ <= 0) return;
    if (!exit_status_) {
      try {
        press_keys(pid_, "ctrl+w");
      } catch (const std::exception&) {
        kill(pid_, SIGTERM);
      }
      int status = 0;
      waitpid(pid_, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // Let WebKit's helpers go before the profile is removed.
    for (int tries = 0; tries < 200 && !descendants(pid_).empty(); ++tries) std::this_thread::sleep_for(20ms);
  }
  pid_t pid() const { return pid_; }

  // The exit status once the program ended by itself within `timeout`.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exit_status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    return exit_status_;
  }
  std::string errors() const {
    std::ifstream file(errors_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  fs::path errors_;
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
};

TEST(PlainStart, ListensOnNoSocketWhateverTheInspectorVariablesSay) {
  Profile profile;
  const std::string server = "127.0.0.1:" + std::to_string(free_loopback_port());
  const std::string http_server = "127.0.0.1:" + std::to_string(free_loopback_port());
  PlainStart program(profile, {{"WEBKIT_INSPECTOR_SERVER", server}, {"WEBKIT_INSPECTOR_HTTP_SERVER", http_server}});
  visible_window(program.pid());
  // The inspector starts with the first web view, before it is shown; a few
  // looks while the page loads catch a late one as well.
  for (int look = 0; look < 10; ++look) {
    EXPECT_EQ(listening_ports(program.pid()), std::vector<std::string>()) << "look " << look;
    std::this_thread::sleep_for(100ms);
  }
}

// Automation lets a WebDriver session read all the program shows, the vault
// included: the user's build has no such switch and refuses it, in either
// interface language, before WebKit or the inspector could start.
TEST(PlainStart, RefusesTheAutomationSwitch) {
  const struct {
    const char* language;
    const char* sentence;
  } cases[] = {
      {"vi_VN.UTF-8", "Bản Quillora này không có chế độ tự động hoá"},
      {"en_US.UTF-8", "This build of Quillora has no automation mode"},
  };
  for (const auto& start : cases) {
    SCOPED_TRACE(start.language);
    Profile profile;
    const std::string server = "127.0.0.1:" + std::to_string(free_loopback_port());
    PlainStart program(profile, {{"WEBKIT_INSPECTOR_SERVER", server}, {"LANGUAGE", start.language}}, {"--automation"});
    EXPECT_EQ(program.wait_for_exit(10s), 2);
    const std::string errors = program.errors();
    EXPECT_NE(errors.find(start.sentence), std::string::npos) << errors;
    EXPECT_NE(errors.find("--automation"), std::string::npos) << errors;
  }
}

TEST(PlainStart, MakesItsDataAndCacheFoldersPrivateAtEveryStart) {
  Profile profile;
  const std::vector<fs::path> folders{profile.data_home() / "com.quillora.desktop",
                                      profile.home() / "cache" / "com.quillora.desktop"};
  for (const auto& folder : folders) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  PlainStart program(profile, {});
  visible_window(program.pid());
  for (const auto& folder : folders) {
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0) << folder;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
}

using BridgeChannel = DesktopTest;

TEST_F(BridgeChannel, KeepsItsKeyFromPageHooksAndItsChannelFromFrames) {
  // A hook every object being written as JSON passes through.
  const json seen = program->run(R"(
    const keys = [];
    Object.defineProperty(Object.prototype, 'toJSON', {
      configurable: true,
      get() {
        for (const value of Object.values(this)) {
          if (typeof value === 'string' && /^[0-9a-f]{64}$/.test(value)) keys.push(value);
        }
        return undefined;
      },
    });
    return window.__QUILLORA_HOST__.invoke('x', {a: 1})
        .then((value) => ({value}), (reason) => ({reason: String(reason), code: reason.code}))
        .then((answer) => {
          delete Object.prototype.toJSON;
          return {answer, keys};
        });)");
  EXPECT_EQ(seen["answer"],
            json({{"reason", "Lệnh \"x\" không có trong bảng lệnh của ứng dụng."}, {"code", "bridge.unknownCommand"}}));
  EXPECT_EQ(seen["keys"], json::array());

  // A frame the policy leaves alone (about:blank) tries the host's channel,
  // with a key a hook caught if there was one.
  const json from_frame = program->run(R"(
    const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    const channel = frame.contentWindow.webkit?.messageHandlers?.quillora;
    const key = arguments[0][0] ?? '0'.repeat(64);
    const sent = channel
        ? channel.postMessage(JSON.stringify({kind: 'sync', key})).then(String, String)
        : Promise.resolve('no channel');
    return sent.finally(() => frame.remove());)",
                                       json::array({seen["keys"]}));
  ASSERT_TRUE(from_frame.is_string());
  const auto text = from_frame.get<std::string>();
  EXPECT_TRUE(text == "no channel" || text.find(R"("ok":false)") != std::string::npos) << text;
  // Nor does the page's own world have it.
  EXPECT_EQ(program->run("return typeof window.webkit?.messageHandlers?.quillora;"), "undefined");
}

}  // namespace
}  // namespace quillora::desktop
