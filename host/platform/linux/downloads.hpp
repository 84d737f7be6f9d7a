#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillora::host {

// Saves every download of the page into the user's Downloads folder under the
// suggested name, never over an existing entry and never through a link.
// WebKit writes each download into a private folder of its own under
// `staging` (ours alone, so no link can wait there); a finished one is then
// moved in.
void save_downloads_to_user_folder(WebKitWebContext* context, std::filesystem::path staging);

// Moves the finished file `staged` into `folder` under `name`, or under
// "name (1)", "name (2)"… when taken: an existing entry of any kind, a
// dangling link included, is never replaced nor followed, as each name is
// tried by one call that creates it. Answers the path it took.
std::optional<std::filesystem::path> place_download(const std::filesystem::path& staged,
                                                    const std::filesystem::path& folder, std::string_view name);

}  // namespace quillora::host
