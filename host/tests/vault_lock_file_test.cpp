/*
 * Checks the file lock on real files in a temporary folder made for each test. Acquiring creates
 * the folders and the lock file where needed and returns a handle; the lock lasts as long as that
 * handle. A failure is a null handle. The tests look at the result from outside, through file
 * status, a second descriptor and the process's descriptor list.
 */
#include "vault_lock_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace quillora::host;
namespace fs = std::filesystem;

namespace {

class VaultLockFile : public testing::Test {
 protected:
  VaultLockFile() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string.
    std::string pattern = testing::TempDir() + "vault-lock.XXXXXX";
    root = mkdtemp(pattern.data());
    // Neither nested nor the folder below it exists yet, so acquiring has to create both levels.
    directory = (root / "nested" / "com.quillora.desktop").string();
    path = directory + "/vault.lock";
  }
  ~VaultLockFile() override { fs::remove_all(root); }

  // Whether another open file description could take the lock right now.
  bool can_lock_elsewhere() const {
    const int other = open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(other, 0);
    // A flock lock belongs to the open file description, so a second open conflicts even within
    // one process. LOCK_NB makes it fail at once instead of waiting, and closing drops a lock
    // gained here.
    const bool locked = flock(other, LOCK_EX | LOCK_NB) == 0;
    close(other);
    return locked;
  }

  fs::path root;
  std::string directory;
  std::string path;
  FlockVaultFileLock file_lock;
};

TEST_F(VaultLockFile, CreatesTheFolderAndAPrivateEmptyFileAndHoldsItExclusively) {
  auto held = file_lock.acquire(directory);
  ASSERT_TRUE(held);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
  EXPECT_FALSE(can_lock_elsewhere());
  held.reset();
  EXPECT_TRUE(can_lock_elsewhere());
}

TEST_F(VaultLockFile, NeverTruncatesOrWritesAnExistingFile) {
  fs::create_directories(directory);
  std::ofstream(path) << "left by someone";
  EXPECT_TRUE(file_lock.acquire(directory));
  std::ifstream file(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "left by someone");
}

TEST_F(VaultLockFile, IsNotInheritedByChildProcesses) {
  auto held = file_lock.acquire(directory);
  ASSERT_TRUE(held);
  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) != fs::path(path)) continue;
    ++found;
    const int descriptor = std::stoi(entry.path().filename().string());
    EXPECT_TRUE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC);
  }
  // Without this count the test would pass when the loop matched no descriptor at all.
  EXPECT_EQ(found, 1);
}

TEST_F(VaultLockFile, FailsWhereTheFileCannotBeOurs) {
  // The folder's place is taken by a file.
  fs::create_directories(root / "nested");
  std::ofstream((root / "nested" / "com.quillora.desktop").string()) << "x";
  EXPECT_FALSE(file_lock.acquire(directory));
  // The lock file is a symbolic link.
  const auto other = (root / "other").string();
  fs::create_directories(other);
  // The link's target does not exist. An open that followed the link could create it, which the
  // last check rules out.
  fs::create_symlink(root / "elsewhere", fs::path(other) / "vault.lock");
  EXPECT_FALSE(file_lock.acquire(other));
  EXPECT_FALSE(fs::exists(root / "elsewhere"));
}

}  // namespace
