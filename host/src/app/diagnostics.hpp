#pragma once

#include <string_view>

namespace quillora::host {

// One line on standard error for a failure the user only sees as a sentence
// ("cannot reach the keyring"), so that it leaves a trail: "quillora: area:
// what: detail". Never pass a value that may hold a secret.
void log_failure(std::string_view area, std::string_view what, std::string_view detail);

}  // namespace quillora::host
