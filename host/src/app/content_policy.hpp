#pragma once

#include <string_view>

namespace quillora::host {

// The content security policy sent with the entry document, built from
// assets/content-security-policy.txt at configure time.
std::string_view content_security_policy();

}  // namespace quillora::host
