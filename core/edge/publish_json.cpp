#include <set>

#include "edge/json_writer.hpp"
#include "edge/publish_records.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::edge {

using namespace publish;

namespace {

std::u16string string_of(json::Value value) { return value.is_string() ? std::u16string(value.string()) : u""; }

PublishRequest request_from_json(json::Value value) {
  PublishRequest request;
  request.title = string_of(value.member(u"title"));
  request.content = string_of(value.member(u"content"));
  request.meta_description = string_of(value.member(u"metaDescription"));
  request.focus_keyword = string_of(value.member(u"focusKeyword"));
  if (value.member(u"status").is_string()) request.status = value.member(u"status").string();
  const json::Value tags = value.member(u"tags");
  if (tags.is_array()) {
    request.tags.emplace();
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (tags.element(i).is_string()) request.tags->emplace_back(tags.element(i).string());
    }
  }
  return request;
}

void write_headers(JsonWriter& out, const std::vector<Header>& headers) {
  out.begin_array();
  for (const auto& header : headers) out.begin_array().string(header.name).string(header.value).end_array();
  out.end_array();
}

void write_result(JsonWriter& out, const PublishResult& result) {
  out.begin_object();
  if (!result.platform.empty()) out.key(u"platform").string(result.platform);
  out.key(u"success").boolean(result.success);
  if (result.post_id) {
    out.key(u"postId");
    if (const double* number = std::get_if<double>(&*result.post_id)) {
      out.number(*number);
    } else {
      out.string(std::get<std::u16string>(*result.post_id));
    }
  }
  if (result.post_url) out.key(u"postUrl").string(*result.post_url);
  out.key(u"message").message(result.message);
  out.end_object();
}

}  // namespace

Connection connection_from_json(json::Value value) {
  Connection connection;
  if (!value.is_object()) return connection;
  std::set<std::u16string_view> seen;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::u16string_view name = value.key_at(i);
    if (!seen.insert(name).second) continue;
    const json::Value member = value.member(name);
    if (member.is_string()) connection.strings.emplace_back(name, member.string());
    if (!member.is_object()) continue;
    std::vector<Header> entries;
    std::set<std::u16string_view> entry_seen;
    for (std::size_t k = 0; k < member.size(); ++k) {
      const std::u16string_view entry = member.key_at(k);
      if (!entry_seen.insert(entry).second) continue;
      if (member.member(entry).is_string())
        entries.push_back({std::u16string(entry), std::u16string(member.member(entry).string())});
    }
    connection.objects.emplace_back(name, std::move(entries));
  }
  return connection;
}

std::optional<OperationInput> operation_input_from_json(std::u16string_view text) {
  const auto document = json::Document::parse(text);
  if (!document) return std::nullopt;
  const json::Value root = document->root();
  const json::Value name = root.member(u"operation");
  const auto found = name.is_string() ? find_operation(name.string()) : std::nullopt;
  if (!found) return std::nullopt;
  OperationInput input;
  input.target = found->first;
  input.operation = found->second;
  input.connection = connection_from_json(root.member(u"connection"));
  input.request = request_from_json(root.member(u"request"));
  input.address_refused = root.member(u"addressRefused").truthy();
  if (root.member(u"timestamp").is_number()) input.timestamp = root.member(u"timestamp").number();
  const json::Value uploads = root.member(u"uploads");
  for (std::size_t i = 0; uploads.is_array() && i < uploads.size(); ++i) {
    const json::Value upload = uploads.element(i);
    if (!upload.member(u"source").is_string() || !upload.member(u"id").is_number()) continue;
    input.uploads.push_back({std::u16string(upload.member(u"source").string()), upload.member(u"id").number(),
                             string_of(upload.member(u"url"))});
  }
  return input;
}

Reply reply_from_json(std::u16string_view text) {
  Reply reply;
  const auto document = json::Document::parse(text);
  if (!document) return reply;
  const json::Value root = document->root();
  if (!root.member(u"status").is_number()) {
    reply.failure = string_of(root.member(u"failure"));
    reply.missing_image = root.member(u"missingImage").truthy();
    return reply;
  }
  reply.answered = true;
  reply.status = static_cast<int>(root.member(u"status").number());
  reply.status_text = string_of(root.member(u"statusText"));
  reply.body = string_of(root.member(u"body"));
  return reply;
}

std::u16string headers_to_json(const std::vector<Header>& headers) {
  JsonWriter out;
  write_headers(out, headers);
  return out.take();
}

std::u16string result_to_json(const PublishResult& result) {
  JsonWriter out;
  write_result(out, result);
  return out.take();
}

PublishResult result_from_json(json::Value value) {
  PublishResult result;
  result.platform = string_of(value.member(u"platform"));
  result.success = value.member(u"success").kind() == json::Kind::kTrue;
  const json::Value id = value.member(u"postId");
  if (id.is_number()) result.post_id = PostId(id.number());
  if (id.is_string()) result.post_id = PostId(std::u16string(id.string()));
  if (value.member(u"postUrl").is_string()) result.post_url = std::u16string(value.member(u"postUrl").string());
  const json::Value message = value.member(u"message");
  result.message.code = text::u8(string_of(message.member(u"code")));
  const json::Value params = message.member(u"params");
  for (std::size_t i = 0; params.is_object() && i < params.size(); ++i) {
    const std::u16string_view name = params.key_at(i);
    result.message.params.push_back({text::u8(name), text::u8(string_of(params.member(name)))});
  }
  return result;
}

std::u16string step_to_json(const Step& step) {
  JsonWriter out;
  out.begin_object();
  switch (step.kind) {
    case Step::Kind::kSend:
      out.key(u"send").begin_object();
      out.key(u"stage").string(step.stage);
      out.key(u"method").string(step.request.method);
      out.key(u"url").string(step.request.url);
      out.key(u"headers");
      write_headers(out, step.request.headers);
      if (step.request.body) out.key(u"body").string(*step.request.body);
      if (step.request.body_image) out.key(u"bodyImage").string(*step.request.body_image);
      out.end_object();
      if (step.uploaded) {
        out.key(u"uploaded").begin_object();
        out.key(u"source").string(step.uploaded->source);
        out.key(u"site").string(step.uploaded_site);
        out.key(u"id").number(step.uploaded->id);
        out.key(u"url").string(step.uploaded->url);
        out.end_object();
      }
      break;
    case Step::Kind::kDone:
      out.key(u"result");
      write_result(out, step.result);
      break;
    case Step::Kind::kThrow: out.key(u"error").message(step.error); break;
  }
  out.end_object();
  return out.take();
}

}  // namespace quillora::edge
