#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/host_messages.hpp"
#include "app/shared_constants.hpp"
#include "vault/secret_bytes.hpp"

namespace quillora::host {

// The credential sections, in the order they are written.
inline constexpr auto kSecretSections = shared::kSecretSections;
inline constexpr std::string_view kKeychainMode = "keychain";
// Serialised `data` longer than this is refused; exactly this much is stored.
inline constexpr std::size_t kMaxSecretsBytes = 524'288;

// The unit read from and written to the keychain item.
struct VaultDocument {
  std::uint64_t revision = 0;
  nlohmann::json data = nlohmann::json::object();  // only known sections, none of them null
  std::string mode = std::string(kKeychainMode);

  bool operator==(const VaultDocument&) const = default;
};

// Keeps the non-null sections of a `data` object; nullopt when it names a key
// outside the five sections or is not an object.
std::optional<nlohmann::json> normalise_secrets(nlohmann::json data);

// The refusal of a `data` object naming a key outside the sections, which it lists.
Message unknown_section_message();

// Reads a stored item strictly: exactly `revision`, `data` and `mode`, only the
// five sections, no key given twice anywhere, valid UTF-8. Any mode is read;
// the caller decides what it accepts.
std::optional<VaultDocument> parse_vault_document(std::string_view bytes);

// Compact JSON: sections in their fixed order, inside a section the keys of
// every object in ascending byte order. Throws nlohmann::json::exception on
// text that cannot be written (invalid UTF-8).
SecretBytes serialise_secrets(const nlohmann::json& data);
// {"revision":..,"data":..,"mode":..} in that order, `data` as above.
SecretBytes serialise_document(const VaultDocument& document);

// The document as the page receives it, keys in the stored order.
nlohmann::ordered_json document_value(const VaultDocument& document);

}  // namespace quillora::host
