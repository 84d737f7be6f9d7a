#pragma once

#include <webkit2/webkit2.h>

namespace quillora::host {

// Saves every download of the page into the user's Downloads folder under the
// suggested name, never over an existing file.
void save_downloads_to_user_folder(WebKitWebContext* context);

}  // namespace quillora::host
