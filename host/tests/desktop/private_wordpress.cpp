#include "private_wordpress.hpp"

#include <cstdlib>
#include <fstream>
#include <map>

namespace quillora::desktop {

std::optional<PrivateWordPress> started_wordpress() {
  const char* folder = std::getenv("QUILLORA_WORDPRESS_DIR");
  if (!folder) return std::nullopt;
  std::ifstream file(std::filesystem::path(folder) / "wordpress.env");
  if (!file) return std::nullopt;
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(file, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '\'') value = value.substr(1, value.size() - 2);
    values[line.substr(0, equals)] = value;
  }
  return PrivateWordPress{folder, values["WORDPRESS_URL"], values["WORDPRESS_USER"], values["WORDPRESS_APP_PASSWORD"]};
}

}  // namespace quillora::desktop
