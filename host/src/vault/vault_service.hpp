#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vault/keychain.hpp"
#include "vault/vault_lock.hpp"

namespace quillora::host {

// The two vault commands after check_origin: the VaultLock, then the file
// lock, then the keychain. The file lock is released first.
class VaultService {
 public:
  // The per-user application data directory, or nullopt when it cannot be resolved.
  using DataDirectory = std::function<std::optional<std::string>()>;

  VaultService(Keychain& keychain, VaultFileLock& file_lock, DataDirectory data_directory);

  VaultOutcome read();
  // `data` must be an object naming only the five sections (the bridge checks).
  VaultOutcome write(const nlohmann::json& data, std::uint64_t expected_revision);

  VaultLock& lock() { return lock_; }

 private:
  using Locked = std::function<VaultOutcome(const VaultDocument& stored)>;
  // Takes both locks, reads the item and runs `then` on it.
  VaultOutcome with_stored_document(const Locked& then);

  Keychain& keychain_;
  VaultFileLock& file_lock_;
  DataDirectory data_directory_;
  VaultLock lock_;
};

}  // namespace quillora::host
