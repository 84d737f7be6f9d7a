#pragma once

#include <cstddef>
#include <string_view>

namespace quillora::host {

// nlohmann's writer and its copies recurse once per nesting level, so JSON from
// outside (the page's messages, the relay's reply, the keyring item) could
// exhaust a thread's stack. No command needs more than a few levels; 64 leaves
// room for any vault section.
inline constexpr int kMaxJsonNesting = 64;

// True when no array or object in `text` opens deeper than `limit`. Looks only
// at brackets outside strings, in one pass: it runs before the text is parsed.
inline bool json_nesting_within_limit(std::string_view text, int limit = kMaxJsonNesting) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace quillora::host
