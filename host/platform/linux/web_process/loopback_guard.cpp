// Loaded by WebKit into the web process. The allowlist's patterns cannot name
// a port, so a configured loopback target would open every port of its host;
// this stops the page's requests to the other ports before they are sent,
// redirects included. The window sends the configured loopback origins at the
// process's start and again whenever a connection changes.
#include <webkit2/webkit-web-extension.h>

#include <string>
#include <vector>

#include "app/cors_allowlist.hpp"

namespace {

std::vector<std::string> loopback_origins;  // the web process's main thread only

void take_origins(GVariant* list) {
  loopback_origins.clear();
  if (!list || !g_variant_is_of_type(list, G_VARIANT_TYPE_STRING_ARRAY)) return;
  gsize count = 0;
  const gchar** origins = g_variant_get_strv(list, &count);
  for (gsize index = 0; index < count; ++index) loopback_origins.emplace_back(origins[index]);
  g_free(origins);
}

gboolean on_send_request(WebKitWebPage*, WebKitURIRequest* request, WebKitURIResponse*, gpointer) {
  const char* address = webkit_uri_request_get_uri(request);
  // TRUE cancels the request.
  return quillora::host::outside_loopback_origins(address ? address : "", loopback_origins) ? TRUE : FALSE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  take_origins(const_cast<GVariant*>(data));
  g_signal_connect(extension, "page-created", G_CALLBACK(+[](WebKitWebExtension*, WebKitWebPage* page, gpointer) {
                     g_signal_connect(page, "send-request", G_CALLBACK(on_send_request), nullptr);
                   }),
                   nullptr);
  g_signal_connect(extension, "user-message-received",
                   G_CALLBACK(+[](WebKitWebExtension*, WebKitUserMessage* message, gpointer) -> gboolean {
                     if (g_strcmp0(webkit_user_message_get_name(message), "loopback-origins") != 0) return FALSE;
                     take_origins(webkit_user_message_get_parameters(message));
                     return TRUE;
                   }),
                   nullptr);
}
