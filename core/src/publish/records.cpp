/*
 * Converts between JSON text and the publishing records: operation inputs and replies come in,
 * steps and results go out. Reading is lenient: a field of the wrong kind becomes empty or keeps
 * its default, while unreadable JSON or an unknown operation name refuses the whole input. Writing
 * appends straight to a string, so the order of the members is the order of the code, and the
 * first member of an object has to be flagged to keep its comma away.
 */
#include "quillora/publish/records.hpp"

#include <set>

#include "common.hpp"

namespace quillora::publish {

using detail::append_key;

namespace {

// Missing, null and wrongly typed values all come out as an empty string, so callers cannot tell
// them apart.
std::u16string string_of(json::Value value) { return value.is_string() ? std::u16string(value.string()) : u""; }

// The operation names as they appear in the input; they are matched exactly, including case.
constexpr std::pair<std::u16string_view, Operation> kOperations[] = {
    {u"publishToWordPress", Operation::kPublishToWordPress},
    {u"testWordPressConnection", Operation::kTestWordPressConnection},
    {u"publishToHaravan", Operation::kPublishToHaravan},
    {u"testHaravanConnection", Operation::kTestHaravanConnection},
    {u"publishToWebhook", Operation::kPublishToWebhook},
    {u"testWebhookConnection", Operation::kTestWebhookConnection},
};

PublishRequest request_from_json(json::Value value) {
  PublishRequest request;
  request.title = string_of(value.member(u"title"));
  request.content = string_of(value.member(u"content"));
  request.meta_description = string_of(value.member(u"metaDescription"));
  request.focus_keyword = string_of(value.member(u"focusKeyword"));
  // Unlike the fields above, a missing status leaves the record's default in place and does not
  // overwrite it with an empty string.
  if (value.member(u"status").is_string()) request.status = value.member(u"status").string();
  const json::Value tags = value.member(u"tags");
  if (tags.is_array()) {
    // Creates the list even if nothing ends up in it, because absent and empty differ later: the
    // webhook body replaces an absent list with the focus keyword but sends an empty one as it is.
    // Entries that are not strings are dropped.
    request.tags.emplace();
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (tags.element(i).is_string()) request.tags->emplace_back(tags.element(i).string());
    }
  }
  return request;
}

}  // namespace

WebhookConnection webhook_connection_from_json(json::Value value) {
  WebhookConnection connection{string_of(value.member(u"webhookUrl")), string_of(value.member(u"secretToken")), {}};
  const json::Value headers = value.member(u"customHeaders");
  if (headers.is_object()) {
    // As the object's keys: a repeated name keeps its first place and its last value.
    std::set<std::u16string_view> seen;
    for (std::size_t i = 0; i < headers.size(); ++i) {
      const std::u16string_view name = headers.key_at(i);
      // With the members A:"1", B:"2", A:"3" the first A looks its value up by name and gets "3",
      // and the second A is skipped, giving A:"3", B:"2". Names that differ in case alone both
      // stay here; webhook_headers merges them.
      if (!seen.insert(name).second) continue;
      const json::Value header = headers.member(name);
      // The name is already marked as seen, so if its last value is not a string the header is
      // left out entirely, even if an earlier value was one.
      if (header.is_string())
        connection.custom_headers.push_back({std::u16string(name), std::u16string(header.string())});
    }
  }
  return connection;
}

std::optional<OperationInput> operation_input_from_json(std::u16string_view text) {
  const auto document = json::Document::parse(text);
  if (!document) return std::nullopt;
  const json::Value root = document->root();
  OperationInput input;
  const json::Value name = root.member(u"operation");
  bool known = false;
  for (const auto& [operation_name, operation] : kOperations) {
    if (name.is_string() && name.string() == operation_name) {
      input.operation = operation;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  const json::Value connection = root.member(u"connection");
  // All three connections are filled from the same `connection` object. Members that belong to
  // another platform are normally missing and become empty strings, and the operation decides
  // which record is used.
  input.wordpress = {string_of(connection.member(u"siteUrl")), string_of(connection.member(u"username")),
                     string_of(connection.member(u"applicationPassword"))};
  input.haravan = {string_of(connection.member(u"shopDomain")), string_of(connection.member(u"accessToken")),
                   string_of(connection.member(u"blogId"))};
  input.webhook = webhook_connection_from_json(connection);
  input.request = request_from_json(root.member(u"request"));
  // Tested for truthiness and not for a literal true, so a value such as 1 also refuses the
  // address.
  input.address_refused = root.member(u"addressRefused").truthy();
  if (root.member(u"timestamp").is_number()) input.timestamp = root.member(u"timestamp").number();
  return input;
}

// Always returns a reply. Text that is not JSON gives an unanswered one with its default fields.
Reply reply_from_json(std::u16string_view text) {
  Reply reply;
  const auto document = json::Document::parse(text);
  if (!document) return reply;
  const json::Value root = document->root();
  // A numeric status is what marks a reply as answered. Without it the failure text is the one
  // thing taken over, and the readers report a connection error.
  if (!root.member(u"status").is_number()) {
    reply.failure = string_of(root.member(u"failure"));
    return reply;
  }
  reply.answered = true;
  reply.status = static_cast<int>(root.member(u"status").number());
  reply.status_text = string_of(root.member(u"statusText"));
  reply.body = string_of(root.member(u"body"));
  return reply;
}

// Writes a list of pairs, such as [["Content-Type","application/json"]], and not an object, so the
// order of the headers survives.
std::u16string headers_to_json(const std::vector<Header>& headers) {
  std::u16string out = u"[";
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (i > 0) out += u',';
    detail::append_string_list(out, {headers[i].name, headers[i].value});
  }
  return out + u"]";
}

PublishResult result_from_json(json::Value value) {
  PublishResult result;
  result.platform = string_of(value.member(u"platform"));
  // Strictly the literal true: the string "true" or the number 1 reads as not successful.
  result.success = value.member(u"success").kind() == json::Kind::kTrue;
  result.post_id = detail::post_id_of(value.member(u"postId"));
  if (value.member(u"postUrl").is_string()) result.post_url = std::u16string(value.member(u"postUrl").string());
  result.message = string_of(value.member(u"message"));
  return result;
}

// Optional members are left out, not written as null. A result without a platform starts directly
// with `success`.
std::u16string result_to_json(const PublishResult& result) {
  std::u16string out = u"{";
  if (!result.platform.empty()) {
    append_key(out, u"platform", true);
    json::append_string(out, result.platform);
  }
  // `success` is the first member exactly when the platform was left out, and the comma depends on
  // that.
  append_key(out, u"success", result.platform.empty());
  out += result.success ? u"true" : u"false";
  if (result.post_id) {
    append_key(out, u"postId");
    // The id keeps its kind: the number 15 is written as 15 and the string "15" with its quotes.
    if (const double* number = std::get_if<double>(&*result.post_id)) {
      out += json::number_to_string(*number);
    } else {
      json::append_string(out, std::get<std::u16string>(*result.post_id));
    }
  }
  if (result.post_url) {
    append_key(out, u"postUrl");
    json::append_string(out, *result.post_url);
  }
  append_key(out, u"message");
  json::append_string(out, result.message);
  return out + u"}";
}

// The single outer member tells the caller what to do: `send` holds a request, `result` a finished
// outcome and `error` a message to throw.
std::u16string step_to_json(const Step& step) {
  std::u16string out = u"{";
  switch (step.kind) {
    case Step::Kind::kSend: {
      append_key(out, u"send", true);
      // `out += u'{'` is evaluated first and returns `out`, so the inner brace is in place before
      // the first key is appended to it.
      append_key(out += u'{', u"stage", true);
      json::append_string(out, step.stage);
      append_key(out, u"method");
      json::append_string(out, step.request.method);
      append_key(out, u"url");
      json::append_string(out, step.request.url);
      append_key(out, u"headers");
      out += headers_to_json(step.request.headers);
      // A request without a body, such as a GET, has no `body` member at all, which differs from
      // an empty body.
      if (step.request.body) {
        append_key(out, u"body");
        json::append_string(out, *step.request.body);
      }
      out += u'}';
      break;
    }
    case Step::Kind::kDone:
      append_key(out, u"result", true);
      out += result_to_json(step.result);
      break;
    case Step::Kind::kThrow:
      append_key(out, u"error", true);
      json::append_string(out, step.error);
      break;
  }
  return out + u"}";
}

}  // namespace quillora::publish
