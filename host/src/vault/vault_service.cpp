/*
 * Reads and replaces the vault document in the keychain, with a revision number guarding against
 * lost updates. Both commands go through with_stored_document, which takes the locks, loads the
 * current document and passes it to a callback while the locks are held. Expected failures travel
 * back as messages; an exception that escapes the callback poisons the VaultLock.
 */
#include "vault/vault_service.hpp"

#include <limits>

#include "vault/messages.hpp"

namespace quillora::host {

namespace {

std::string message(std::string_view text) { return std::string(text); }

// The stored document, or the message the read fails with. Never mistakes an
// unreadable store for a missing item.
VaultOutcome read_item(Keychain& keychain) {
  auto item = keychain.read();
  switch (item.status) {
    // An absent item counts as an empty document at revision 0, so the first write must expect 0.
    case Keychain::Status::Absent: return VaultDocument{};
    case Keychain::Status::Failed: return message(vault_messages::kKeychain);
    case Keychain::Status::Ambiguous: return message(vault_messages::kVault);
    case Keychain::Status::Found: break;
  }
  auto document = parse_vault_document(item.bytes.view());
  if (!document || document->mode != kKeychainMode) return message(vault_messages::kVault);
  return std::move(*document);
}

}  // namespace

VaultService::VaultService(Keychain& keychain, VaultFileLock& file_lock, DataDirectory data_directory)
    : keychain_(keychain), file_lock_(file_lock), data_directory_(std::move(data_directory)) {}

VaultOutcome VaultService::with_stored_document(const Locked& then) {
  return lock_.run([&]() -> VaultOutcome {
    const auto directory = data_directory_();
    if (!directory) return message(vault_messages::kVault);
    // Must stay a named local: it holds the file lock until the callback has finished its read,
    // compare and store.
    const auto held = file_lock_.acquire(*directory);
    if (!held) return message(vault_messages::kKeychain);
    auto stored = read_item(keychain_);
    auto* document = std::get_if<VaultDocument>(&stored);
    if (!document) return stored;
    return then(*document);
  });
}

VaultOutcome VaultService::read() {
  return with_stored_document([](const VaultDocument& stored) -> VaultOutcome { return stored; });
}

VaultOutcome VaultService::write(const nlohmann::json& data, std::uint64_t expected_revision) {
  const auto sections = normalise_secrets(data);
  if (!sections) return message(vault_messages::kUnknownSection);
  return with_stored_document([&](const VaultDocument& stored) -> VaultOutcome {
    // If two windows both read revision 4, the first write stores 5 and the second, still
    // expecting 4, is refused.
    if (stored.revision != expected_revision) return message(vault_messages::kConflict);
    // Catches text that cannot be serialised, such as invalid UTF-8, so that one bad write is
    // refused without poisoning the lock.
    try {
      if (serialise_secrets(*sections).text.size() > kMaxSecretsBytes) return message(vault_messages::kTooLarge);
      // At the maximum, adding one would wrap the revision round to 0.
      if (expected_revision == std::numeric_limits<std::uint64_t>::max()) return message(vault_messages::kVault);
      VaultDocument next{expected_revision + 1, *sections, stored.mode};
      const auto bytes = serialise_document(next);
      if (!keychain_.store(bytes.view())) return message(vault_messages::kKeychain);
      return next;
    } catch (const nlohmann::json::exception&) {
      return message(vault_messages::kVault);
    }
  });
}

}  // namespace quillora::host
