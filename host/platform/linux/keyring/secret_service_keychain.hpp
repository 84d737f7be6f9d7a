#pragma once

#include <chrono>

#include "vault/keychain.hpp"

namespace quillora::host {

// The vault item in the Secret Service's default (login) collection, through
// libsecret. Every call opens its own connection on a private main context,
// so it may run on any thread and never runs the GTK loop.
//
// A prompt (unlocking the collection, or creating it) is given up after
// `prompt_limit`, time enough for the user to answer, or as soon as the
// service leaves the bus; the call then fails like a refused prompt.
class SecretServiceKeychain final : public Keychain {
 public:
  static constexpr std::chrono::milliseconds kPromptLimit = std::chrono::minutes(2);

  explicit SecretServiceKeychain(std::chrono::milliseconds prompt_limit = kPromptLimit) : prompt_limit_(prompt_limit) {}

  Read read() override;
  bool store(std::string_view bytes) override;

 private:
  std::chrono::milliseconds prompt_limit_;
};

}  // namespace quillora::host
