/*
 * Answers a request for an embedded document: the address is reduced to a path on the host's own
 * page, the path is looked up in the table, and the bytes found are decompressed. A failed lookup
 * or damaged data ends early with a plain-text error, and one helper builds the headers for all
 * three outcomes.
 */
#include "assets/document_response.hpp"

#include "app/content_policy.hpp"
#include "app/host_messages.hpp"
#include "app/own_origin.hpp"

namespace quillora::host {

namespace {

// "text/html" becomes "text/html; charset=utf-8"; "image/png" comes back unchanged.
std::string with_charset(std::string_view media_type) {
  std::string type(media_type);
  if (type.starts_with("text/") || type == "application/json") type += "; charset=utf-8";
  return type;
}

DocumentResponse answer(int status, std::string reason, std::string body, std::string_view media_type,
                        bool with_policy) {
  DocumentResponse response{status, std::move(reason), std::move(body), with_charset(media_type), {}};
  response.headers.emplace_back("Content-Type", response.content_type);
  if (with_policy) response.headers.emplace_back("Content-Security-Policy", std::string(content_security_policy()));
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  return response;
}

}  // namespace

DocumentResponse document_response(std::span<const EmbeddedDocument> table, std::string_view address) {
  const auto path = own_page_path(address);
  const EmbeddedDocument* document = path ? find_document(table, *path) : nullptr;
  // Texts of the web view's own error page: before any page could tell its language.
  if (!document) return answer(404, "Not Found", vietnamese(codes::document::kNotFound), "text/plain", false);
  auto content = decompress(*document);
  if (!content) return answer(500, "Internal Server Error", vietnamese(codes::document::kDamaged), "text/plain", false);
  // The test uses the table's bare media type, because the charset is appended only inside
  // answer().
  return answer(200, "OK", std::move(*content), document->media_type, document->media_type == "text/html");
}

}  // namespace quillora::host
