#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quillora::desktop {

// The private WordPress the ctest fixture "wordpress" started for the run.
struct PrivateWordPress {
  std::filesystem::path folder;
  std::string url, user, application_password;
};

// Read from the fixture's wordpress.env; nothing when the fixture could not run here.
std::optional<PrivateWordPress> started_wordpress();

}  // namespace quillora::desktop
