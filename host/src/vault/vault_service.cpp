/*
 * Reads and replaces the vault document as one locked transaction. Both commands go through
 * with_stored_document, which takes the locks, loads the item and passes it to a callback, so a
 * write compares revisions and stores while no other lock holder can step in between.
 */
#include "vault/vault_service.hpp"

#include <limits>

namespace quillora::host {

namespace {

// The stored document, or the message the read fails with. Never mistakes an
// unreadable store for a missing item.
VaultOutcome read_item(Keychain& keychain) {
  auto item = keychain.read();
  switch (item.status) {
    // A first run starts at revision 0 with no sections, so the first write must expect 0.
    case Keychain::Status::Absent: return VaultDocument{};
    case Keychain::Status::Failed: return message(codes::vault::kKeychain);
    case Keychain::Status::Ambiguous: return message(codes::vault::kUnavailable);
    case Keychain::Status::Found: break;
  }
  auto document = parse_vault_document(item.bytes.view());
  if (!document || document->mode != kKeychainMode) return message(codes::vault::kUnavailable);
  return std::move(*document);
}

}  // namespace

VaultService::VaultService(Keychain& keychain, VaultFileLock& file_lock, DataDirectory data_directory)
    : keychain_(keychain), file_lock_(file_lock), data_directory_(std::move(data_directory)) {}

VaultOutcome VaultService::with_stored_document(const Locked& then) {
  return lock_.run([&]() -> VaultOutcome {
    const auto directory = data_directory_();
    if (!directory) return message(codes::vault::kUnavailable);
    // Must stay a named local: it holds the file lock until `then` has returned, and goes before
    // the mutex is released.
    const auto held = file_lock_.acquire(*directory);
    if (!held) return message(codes::vault::kKeychain);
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
  if (!sections) return unknown_section_message();
  return with_stored_document([&](const VaultDocument& stored) -> VaultOutcome {
    // A writer that read revision 4 is refused once someone else has stored revision 5, so it
    // cannot overwrite changes it never saw.
    if (stored.revision != expected_revision) return message(codes::vault::kConflict);
    try {
      if (serialise_secrets(*sections).text.size() > kMaxSecretsBytes) return message(codes::vault::kTooLarge);
      // Adding 1 to the maximum would wrap to 0 and make old revisions valid again.
      if (expected_revision == std::numeric_limits<std::uint64_t>::max()) return message(codes::vault::kUnavailable);
      VaultDocument next{expected_revision + 1, *sections, stored.mode};
      const auto bytes = serialise_document(next);
      if (!keychain_.store(bytes.view())) return message(codes::vault::kKeychain);
      // Returned only after the store succeeded, so the caller learns the new revision for its
      // next write.
      return next;
    } catch (const nlohmann::json::exception&) {
      // Caught here because an exception reaching VaultLock::run would poison the lock over one
      // piece of unwritable text.
      return message(codes::vault::kUnavailable);
    }
  });
}

}  // namespace quillora::host
