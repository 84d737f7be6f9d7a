#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillora::host {

// The longest file name the usual file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// A file name that stays inside the downloads folder: the last path component
// of what the page suggested, without control characters or leading dots; a
// name other systems reserve for devices (CON, NUL, COM1…, with any extension)
// gets a "_" in front; one too long loses the end of its stem, never its
// extension; "download" when nothing usable is left.
std::string safe_download_name(std::string_view suggested);

// The name to try when `number` names before it were taken: the safe name
// itself for 0, then "stem (1).ext", "stem (2).ext"…, each within the limit.
std::string numbered_download_name(std::string_view name, unsigned number);

}  // namespace quillora::host
