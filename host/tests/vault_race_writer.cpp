// One of the two processes of the vault race test. Reads an expected revision
// per line from standard input, writes the vault with it and answers one line:
// "won <revision>", "conflict" or "error <message>".
#include <iostream>
#include <string>

#include "app/host_messages.hpp"
#include "secret_service_keychain.hpp"
#include "vault/vault_service.hpp"
#include "vault_lock_file.hpp"

int main(int argc, char** argv) {
  using namespace quillora::host;
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " data-directory writer-name\n";
    return 2;
  }
  const std::string directory = argv[1];
  const std::string name = argv[2];
  SecretServiceKeychain keychain;
  FlockVaultFileLock file_lock;
  VaultService vault(keychain, file_lock, [&] { return std::optional<std::string>(directory); });
  std::string line;
  while (std::getline(std::cin, line)) {
    const auto expected = std::stoull(line);
    const auto outcome = vault.write({{"gemini", {{"writer", name}, {"round", expected}}}}, expected);
    if (const auto* document = std::get_if<VaultDocument>(&outcome)) {
      std::cout << "won " << document->revision << std::endl;
    } else if (std::get<Message>(outcome).code == codes::vault::kConflict) {
      std::cout << "conflict" << std::endl;
    } else {
      std::cout << "error " << std::get<Message>(outcome).code << std::endl;
    }
  }
  return 0;
}
