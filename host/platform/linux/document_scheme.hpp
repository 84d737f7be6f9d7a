#pragma once

#include <webkit2/webkit2.h>

namespace quillora::host {

// Serves the embedded documents under quillora://localhost/ with their media
// types; the entry document carries the content security policy.
void register_document_scheme(WebKitWebContext* context);

}  // namespace quillora::host
