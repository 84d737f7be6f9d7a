/*
 * Runs work under one mutex and refuses all later work once an exception has escaped.
 */
#include "vault/vault_lock.hpp"

namespace quillora::host {

// `work` must not call back into this lock: the mutex is not recursive.
VaultOutcome VaultLock::run(const std::function<VaultOutcome()>& work) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return message(codes::vault::kUnavailable);
  try {
    return work();
  } catch (...) {
    poisoned_ = true;
    return message(codes::vault::kUnavailable);
  }
}

bool VaultLock::poisoned() const {
  std::lock_guard lock(mutex_);
  return poisoned_;
}

}  // namespace quillora::host
