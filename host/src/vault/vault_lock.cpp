/*
 * Runs work under a mutex and turns an exception into the vault message, setting a flag that is
 * not cleared here; a returned refusal does not set it.
 */
#include "vault/vault_lock.hpp"

#include "vault/messages.hpp"

namespace quillora::host {

VaultOutcome VaultLock::run(const std::function<VaultOutcome()>& work) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return std::string(vault_messages::kVault);
  try {
    return work();
  } catch (...) {
    poisoned_ = true;
    return std::string(vault_messages::kVault);
  }
}

bool VaultLock::poisoned() const {
  std::lock_guard lock(mutex_);
  return poisoned_;
}

}  // namespace quillora::host
