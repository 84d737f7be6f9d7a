#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <variant>

#include "vault/vault_document.hpp"

namespace quillora::host {

// A command's answer: the document, or the message to refuse with.
using VaultOutcome = std::variant<VaultDocument, std::string>;

// The in-process lock around the cached document. One per process, created
// before the event loop. A holder that throws poisons it: every later command
// gets the generic vault message, as the cache may be half-updated.
class VaultLock {
 public:
  VaultOutcome run(const std::function<VaultOutcome(VaultDocument& cached)>& work);

  // Whether a holder has failed; for tests and diagnostics.
  bool poisoned() const;

 private:
  mutable std::mutex mutex_;
  VaultDocument cached_;
  bool poisoned_ = false;
};

}  // namespace quillora::host
