/*
 * Unsets the environment variables of this process whose names start with one prefix.
 */
#include "inspector_environment.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace quillora::host {

void remove_inspector_variables() {
  constexpr std::string_view kPrefix = "WEBKIT_INSPECTOR";
  // Collected first: unsetenv changes `environ` under the loop.
  std::vector<std::string> names;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view variable(*entry);
    // An entry reads NAME=value, so cutting at the first '=' turns "WEBKIT_INSPECTOR_SERVER=x"
    // into the bare name unsetenv needs.
    if (variable.starts_with(kPrefix)) names.emplace_back(variable.substr(0, variable.find('=')));
  }
  for (const auto& name : names) unsetenv(name.c_str());
}

}  // namespace quillora::host
