#include "document_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "app/content_policy.hpp"
#include "app/identity.hpp"
#include "assets/document_table.hpp"
#include "gobject_ptr.hpp"

namespace quillora::host {

namespace {

std::string with_charset(std::string_view media_type) {
  std::string type(media_type);
  if (type.starts_with("text/") || type == "application/json") type += "; charset=utf-8";
  return type;
}

void respond(WebKitURISchemeRequest* request, int status, const char* reason, std::string body,
             std::string_view media_type, bool with_policy) {
  const auto size = static_cast<gint64>(body.size());
  auto* bytes = new std::string(std::move(body));
  GBytes* data = g_bytes_new_with_free_func(bytes->data(), bytes->size(),
                                           [](gpointer text) { delete static_cast<std::string*>(text); }, bytes);
  gobject_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(data));
  g_bytes_unref(data);

  gobject_ptr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), reason);
  const std::string content_type = with_charset(media_type);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // The header list replaces the response's headers, so it names the type again.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  if (with_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", std::string(content_security_policy()).c_str());
  }
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  const bool own_host = uri && g_strcmp0(g_uri_get_host(uri), kDocumentHost.data()) == 0 && g_uri_get_port(uri) == -1;
  const std::string path = uri ? g_uri_get_path(uri) : "";
  if (uri) g_uri_unref(uri);

  const EmbeddedDocument* document = own_host ? find_document(embedded_documents(), path) : nullptr;
  if (!document) {
    respond(request, 404, "Not Found", "Không tìm thấy tài liệu.", "text/plain", false);
    return;
  }
  auto content = decompress(*document);
  if (!content) {
    respond(request, 500, "Internal Server Error", "Tài liệu nhúng bị hỏng.", "text/plain", false);
    return;
  }
  respond(request, 200, "OK", std::move(*content), document->media_type, document->media_type == "text/html");
}

}  // namespace

void register_document_scheme(WebKitWebContext* context) {
  const std::string scheme(kDocumentScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // A secure context (crypto, clipboard) whose module scripts load like same-origin HTTP.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quillora::host
