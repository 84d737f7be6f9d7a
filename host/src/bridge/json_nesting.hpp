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

// The first look at a JSON text from outside (the page's messages, the keyring
// item), before it is parsed: no NUL, which would have cut the text short on
// its way here, no byte order mark, which nlohmann would skip but nothing the
// program writes starts with, and no nesting beyond the limit. nlohmann's parser
// then refuses invalid UTF-8 and any other byte out of place.
inline bool is_strict_json_text(std::string_view text) {
  return text.find('\0') == std::string_view::npos && !text.starts_with("\xEF\xBB\xBF") &&
         json_nesting_within_limit(text);
}

}  // namespace quillora::host
