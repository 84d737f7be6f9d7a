#pragma once

#include "vault/keychain.hpp"

namespace quillora::host {

// `vault.lock` under the data directory, locked with flock(2). The file is
// created 0600 and never truncated or written; only its lock matters.
class FlockVaultFileLock final : public VaultFileLock {
 public:
  std::unique_ptr<Held> acquire(const std::string& directory) override;
};

}  // namespace quillora::host
