/*
 * Checks VaultService against an in-memory keychain and file lock, with no keyring or disk
 * involved. Both fakes append to one shared list of calls, so a test can assert the order of lock,
 * read, store and unlock as well as the outcome. The fixture plants an item or switches on a
 * failure, calls the service, then compares the message code or document and the list. Size,
 * nesting depth and a lock left poisoned by an exception have tests of their own.
 */
#include "vault/vault_service.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "app/host_messages.hpp"
#include "bridge/protocol.hpp"

using namespace quillora::host;
using nlohmann::json;

namespace {

namespace messages = codes::vault;

// An in-memory keychain item that records what the service asked of it.
struct FakeKeychain : Keychain {
  // Decides what read() reports; item is handed out just when this is Found.
  Status status = Status::Absent;
  std::string item;
  bool store_fails = false;
  bool read_throws = false;
  std::vector<std::string> calls;

  Read read() override {
    // Logged before the throw, so a read that fails still shows in the list.
    calls.push_back("read");
    if (read_throws) throw std::runtime_error("broken");
    Read result;
    result.status = status;
    if (status == Status::Found) result.bytes = SecretBytes(item);
    return result;
  }
  bool store(std::string_view bytes) override {
    calls.push_back("store");
    // A failed store leaves item and status as they were.
    if (store_fails) return false;
    item = std::string(bytes);
    status = Status::Found;
    return true;
  }
};

struct FakeFileLock : VaultFileLock {
  bool fails = false;
  // Points at the keychain's list and must be set before acquire(), which dereferences it
  // unchecked.
  std::vector<std::string>* calls = nullptr;
  std::string directory;
  struct Held : VaultFileLock::Held {
    std::vector<std::string>* calls;
    explicit Held(std::vector<std::string>* log) : calls(log) {}
    // The lock is released by destroying this object, so "unlock" appears wherever the service
    // lets go of it, including when an exception unwinds.
    ~Held() override { calls->push_back("unlock"); }
  };
  std::unique_ptr<VaultFileLock::Held> acquire(const std::string& folder) override {
    directory = folder;
    calls->push_back("lock");
    // No Held is created on failure, so the list ends at "lock" with no "unlock" after it.
    if (fails) return nullptr;
    return std::make_unique<Held>(calls);
  }
};

// Members are public because the arrange functions of the refusal cases change them from outside
// the class.
class VaultServiceTest : public testing::Test {
 public:
  // One list for both fakes is what makes their relative order visible.
  VaultServiceTest() { file_lock.calls = &keychain.calls; }

  FakeKeychain keychain;
  FakeFileLock file_lock;
  std::optional<std::string> directory = std::string("data");
  // The callback returns the current value of directory, so a test can reset it after the service
  // has been built.
  VaultService service{keychain, file_lock, [this] { return directory; }};

  // Sets the fields directly, so planting an item adds no "store" to the list.
  void store_item(std::string text) {
    keychain.status = Keychain::Status::Found;
    keychain.item = std::move(text);
  }
};

// The code of the refusal.
std::string error_of(const VaultOutcome& outcome) {
  const auto* refused = std::get_if<Message>(&outcome);
  return refused ? refused->code : "(a document)";
}

// An absent item is not an error: it reads as revision 0 with no data, and nothing is stored.
TEST_F(VaultServiceTest, ReadsAnAbsentItemAsTheEmptyDocument) {
  const auto outcome = service.read();
  ASSERT_TRUE(std::holds_alternative<VaultDocument>(outcome)) << error_of(outcome);
  EXPECT_EQ(std::get<VaultDocument>(outcome), VaultDocument{});
  EXPECT_EQ(file_lock.directory, "data");
  EXPECT_EQ(keychain.calls, (std::vector<std::string>{"lock", "read", "unlock"}));
}

// Revision 4 matches the stored item, so the write becomes 5. The old relay section disappears
// because the new data replaces it, the null gemini section is dropped, and z and a come out
// sorted.
TEST_F(VaultServiceTest, WritesTheNextRevisionCanonically) {
  store_item(R"({"revision":4,"data":{"relay":1},"mode":"keychain"})");
  const auto outcome = service.write(json{{"wordpress", {{"z", 1}, {"a", 2}}}, {"gemini", nullptr}}, 4);
  ASSERT_TRUE(std::holds_alternative<VaultDocument>(outcome)) << error_of(outcome);
  EXPECT_EQ(std::get<VaultDocument>(outcome),
            (VaultDocument{5, json{{"wordpress", {{"a", 2}, {"z", 1}}}}, "keychain"}));
  EXPECT_EQ(keychain.item, R"({"revision":5,"data":{"wordpress":{"a":2,"z":1}},"mode":"keychain"})");
  EXPECT_EQ(keychain.calls, (std::vector<std::string>{"lock", "read", "store", "unlock"}));
}

struct RefusalCase {
  const char* label;
  // Runs on the finished fixture, just before the write under test.
  std::function<void(VaultServiceTest&)> arrange;
  json data;
  std::uint64_t expected_revision;
  std::string_view message;
  std::vector<std::string> calls;  // what reached the lock file and the keychain
};

// Test names show the case, not its bytes.
void PrintTo(const RefusalCase& test_case, std::ostream* out) { *out << test_case.label; }

class VaultRefusals : public VaultServiceTest, public testing::WithParamInterface<RefusalCase> {};

void found(VaultServiceTest& test, std::string text) { test.store_item(std::move(text)); }

TEST_P(VaultRefusals, FailWithTheirMessageAndLeaveTheItemAlone) {
  const auto& test = GetParam();
  test.arrange(*this);
  // Taken after arrange, so it holds the planted item, or an empty string when there is none.
  const std::string before = keychain.item;
  EXPECT_EQ(error_of(service.write(test.data, test.expected_revision)), test.message);
  EXPECT_EQ(keychain.calls, test.calls);
  // A store that should not have happened would itself set Found, so an item created from nothing
  // is caught here too.
  if (keychain.status == Keychain::Status::Found) {
    EXPECT_EQ(keychain.item, before);
  }
}

// The calls of a write refused after the item was looked at but before anything was stored.
const std::vector<std::string> kReadOnly{"lock", "read", "unlock"};

// Each case has one reason to be refused, and its list of calls shows how far the write got. An
// unknown section or a lacking data directory is refused before the lock file is touched, while
// the size and revision checks come after the read. An absent item counts as revision 0, so
// expecting 1 is a conflict. In tooLarge, 524,276 characters plus 13 bytes around them make
// 524,289, one over the cap. The byte in unwritableText is not valid UTF-8, so it cannot be
// serialised.
INSTANTIATE_TEST_SUITE_P(
    Cases, VaultRefusals,
    testing::Values(
        RefusalCase{"staleRevision",
                    [](VaultServiceTest& vault) { found(vault, R"({"revision":1,"data":{},"mode":"keychain"})"); },
                    json::object(), 0, messages::kConflict, kReadOnly},
        RefusalCase{"aheadRevision", [](VaultServiceTest&) {}, json::object(), 1, messages::kConflict, kReadOnly},
        RefusalCase{"tooLarge", [](VaultServiceTest&) {}, json{{"gemini", std::string(524'288 - 12, 'x')}}, 0,
                    messages::kTooLarge, kReadOnly},
        RefusalCase{"revisionOverflow",
                    [](VaultServiceTest& vault) {
                      // The largest 64-bit value: it matches the expected revision, but adding one
                      // would wrap to 0, so the write is refused instead.
                      found(vault, R"({"revision":18446744073709551615,"data":{},"mode":"keychain"})");
                    },
                    json::object(), 18446744073709551615ull, messages::kUnavailable, kReadOnly},
        RefusalCase{"sessionMode",
                    [](VaultServiceTest& vault) { found(vault, R"({"revision":0,"data":{},"mode":"session"})"); },
                    json::object(), 0, messages::kUnavailable, kReadOnly},
        RefusalCase{"malformedItem", [](VaultServiceTest& vault) { found(vault, "not json"); }, json::object(), 0,
                    messages::kUnavailable, kReadOnly},
        RefusalCase{"keychainUnreadable",
                    [](VaultServiceTest& vault) { vault.keychain.status = Keychain::Status::Failed; }, json::object(),
                    0, messages::kKeychain, kReadOnly},
        RefusalCase{"severalItems",
                    [](VaultServiceTest& vault) { vault.keychain.status = Keychain::Status::Ambiguous; },
                    json::object(), 0, messages::kUnavailable, kReadOnly},
        RefusalCase{"storeFails",
                    [](VaultServiceTest& vault) { vault.keychain.store_fails = true; },
                    json::object(),
                    0,
                    messages::kKeychain,
                    {"lock", "read", "store", "unlock"}},
        RefusalCase{"lockFileFails",
                    [](VaultServiceTest& vault) { vault.file_lock.fails = true; },
                    json::object(),
                    0,
                    messages::kKeychain,
                    {"lock"}},
        RefusalCase{"noDataDirectory",
                    [](VaultServiceTest& vault) { vault.directory.reset(); },
                    json::object(),
                    0,
                    messages::kUnavailable,
                    {}},
        RefusalCase{"unknownSection", [](VaultServiceTest&) {}, json{{"github", 1}}, 0, messages::kUnknownSection, {}},
        RefusalCase{"unwritableText", [](VaultServiceTest&) {}, json{{"gemini", "\xff"}}, 0, messages::kUnavailable,
                    kReadOnly}),
    [](const testing::TestParamInfo<RefusalCase>& param_info) { return std::string(param_info.param.label); });

// A stored item as deep as the bridge allows is read; deeper is refused
// without being recursed into, and the vault keeps answering.
TEST_F(VaultServiceTest, ReadsItemsUpToTheNestingLimitOnly) {
  // {"revision":1,"data":{"relay": ... }} holds the value two levels down.
  const auto item = [](std::size_t depth) {
    // The document and its data object are the first two levels, so depth 64 gives 62 nested
    // arrays. A depth below 2 would wrap the subtraction.
    return R"({"revision":1,"data":{"relay":)" + std::string(depth - 2, '[') + std::string(depth - 2, ']') +
           R"(},"mode":"keychain"})";
  };
  const struct {
    const char* label;
    std::size_t depth;
    bool readable;
  } cases[] = {{"at the limit", 64, true}, {"one deeper", 65, false}, {"200,000 deep", 200'000, false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.label);
    store_item(item(test.depth));
    const auto outcome = service.read();
    if (test.readable) {
      ASSERT_TRUE(std::holds_alternative<VaultDocument>(outcome)) << error_of(outcome);
      const auto& document = std::get<VaultDocument>(outcome);
      // The 62 array levels must come back whole, neither cut nor flattened.
      EXPECT_EQ(document.data["relay"].dump(), std::string(62, '[') + std::string(62, ']'));
      // What the page receives can be written too.
      EXPECT_FALSE(ordered_success_reply(document_value(document)).empty());
    } else {
      EXPECT_EQ(error_of(outcome), messages::kUnavailable);
    }
  }
  // An ordinary item still reads, so refusing the deep ones did not poison the lock the way a
  // throwing read does.
  store_item(R"({"revision":3,"data":{},"mode":"keychain"})");
  EXPECT_TRUE(std::holds_alternative<VaultDocument>(service.read()));
}

TEST_F(VaultServiceTest, SizeCapCountsTheSerialisedData) {
  // {"gemini":"…"} is 13 bytes around the string.
  for (const auto& [length, accepted] : {std::pair{524'288 - 13, true}, std::pair{524'288 - 12, false}}) {
    // The accepted write of the first round leaves an item at revision 1. Without this reset the
    // second round would be refused as a conflict, and the size cap would go untested.
    keychain.status = Keychain::Status::Absent;
    const auto outcome = service.write(json{{"gemini", std::string(static_cast<std::size_t>(length), 'x')}}, 0);
    EXPECT_EQ(std::holds_alternative<VaultDocument>(outcome), accepted) << length;
  }
}

// If either failure were taken for an empty vault, a caller could go on to write at revision 0
// over data that is still there.
TEST_F(VaultServiceTest, ReadFailuresAreReportedNotTakenForAnEmptyVault) {
  keychain.status = Keychain::Status::Failed;
  EXPECT_EQ(error_of(service.read()), messages::kKeychain);
  // An additional field is enough to make the stored item unacceptable, even though the rest is
  // well formed.
  store_item(R"({"revision":1,"data":{},"mode":"keychain","extra":true})");
  EXPECT_EQ(error_of(service.read()), messages::kUnavailable);
}

TEST_F(VaultServiceTest, AHolderThatFailsPoisonsTheLock) {
  keychain.read_throws = true;
  // The exception does not escape from read(); the caller gets a message like any other refusal.
  EXPECT_EQ(error_of(service.read()), messages::kUnavailable);
  EXPECT_TRUE(service.lock().poisoned());
  // The lock file was released on the way out.
  EXPECT_EQ(keychain.calls, (std::vector<std::string>{"lock", "read", "unlock"}));

  // The keychain works again and the list is emptied, so what follows depends on the poisoned lock
  // alone.
  keychain.read_throws = false;
  keychain.calls.clear();
  EXPECT_EQ(error_of(service.read()), messages::kUnavailable);
  EXPECT_EQ(error_of(service.write(json::object(), 0)), messages::kUnavailable);
  // Both calls were refused before reaching the lock file or the keychain.
  EXPECT_TRUE(keychain.calls.empty());
}

}  // namespace
