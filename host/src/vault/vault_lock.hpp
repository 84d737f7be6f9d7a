#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <variant>

#include "app/host_messages.hpp"
#include "vault/vault_document.hpp"

namespace quillora::host {

// A command's answer: the document, or the message to refuse with.
using VaultOutcome = std::variant<VaultDocument, Message>;

// The in-process lock that serialises the vault commands. One per process,
// created before the event loop. A holder that throws poisons it: every later
// command gets the generic vault message, as the holder stopped half-way.
class VaultLock {
 public:
  VaultOutcome run(const std::function<VaultOutcome()>& work);

  // Whether a holder has failed; for tests and diagnostics.
  bool poisoned() const;

 private:
  mutable std::mutex mutex_;
  bool poisoned_ = false;
};

}  // namespace quillora::host
