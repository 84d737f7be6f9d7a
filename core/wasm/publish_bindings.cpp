// The publishing decisions for the page, used only by page/src/engine/index.ts. Texts
// cross as buffers.hpp says; records as JSON text.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "edge/json_writer.hpp"
#include "edge/publish_records.hpp"
#include "quillora/publish/haravan.hpp"
#include "quillora/publish/publish.hpp"
#include "quillora/publish/webhook.hpp"
#include "quillora/publish/wordpress.hpp"
#include "quillora/wordpress/blocks.hpp"
#include "wasm/buffers.hpp"

namespace {

using namespace quillora;
using emscripten::val;
using Text = std::u16string;

// The operation's input JSON in the input buffer (`used` units); stage "" starts the
// operation, any other continues it with the reply.
val publish_step(std::size_t used, const Text& stage, const Text& reply_json) {
  const auto input = edge::operation_input_from_json(wasm::take(used));
  if (!input) {
    edge::JsonWriter out;
    out.begin_object().key(u"error").message({"publish.invalidRequest", {}}).end_object();
    return wasm::give(out.take());
  }
  if (stage.empty()) return wasm::give(edge::step_to_json(publish::start_operation(*input)));
  return wasm::give(edge::step_to_json(publish::continue_operation(*input, stage, edge::reply_from_json(reply_json))));
}

val webhook_headers(const Text& connection_json) {
  const auto connection = json::Document::parse(connection_json);
  if (!connection) return wasm::give(u"[]");
  return wasm::give(edge::headers_to_json(publish::webhook_headers(edge::connection_from_json(connection->root()))));
}

// A JSON string, or null when a character has no Latin-1 byte.
val basic_credentials(const Text& username, const Text& application_password) {
  const auto credentials = publish::basic_credentials(username, application_password);
  edge::JsonWriter out;
  if (credentials) {
    out.string(*credentials);
  } else {
    out.null();
  }
  return wasm::give(out.take());
}

// The Markdown in the input buffer (`used` units) written over the post's markup as read.
val wordpress_blocks_over(std::size_t used, const Text& original) {
  return wasm::give(wordpress::to_wordpress_blocks(wasm::take(used), {}, original));
}

val normalize_shop_domain(const Text& value) { return wasm::give(publish::normalize_shop_domain(value)); }
val haravan_api_base(const Text& value) { return wasm::give(publish::haravan_api_base(value)); }
val wordpress_base_address(const Text& value) { return wasm::give(publish::wordpress_base_address(value)); }

}  // namespace

EMSCRIPTEN_BINDINGS(quillora_publish) {
  using emscripten::function;
  function("publishStep", &publish_step);
  function("webhookHeaders", &webhook_headers);
  function("basicCredentials", &basic_credentials);
  function("normalizeShopDomain", &normalize_shop_domain);
  function("haravanApiBase", &haravan_api_base);
  function("wordPressBaseAddress", &wordpress_base_address);
  function("toWordPressBlocksOver", &wordpress_blocks_over);
}
