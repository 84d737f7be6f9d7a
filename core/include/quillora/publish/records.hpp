#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillora/json/json.hpp"
#include "quillora/publish/publish.hpp"

// The publishing records as the page's JSON, with the page's member names.
namespace quillora::publish {

// {"operation": "publishToWordPress" | "testWordPressConnection" | ..., "connection": {...},
//  "request": {...}, "addressRefused": bool, "timestamp": ms}; nullopt for another operation
// name or text that is not JSON. Fields of the wrong kind read as empty.
std::optional<OperationInput> operation_input_from_json(std::u16string_view text);
// {"status", "statusText", "body"} for an answer, {"failure": text} for none.
Reply reply_from_json(std::u16string_view text);
// {"send": {"stage", "method", "url", "headers": [[name, value], ...], "body"?}},
// {"result": PublishResult} or {"error": message}.
std::u16string step_to_json(const Step& step);

WebhookConnection webhook_connection_from_json(json::Value value);
PublishResult result_from_json(json::Value value);
// Members in the order platform (when set), success, postId, postUrl, message.
std::u16string result_to_json(const PublishResult& result);
std::u16string headers_to_json(const std::vector<Header>& headers);
// JSON.stringify of a parsed value: compact, a repeated key at its first place with its
// last value, non-finite numbers as null. Iterative, so nesting costs no call depth.
std::u16string compact_json(json::Value value);

}  // namespace quillora::publish
