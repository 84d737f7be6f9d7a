// The vault against a real Secret Service: a gnome-keyring daemon in a private
// D-Bus session, started per test process by with-keyring.sh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/host_messages.hpp"
#include "secret_service_keychain.hpp"
#include "vault/vault_service.hpp"
#include "vault_lock_file.hpp"

// Drives VaultService through the real keychain and file lock, and checks both the outcome it
// returns and the bytes that secret-tool then finds. The KeyringVault fixture wires the three
// objects to one data directory, and most tests walk the revision up from 0, so they need a
// keyring that holds no vault item yet. Other tests plant items the vault must refuse, lock the
// collection, or run with no Secret Service. The last one starts two writer processes and makes
// them compete for the same revision.
extern char** environ;

using namespace quillora::host;
using nlohmann::json;

namespace {

namespace messages = codes::vault;

// Standard output of a shell command, or nullopt when it fails.
std::optional<std::string> run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 65536> chunk;
  while (const auto got = fread(chunk.data(), 1, chunk.size(), pipe)) out.append(chunk.data(), got);
  // A non-zero exit discards what was read, so a lookup that finds no item comes back as nullopt.
  // Output is not trimmed, which lets callers compare exact bytes.
  return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

// What another program sees in the keyring.
std::optional<std::string> looked_up() {
  return run("secret-tool lookup service com.quillora.desktop account credentials-v1");
}

// The code of the refusal.
std::string error_of(const VaultOutcome& outcome) {
  const auto* refused = std::get_if<Message>(&outcome);
  // A document turns into text such as "(revision 3)", which equals no message code, so a failed
  // comparison shows what was accepted.
  return refused ? refused->code : "(revision " + std::to_string(std::get<VaultDocument>(outcome).revision) + ")";
}

// The vault is built from the keychain and the lock, so both must be declared before it. Its
// callback reads directory when called, which lets the constructor body fill that in after the
// members exist.
class KeyringVault : public testing::Test {
 protected:
  KeyringVault() {
    const char* session = std::getenv("QUILLORA_KEYRING_SESSION");
    // EXPECT, because a fatal assertion cannot be used in a constructor. The test is already
    // failed at this point, and the temporary directory just avoids building a path from null.
    EXPECT_TRUE(session) << "run under tests/with-keyring.sh";
    root = std::filesystem::path(session ? session : testing::TempDir()) / "data";
    directory = (root / "com.quillora.desktop").string();
  }

  std::filesystem::path root;
  std::string directory;
  SecretServiceKeychain keychain;
  FlockVaultFileLock file_lock;
  VaultService vault{keychain, file_lock, [this] { return std::optional<std::string>(directory); }};
};

// Both edge-case scripts run in order against one keyring.
struct Step {
  const char* label;
  std::optional<json> write;  // nullopt: a read
  // Ignored for a read.
  std::uint64_t expected_revision;
  std::variant<VaultDocument, std::string_view> result;
};

// For 524,288 the string gets 524,274 characters, each one byte when serialised. A size below 14
// would wrap the unsigned subtraction.
json padded(std::size_t serialised_size) {
  // {"haravan":"…"} has 14 bytes around the padding.
  return {{"haravan", std::string(serialised_size - 14, 'h')}};
}

// The steps depend on each other: accepted writes raise the revision from 0 to 4, and refused ones
// leave it where it was for the next step.
TEST_F(KeyringVault, FollowsTheEdgeCaseScript) {
  const json first = {{"gemini", {{"apiKey", "khóa-1"}, {"keys", {"a", "b"}}}}};
  // The keys are out of order on purpose, to show that they are stored sorted. The null section is
  // dropped, and the gemini section of the first write goes too, because a write replaces the
  // whole data.
  const json relay = {{"relay", {{"z", 1}, {"a", {{"y", 2}, {"b", 3}}}}}, {"gemini", nullptr}};
  const std::vector<Step> steps{
      {"fresh read", std::nullopt, 0, VaultDocument{}},
      {"first write", first, 0, VaultDocument{1, first, "keychain"}},
      {"second write with 0", json{{"gemini", 1}}, 0, messages::kConflict},
      {"write with 1, a null section", relay, 1, VaultDocument{2, {{"relay", relay["relay"]}}, "keychain"}},
      {"exactly 512 KiB", padded(524'288), 2, VaultDocument{3, padded(524'288), "keychain"}},
      {"one byte more", padded(524'289), 3, messages::kTooLarge},
      {"read back", std::nullopt, 0, VaultDocument{3, padded(524'288), "keychain"}},
      {"canonical bytes", relay, 3, VaultDocument{4, {{"relay", relay["relay"]}}, "keychain"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    const auto outcome = step.write ? vault.write(*step.write, step.expected_revision) : vault.read();
    if (const auto* document = std::get_if<VaultDocument>(&step.result)) {
      // Fatal, since std::get on the next line would throw if the outcome were a refusal.
      ASSERT_TRUE(std::holds_alternative<VaultDocument>(outcome)) << error_of(outcome);
      EXPECT_EQ(std::get<VaultDocument>(outcome), *document);
    } else {
      EXPECT_EQ(error_of(outcome), std::get<std::string_view>(step.result));
    }
    // The std::string makes this compare characters and not pointers.
    if (step.label == std::string("fresh read")) {
      struct stat lock_file {};
      ASSERT_EQ(stat((directory + "/vault.lock").c_str(), &lock_file), 0);
      EXPECT_EQ(lock_file.st_mode & 0777, 0600u);
      EXPECT_EQ(lock_file.st_size, 0);
      EXPECT_FALSE(looked_up()) << "a read creates no item";
    }
  }
  // Raw bytes, not parsed JSON: the outer order is revision, data, mode, and the sections inside
  // are sorted, so a comes before z and b before y.
  EXPECT_EQ(looked_up(), R"({"revision":4,"data":{"relay":{"a":{"b":3,"y":2},"z":1}},"mode":"keychain"})");
  struct stat lock_file {};
  ASSERT_EQ(stat((directory + "/vault.lock").c_str(), &lock_file), 0);
  EXPECT_EQ(lock_file.st_size, 0) << "the lock file is never written";
}

struct StoredCase {
  const char* label;
  // Writes through the keychain directly, which gets past the vault's own checks and can plant an
  // item the vault would refuse to write.
  std::function<void(Keychain&)> store;
};

// Test names show the case, not its bytes.
void PrintTo(const StoredCase& test_case, std::ostream* out) { *out << test_case.label; }

class RefusedStoredItem : public KeyringVault, public testing::WithParamInterface<StoredCase> {};

TEST_P(RefusedStoredItem, FailsReadsAndWritesAndIsNeverOverwritten) {
  GetParam().store(keychain);
  const auto before = looked_up();
  // Without an item here, the final comparison would pass with nothing on both sides.
  ASSERT_TRUE(before);
  EXPECT_EQ(error_of(vault.read()), messages::kUnavailable);
  // 0 is what a caller expects of an empty vault and 5 is the revision in the planted items, so
  // neither guess may get a write through.
  for (std::uint64_t expected : {0, 5}) {
    EXPECT_EQ(error_of(vault.write(json{{"gemini", 1}}, expected)), messages::kUnavailable);
  }
  EXPECT_EQ(looked_up(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStoredItem,
    testing::Values(
        StoredCase{"sessionMode", [](Keychain& item) { item.store(R"({"revision":5,"data":{},"mode":"session"})"); }},
        StoredCase{"extraField",
                   [](Keychain& item) { item.store(R"({"revision":5,"data":{},"mode":"keychain","x":0})"); }},
        StoredCase{
            "repeatedKey",
            [](Keychain& item) { item.store(R"({"revision":5,"data":{"relay":1,"relay":2},"mode":"keychain"})"); }},
        // A second item answering to the same service and account: which one is ours is unknown.
        StoredCase{"twoItems",
                   [](Keychain& item) {
                     item.store(R"({"revision":5,"data":{},"mode":"keychain"})");
                     // The extra attribute makes this a separate item instead of a replacement,
                     // while a search by service and account matches both.
                     ASSERT_TRUE(
                         run("printf '{}' | secret-tool store --label=copy service "
                             "com.quillora.desktop account credentials-v1 copy 1"));
                   }}),
    [](const testing::TestParamInfo<StoredCase>& param_info) { return std::string(param_info.param.label); });

void lock_default_collection() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_TRUE(service) << error->message;
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_TRUE(collection);
  // A one-element list on the stack, so there is no list to free.
  GList objects{collection, nullptr, nullptr};
  // The call returns how many objects were locked; 1 means the collection itself.
  EXPECT_EQ(secret_service_lock_sync(service, &objects, nullptr, nullptr, &error), 1);
  g_object_unref(collection);
  g_object_unref(service);
}

TEST_F(KeyringVault, LockedCollectionThatStaysLockedGivesTheKeychainMessage) {
  // The item has to be created before the collection is locked, and it leaves the vault at
  // revision 1.
  ASSERT_TRUE(std::holds_alternative<VaultDocument>(vault.write(json{{"gemini", 1}}, 0)));
  lock_default_collection();
  // No prompter can answer in this session, so the unlock request is dismissed.
  EXPECT_EQ(error_of(vault.read()), messages::kKeychain);
  // Revision 1 is the right one, so the lock alone stands in the way of this write.
  EXPECT_EQ(error_of(vault.write(json{{"gemini", 2}}, 1)), messages::kKeychain);
  EXPECT_EQ(error_of(vault.write(json{{"gemini", 2}}, 0)), messages::kKeychain) << "never taken for an absent item";
}

// Does not use the fixture, so it needs no keyring session variable.
TEST(WithoutSecretService, ReadAndWriteGiveTheKeychainMessage) {
  SecretServiceKeychain keychain;
  FlockVaultFileLock file_lock;
  const auto directory = testing::TempDir() + "quillora-no-keyring";
  VaultService vault(keychain, file_lock, [&] { return std::optional<std::string>(directory); });
  EXPECT_EQ(error_of(vault.read()), messages::kKeychain);
  // An empty object names no section and is tiny, which leaves the keychain as the reason for the
  // refusal.
  EXPECT_EQ(error_of(vault.write(json::object(), 0)), messages::kKeychain);
  std::filesystem::remove_all(directory);
}

// A writer process of its own, talking over two pipes.
class Writer {
 public:
  Writer(const std::string& directory, const std::string& name) {
    int to_child[2], from_child[2];
    // Without close-on-exec the child would keep its own copy of the writing end of its input. It
    // would then never see end of input, and waitpid in the destructor would not return.
    EXPECT_EQ(pipe2(to_child, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(from_child, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on 0 and 1 do not inherit close-on-exec, so these two survive the exec.
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::string program = QUILLORA_RACE_WRITER;
    char* argv[] = {program.data(), const_cast<char*>(directory.c_str()), const_cast<char*>(name.c_str()), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends. If it kept from_child[1], a writer that died would leave
    // answer() blocked instead of giving end of file.
    close(to_child[0]);
    close(from_child[1]);
    input_ = fdopen(to_child[1], "w");
    output_ = fdopen(from_child[0], "r");
  }
  ~Writer() {
    fclose(input_);  // end of input: the writer exits
    fclose(output_);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  void start(std::uint64_t expected_revision) {
    fprintf(input_, "%llu\n", static_cast<unsigned long long>(expected_revision));
    // A stream on a pipe is fully buffered; unflushed, the line would stay here while answer()
    // waits for a reply to it.
    fflush(input_);
  }
  std::string answer() {
    std::array<char, 512> line{};
    // End of file or a read error, for example when the writer has died.
    if (!fgets(line.data(), line.size(), output_)) return "(no answer)";
    std::string text(line.data());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

 private:
  pid_t pid_ = 0;
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
};

// Both writers are started before either answer is read, so their writes can overlap. One accepted
// write per round keeps the stored revision equal to the next round number: round 0 must give "won
// 1" and one "conflict".
TEST_F(KeyringVault, TwoProcessesWithTheSameRevisionNeverBothWin) {
  constexpr std::uint64_t kRounds = 40;
  std::string last_winner;
  {
    // The inner block ends both writers, and waits for them, before the vault is read below.
    Writer first(directory, "first");
    Writer second(directory, "second");
    for (std::uint64_t round = 0; round < kRounds; ++round) {
      first.start(round);
      second.start(round);
      const std::array<std::string, 2> answers{first.answer(), second.answer()};
      const std::string won = "won " + std::to_string(round + 1);
      // Two wins, two conflicts or an error answer make both flags false.
      const bool first_won = answers[0] == won && answers[1] == "conflict";
      const bool second_won = answers[1] == won && answers[0] == "conflict";
      ASSERT_TRUE(first_won || second_won) << "round " << round << ": " << answers[0] << " / " << answers[1];
      last_winner = first_won ? "first" : "second";
    }
  }
  const auto outcome = vault.read();
  ASSERT_TRUE(std::holds_alternative<VaultDocument>(outcome)) << error_of(outcome);
  // After 40 rounds the revision is 40 and the data carries round 39, with the name of the writer
  // that reported the last win.
  EXPECT_EQ(std::get<VaultDocument>(outcome),
            (VaultDocument{kRounds, {{"gemini", {{"round", kRounds - 1}, {"writer", last_winner}}}}, "keychain"}));
}

}  // namespace
