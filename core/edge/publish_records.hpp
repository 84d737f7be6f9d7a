#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/json/json.hpp"
#include "quillora/publish/publish.hpp"

// The publishing records as the page's JSON, with the member names of
// page/src/engine/types.ts; core/tests/data/publish.json checks both builds.
namespace quillora::edge {

// {"operation": "publishToWordPress" | ..., "connection": {...}, "request": {...},
//  "addressRefused": bool, "timestamp": ms, "uploads": [{"source", "id", "url"}, ...]}; nullopt for an operation no
//  target has or
// text that is not JSON. Fields of the wrong kind read as empty. The request's members
// beyond the article's: "slug", "dateGmt", "featuredImage", "seoPlugin", "categories",
// "tagIds", "postId", "modified", "opened" (a post), "overwrite", "listStatus", "search",
// "page", "tagName".
std::optional<publish::OperationInput> operation_input_from_json(std::u16string_view text);
// A settings section: its string members and its objects of strings (a repeated name
// keeps its first place and its last value, as in the page's object).
publish::Connection connection_from_json(json::Value value);
// {"status", "statusText", "body", "headers"?: {name: value}} for an answer,
// {"failure": text} for none, with "missingImage": true when the request's image is not
// in the project.
publish::Reply reply_from_json(std::u16string_view text);
// {"send": {"stage", "method", "url", "headers": [[name, value], ...], "body"?, "bodyImage"?},
//  "uploaded"?: {"source", "site", "id", "url"}},
// {"result": PublishResult} or {"error": message}.
std::u16string step_to_json(const publish::Step& step);
// Members in the order platform (when set), success, postId, postUrl, message; the
// message as {"code", "params"}; then, only when set, posts, totalPages, post, terms,
// seoPlugin, timeZone, gmtOffset, conflict, deleted, modified and notWritten. A post is
// {"id", "title", "content", "markdown", "excerpt", "status", "slug", "link", "dateGmt",
// "modifiedGmt", "categories", "tags", "tagTerms", "featuredMedia", "seo"?}, the form
// the request's "opened" takes too.
std::u16string result_to_json(const publish::PublishResult& result);
publish::PublishResult result_from_json(json::Value value);
std::u16string headers_to_json(const std::vector<publish::Header>& headers);

}  // namespace quillora::edge
