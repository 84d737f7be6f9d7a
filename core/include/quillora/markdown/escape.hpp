#pragma once

#include <string>
#include <string_view>

namespace quillora::markdown {

// Escapes text for HTML element content and double-quoted attributes:
// "&" first, then "<", ">" and '"'. The single quote is left as it is.
// Works byte-wise on UTF-8, so any input (valid or not) passes through unchanged
// apart from those four characters. Never throws except std::bad_alloc.
std::string escape_html(std::string_view text);

}  // namespace quillora::markdown
