// The publishing decisions for the page, used only by page/src/engine/index.ts.
// Records cross as JSON text in UTF-8: the engine's JSON writer escapes unpaired
// surrogates and JSON.stringify does the same, so the texts stay exact.
#include <emscripten/bind.h>

#include <string>

#include "quillora/publish/publish.hpp"
#include "quillora/publish/records.hpp"
#include "quillora/text/utf.hpp"

namespace {

using namespace quillora;

// Lets the page drive publishing one step at a time, with texts crossing as UTF-8 strings and
// being converted at each boundary. Nothing is kept between calls: the page passes the full input,
// the current stage and the latest reply to publish_step and gets the next step back as JSON. The
// remaining functions are independent helpers that clean a result, build headers or credentials,
// and normalise addresses.
std::string out(std::u16string_view text) { return text::utf16_to_utf8(text); }

// stage "" starts the operation; any other continues it with the reply.
std::string publish_step(const std::string& input_json, const std::string& stage, const std::string& reply_json) {
  const auto input = publish::operation_input_from_json(text::utf8_to_utf16(input_json));
  // Input that can't be read gives an object with an error member in place of a step, so the
  // caller must look for it first.
  if (!input) return R"({"error":"Yêu cầu xuất bản không hợp lệ."})";
  const std::u16string stage_units = text::utf8_to_utf16(stage);
  // reply_json isn't read on the first step, so it may hold anything then.
  if (stage_units.empty()) return out(publish::step_to_json(publish::start_operation(*input)));
  const auto reply = publish::reply_from_json(text::utf8_to_utf16(reply_json));
  return out(publish::step_to_json(publish::continue_operation(*input, stage_units, reply)));
}

std::string sanitize_publish_result(const std::string& result_json, const std::string& secrets_json) {
  const auto result = json::Document::parse(text::utf8_to_utf16(result_json));
  const auto list = json::Document::parse(text::utf8_to_utf16(secrets_json));
  std::vector<std::u16string> secrets;
  for (std::size_t i = 0; list && i < list->root().size(); ++i) {
    if (list->root().element(i).is_string()) secrets.emplace_back(list->root().element(i).string());
  }
  // A result that doesn't parse becomes a default PublishResult, so the page still gets a record
  // of the usual shape.
  const publish::PublishResult read = result ? publish::result_from_json(result->root()) : publish::PublishResult{};
  return out(publish::result_to_json(publish::sanitize_publish_result(read, secrets)));
}

std::string webhook_headers(const std::string& connection_json) {
  const auto connection = json::Document::parse(text::utf8_to_utf16(connection_json));
  // A connection that doesn't parse gives an empty list of headers rather than an error.
  if (!connection) return "[]";
  return out(
      publish::headers_to_json(publish::webhook_headers(publish::webhook_connection_from_json(connection->root()))));
}

// A JSON string, or null when a character has no Latin-1 byte.
std::string basic_credentials(const std::string& username, const std::string& application_password) {
  const auto credentials =
      publish::basic_credentials(text::utf8_to_utf16(username), text::utf8_to_utf16(application_password));
  // The quotes are added by hand without escaping. That holds only while the credentials contain
  // no quote, backslash or control character, as is the case for Base64. Failure gives the text
  // null, which the page can parse like any other answer.
  return credentials ? "\"" + out(*credentials) + "\"" : "null";
}

// This and the two address functions below take and return plain text, so their results must not
// be passed to JSON.parse.
std::string normalize_shop_domain(const std::string& value) {
  return out(publish::normalize_shop_domain(text::utf8_to_utf16(value)));
}
std::string haravan_api_base(const std::string& value) {
  return out(publish::haravan_api_base(text::utf8_to_utf16(value)));
}
std::string wordpress_base_address(const std::string& value) {
  return out(publish::wordpress_base_address(text::utf8_to_utf16(value)));
}

}  // namespace

EMSCRIPTEN_BINDINGS(quillora_publish) {
  using emscripten::function;
  function("publishStep", &publish_step);
  function("sanitizePublishResult", &sanitize_publish_result);
  function("webhookHeaders", &webhook_headers);
  function("basicCredentials", &basic_credentials);
  function("normalizeShopDomain", &normalize_shop_domain);
  function("haravanApiBase", &haravan_api_base);
  function("wordPressBaseAddress", &wordpress_base_address);
}
