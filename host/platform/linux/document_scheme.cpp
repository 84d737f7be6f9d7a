/*
 * Answers the web view's requests for the program's own scheme from the embedded documents.
 * Registration ties the scheme to one callback on the context. For each request the callback looks
 * up the address, wraps the body in a memory stream and finishes with status, type and headers.
 */
#include "document_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "app/identity.hpp"
#include "assets/document_response.hpp"
#include "glib_handles.hpp"

namespace quillora::host {

namespace {

using soup_headers_ptr = glib_handle<SoupMessageHeaders, soup_message_headers_unref>;

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* address = webkit_uri_scheme_request_get_uri(request);
  // A null address becomes an empty string, so the lookup still gets valid text and chooses the
  // answer.
  auto answer = document_response(embedded_documents(), address ? address : "");
  // Taken before the move below, after which the body's length is unspecified.
  const auto size = static_cast<gint64>(answer.body.size());
  // On the heap because WebKit may read the stream after this function returns; the GBytes deletes
  // the string when its last reference goes.
  auto* body = new std::string(std::move(answer.body));
  gbytes_ptr data(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, body));
  gobject_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(data.get()));

  gobject_ptr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), answer.reason.c_str());
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  // The header list replaces the response's headers, so it names the type again.
  soup_headers_ptr headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
  // Appending keeps a repeated name as separate entries, where replacing would keep only the last.
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers.get(), name.c_str(), value.c_str());
  }
  // The response takes its own reference.
  webkit_uri_scheme_response_set_http_headers(response.get(), soup_message_headers_ref(headers.get()));
  webkit_uri_scheme_request_finish_with_response(request, response.get());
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
