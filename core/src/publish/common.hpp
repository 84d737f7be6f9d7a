#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillora/json/json.hpp"
#include "quillora/publish/publish.hpp"

// Helpers shared by the publishing targets' files.
namespace quillora::publish::detail {

// A message of the catalogue; the parameters' values are UTF-16 as the engine holds them.
messages::Message say(std::string_view code,
                      std::initializer_list<std::pair<std::string_view, std::u16string_view>> params = {});

// The steps' ends: a request to send, a finished result, a success or a failure that
// carries only a message.
Step send(std::u16string_view stage, HttpRequest request);
Step finish(PublishResult result);
Step succeed(messages::Message message);
Step fail(messages::Message message);
Step fail_with(std::string_view code, std::u16string_view detail);

// The reply's body as JSON, or nullopt when it is not JSON.
std::optional<json::Document> parse_body(const Reply& reply);
// A value as JavaScript's String() writes it ("undefined" when missing; objects and
// lists as their compact JSON).
std::u16string js_text(json::Value value);
// JSON.stringify of a parsed value: compact, a repeated key at its first place with its
// last value, non-finite numbers as null. Iterative, so nesting costs no call depth.
std::u16string compact_json(json::Value value);
// A number or string id as the answer gave it; nullopt for any other kind.
std::optional<PostId> post_id_of(json::Value value);
std::u16string number_text(int value);
// The text with the secrets hidden; blank secrets are skipped, since one holding only
// spaces would hide every space of a detail.
std::u16string redact(std::u16string_view text, const std::vector<std::u16string>& secrets);
std::u16string without_trailing_slashes(std::u16string_view text);
bool is_http_address(std::u16string_view address);
// `key` as a JSON member name followed by ":", after a comma unless first: the request
// bodies the targets send.
void append_key(std::u16string& out, std::u16string_view key, bool first = false);
void append_string_list(std::u16string& out, const std::vector<std::u16string>& items);
// markdown_to_html of the body without its local images, which a shop or a receiver
// cannot reach: each such line becomes a blank one, so the blocks around stay apart.
std::u16string html_body(std::u16string_view content);

}  // namespace quillora::publish::detail
