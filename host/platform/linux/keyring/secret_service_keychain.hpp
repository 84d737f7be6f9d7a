#pragma once

#include "vault/keychain.hpp"

namespace quillora::host {

// The vault item in the Secret Service's default (login) collection, through
// libsecret. Every call opens its own connection on a private main context,
// so it may run on any thread and never runs the GTK loop.
class SecretServiceKeychain final : public Keychain {
 public:
  Read read() override;
  bool store(std::string_view bytes) override;
};

}  // namespace quillora::host
