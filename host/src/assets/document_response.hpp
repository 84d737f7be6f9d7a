#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/document_table.hpp"

namespace quillora::host {

// What the document scheme answers to one request, before any platform type.
struct DocumentResponse {
  int status = 200;
  std::string reason;
  std::string body;
  std::string content_type;  // with "; charset=utf-8" for text
  // Every header of the answer, Content-Type first; the security policy only
  // on HTML, which is the only kind of document it governs.
  std::vector<std::pair<std::string, std::string>> headers;
};

// The embedded document the address names on the host's own page, or a 404
// (another host, a port, a path outside the table) or a 500 (damaged data).
DocumentResponse document_response(std::span<const EmbeddedDocument> table, std::string_view address);

}  // namespace quillora::host
