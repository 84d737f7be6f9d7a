#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vault/secret_bytes.hpp"

namespace quillora::host {

// The one keychain item (service = the application identifier, account
// "credentials-v1"). Implemented per platform; tests use fakes.
class Keychain {
 public:
  enum class Status {
    Found,      // `bytes` holds the item's data
    Absent,     // the store was readable and holds no such item
    Failed,     // locked and not unlocked, refused, unreachable, any other error
    Ambiguous,  // more than one item answers to the attributes
  };
  struct Read {
    Status status = Status::Failed;
    SecretBytes bytes;
  };

  virtual ~Keychain() = default;
  // May wait for the user (an unlock prompt).
  virtual Read read() = 0;
  // Adds the item, or replaces the data of the existing one. False on any failure.
  virtual bool store(std::string_view bytes) = 0;
};

inline constexpr std::string_view kKeychainAccount = "credentials-v1";

// The exclusive lock on `vault.lock`, shared by every running copy of the program.
class VaultFileLock {
 public:
  struct Held {
    virtual ~Held() = default;  // releasing the handle releases the lock
  };
  virtual ~VaultFileLock() = default;
  // Creates `directory` (and its parents) and the lock file if missing, then
  // waits for the lock. nullptr on any failure.
  virtual std::unique_ptr<Held> acquire(const std::string& directory) = 0;
};

}  // namespace quillora::host
