#pragma once

#include <optional>
#include <string_view>

namespace quillora::host {

// The one definition of the host's own page: the document scheme with host
// "localhost", no port and no user information; scheme and host in any case.
// The path, query and fragment do not matter. Anything the parser does not
// understand (percent-escapes or IP literals in the host, backslashes) is
// refused rather than interpreted.
bool is_own_page(std::string_view address);

// A file the page made itself: a blob: address of its own origin.
bool is_own_blob(std::string_view address);

// The path of an own-page address ("/" when it has none), without its query
// and fragment; nullopt for any other address.
std::optional<std::string_view> own_page_path(std::string_view address);

}  // namespace quillora::host
