/*
 * Translates between the page's JSON and the publishing records, in both directions. Operation
 * inputs, replies and results are read leniently: a member of the wrong type is mostly skipped or
 * read as empty, and only an unparsable text or an unknown operation rejects an input. Steps,
 * results and headers are written through JsonWriter, with many optional members left out when
 * unset. The names used by the reading and writing halves must stay in step, since posts and
 * results are handled in both.
 */
#include <set>

#include "edge/json_writer.hpp"
#include "edge/publish_records.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::edge {

using namespace publish;

namespace {

// Anything but a string, a number included, becomes empty text, so callers cannot tell a missing
// member from an empty one. Where that difference matters they test is_string() themselves.
std::u16string string_of(json::Value value) { return value.is_string() ? std::u16string(value.string()) : u""; }

// Elements that are not numbers are dropped, not read as zero: [3,"4",5] gives 3 and 5. A value
// that is no array gives an empty list.
std::vector<double> numbers_of(json::Value list) {
  std::vector<double> out;
  for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
    if (list.element(i).is_number()) out.push_back(list.element(i).number());
  }
  return out;
}

// Keeps "not given" apart from "given as empty": a missing list gives nullopt, while [] gives an
// empty vector.
std::optional<std::vector<double>> optional_numbers(json::Value list) {
  if (!list.is_array()) return std::nullopt;
  return numbers_of(list);
}

// A term counts only with a numeric id; its name may be missing and is then empty.
std::vector<Term> terms_of(json::Value list) {
  std::vector<Term> out;
  for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
    const json::Value term = list.element(i);
    if (term.member(u"id").is_number()) out.push_back({term.member(u"id").number(), string_of(term.member(u"name"))});
  }
  return out;
}

// Reads the member names that write_post writes, so a post sent out in a result can come back as
// the "opened" post of a request.
RemotePost post_from_json(json::Value value) {
  RemotePost post;
  const json::Value id = value.member(u"id");
  // An id may be a number or a string and keeps its type, so 12 and "12" stay different ids. Any
  // other type leaves it unset.
  if (id.is_number()) post.id = PostId(id.number());
  if (id.is_string()) post.id = PostId(std::u16string(id.string()));
  post.title = string_of(value.member(u"title"));
  post.content = string_of(value.member(u"content"));
  post.markdown = string_of(value.member(u"markdown"));
  post.excerpt = string_of(value.member(u"excerpt"));
  post.status = string_of(value.member(u"status"));
  post.slug = string_of(value.member(u"slug"));
  post.link = string_of(value.member(u"link"));
  post.date_gmt = string_of(value.member(u"dateGmt"));
  post.modified_gmt = string_of(value.member(u"modifiedGmt"));
  post.categories = numbers_of(value.member(u"categories"));
  post.tags = numbers_of(value.member(u"tags"));
  post.tag_terms = terms_of(value.member(u"tagTerms"));
  // Assigned only from a number, so otherwise the record keeps its own default.
  if (value.member(u"featuredMedia").is_number()) post.featured_media = value.member(u"featuredMedia").number();
  const json::Value seo = value.member(u"seo");
  // An seo object, even an empty one, makes the fields present with empty texts; without it they
  // stay unset, and write_post then leaves "seo" out.
  if (seo.is_object()) {
    post.seo = SeoFields{string_of(seo.member(u"title")), string_of(seo.member(u"description")),
                         string_of(seo.member(u"focusKeyword"))};
  }
  return post;
}

// Writes the id in the type it holds, so that post_from_json reads the same alternative back.
void write_id(JsonWriter& out, const PostId& id) {
  if (const double* number = std::get_if<double>(&id)) {
    out.number(*number);
  } else {
    out.string(std::get<std::u16string>(id));
  }
}

void write_numbers(JsonWriter& out, const std::vector<double>& numbers) {
  out.begin_array();
  for (const double number : numbers) out.number(number);
  out.end_array();
}

void write_terms(JsonWriter& out, const std::vector<Term>& terms) {
  out.begin_array();
  for (const Term& term : terms)
    out.begin_object().key(u"id").number(term.id).key(u"name").string(term.name).end_object();
  out.end_array();
}

void write_post(JsonWriter& out, const RemotePost& post) {
  out.begin_object();
  // A post without an id has no "id" member at all, rather than a null.
  if (post.id) write_id(out.key(u"id"), *post.id);
  out.key(u"title").string(post.title);
  out.key(u"content").string(post.content);
  out.key(u"markdown").string(post.markdown);
  out.key(u"excerpt").string(post.excerpt);
  out.key(u"status").string(post.status);
  out.key(u"slug").string(post.slug);
  out.key(u"link").string(post.link);
  out.key(u"dateGmt").string(post.date_gmt);
  out.key(u"modifiedGmt").string(post.modified_gmt);
  write_numbers(out.key(u"categories"), post.categories);
  write_numbers(out.key(u"tags"), post.tags);
  write_terms(out.key(u"tagTerms"), post.tag_terms);
  out.key(u"featuredMedia").number(post.featured_media);
  if (post.seo) {
    out.key(u"seo").begin_object();
    out.key(u"title").string(post.seo->title);
    out.key(u"description").string(post.seo->description);
    out.key(u"focusKeyword").string(post.seo->focus_keyword);
    out.end_object();
  }
  out.end_object();
}

// Fills a request from whatever members are present and reports nothing about the rest. Plain
// texts fall back to empty, whereas lists, ids and the page number stay unset or at their
// defaults.
PublishRequest request_from_json(json::Value value) {
  PublishRequest request;
  request.slug = string_of(value.member(u"slug"));
  request.date_gmt = string_of(value.member(u"dateGmt"));
  request.featured_image = string_of(value.member(u"featuredImage"));
  request.seo_plugin = string_of(value.member(u"seoPlugin"));
  request.categories = optional_numbers(value.member(u"categories"));
  request.tag_ids = optional_numbers(value.member(u"tagIds"));
  const json::Value post_id = value.member(u"postId");
  if (post_id.is_number()) request.post_id = PostId(post_id.number());
  if (post_id.is_string()) request.post_id = PostId(std::u16string(post_id.string()));
  request.modified = string_of(value.member(u"modified"));
  // The opened post is set only from an object, so its absence can be told from a post with empty
  // fields.
  if (value.member(u"opened").is_object()) request.opened = post_from_json(value.member(u"opened"));
  request.overwrite = value.member(u"overwrite").truthy();
  request.list_status = string_of(value.member(u"listStatus"));
  request.search = string_of(value.member(u"search"));
  request.tag_name = string_of(value.member(u"tagName"));
  if (value.member(u"page").is_number()) request.page = value.member(u"page").number();
  request.title = string_of(value.member(u"title"));
  request.content = string_of(value.member(u"content"));
  request.meta_description = string_of(value.member(u"metaDescription"));
  request.focus_keyword = string_of(value.member(u"focusKeyword"));
  // Tested here instead of going through string_of, which would replace the record's default
  // status with empty text.
  if (value.member(u"status").is_string()) request.status = value.member(u"status").string();
  const json::Value tags = value.member(u"tags");
  if (tags.is_array()) {
    // Creates the list before looking at its elements, so [] gives a present, empty list and a
    // missing member gives none. Elements that are not strings are dropped.
    request.tags.emplace();
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (tags.element(i).is_string()) request.tags->emplace_back(tags.element(i).string());
    }
  }
  return request;
}

// Headers go out as pairs, as in [["Accept","a"],["Accept","b"]], which keeps their order and
// allows a repeated name, where an object could not do both reliably.
void write_headers(JsonWriter& out, const std::vector<Header>& headers) {
  out.begin_array();
  for (const auto& header : headers) out.begin_array().string(header.name).string(header.value).end_array();
  out.end_array();
}

// Only success and message are written every time; the other members appear when they hold
// something. A reader must therefore take a missing flag such as conflict as false.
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
  // A page count alone is enough to write the list, so a listing that found nothing still gives
  // "posts":[] next to totalPages.
  if (!result.posts.empty() || result.total_pages) {
    out.key(u"posts").begin_array();
    for (const RemotePost& post : result.posts) write_post(out, post);
    out.end_array();
  }
  if (result.total_pages) out.key(u"totalPages").number(*result.total_pages);
  if (result.post) write_post(out.key(u"post"), *result.post);
  if (!result.terms.empty()) write_terms(out.key(u"terms"), result.terms);
  if (!result.seo_plugin.empty()) out.key(u"seoPlugin").string(result.seo_plugin);
  if (!result.time_zone.empty()) out.key(u"timeZone").string(result.time_zone);
  if (result.gmt_offset) out.key(u"gmtOffset").number(*result.gmt_offset);
  if (result.conflict) out.key(u"conflict").boolean(true);
  if (result.deleted) out.key(u"deleted").boolean(true);
  if (result.missed_schedule) out.key(u"missedSchedule").boolean(true);
  if (!result.modified.empty()) out.key(u"modified").string(result.modified);
  if (!result.not_written.empty()) {
    out.key(u"notWritten").begin_array();
    for (const auto& field : result.not_written) out.string(field);
    out.end_array();
  }
  out.end_object();
}

}  // namespace

// Sorts the members of the connection by type: strings into one list, objects of strings into
// another. Members of other types are dropped, and a value that is no object gives an empty
// connection.
Connection connection_from_json(json::Value value) {
  Connection connection;
  if (!value.is_object()) return connection;
  std::set<std::u16string_view> seen;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::u16string_view name = value.key_at(i);
    // A repeated name is handled once, at its first place, with the value that the lookup by name
    // returns. The set holds views of the keys, so it must not outlive the parsed document.
    if (!seen.insert(name).second) continue;
    const json::Value member = value.member(name);
    if (member.is_string()) connection.strings.emplace_back(name, member.string());
    // Strings have been stored above and end here too; only objects go on to have their entries
    // read.
    if (!member.is_object()) continue;
    std::vector<Header> entries;
    std::set<std::u16string_view> entry_seen;
    for (std::size_t k = 0; k < member.size(); ++k) {
      const std::u16string_view entry = member.key_at(k);
      if (!entry_seen.insert(entry).second) continue;
      if (member.member(entry).is_string())
        entries.push_back({std::u16string(entry), std::u16string(member.member(entry).string())});
    }
    // Added even when no entry was a string, so an object that was given still shows up by its
    // name.
    connection.objects.emplace_back(name, std::move(entries));
  }
  return connection;
}

// Returns nothing when the text does not parse, or when the operation is not a string or not one
// find_operation knows. Everything after that check is optional, so a bare {"operation": ...} with
// a known name gives an input with empty or default fields.
std::optional<OperationInput> operation_input_from_json(std::u16string_view text) {
  const auto document = json::Document::parse(text);
  if (!document) return std::nullopt;
  const json::Value root = document->root();
  const json::Value name = root.member(u"operation");
  const auto found = name.is_string() ? find_operation(name.string()) : std::nullopt;
  if (!found) return std::nullopt;
  OperationInput input;
  // The one operation name decides both the target and the operation.
  input.target = found->first;
  input.operation = found->second;
  input.connection = connection_from_json(root.member(u"connection"));
  input.request = request_from_json(root.member(u"request"));
  input.address_refused = root.member(u"addressRefused").truthy();
  if (root.member(u"timestamp").is_number()) input.timestamp = root.member(u"timestamp").number();
  const json::Value uploads = root.member(u"uploads");
  for (std::size_t i = 0; uploads.is_array() && i < uploads.size(); ++i) {
    const json::Value upload = uploads.element(i);
    // An upload needs both its source and a numeric id; a missing url is read as empty.
    if (!upload.member(u"source").is_string() || !upload.member(u"id").is_number()) continue;
    input.uploads.push_back({std::u16string(upload.member(u"source").string()), upload.member(u"id").number(),
                             string_of(upload.member(u"url"))});
  }
  return input;
}

// Tells an answer from a failure by the type of "status" alone: {"status":404} is an answer, even
// though it reports an error, while {"failure":"x"} is not. A text that does not parse gives a
// default reply with no failure text.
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
  const json::Value headers = root.member(u"headers");
  // Reads by position, not by name, so a name that occurs twice yields two headers with their own
  // values. Values that are not strings are skipped.
  for (std::size_t i = 0; headers.is_object() && i < headers.size(); ++i) {
    if (headers.value_at(i).is_string())
      reply.headers.push_back({std::u16string(headers.key_at(i)), std::u16string(headers.value_at(i).string())});
  }
  // The cast cuts off any fraction.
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

// Reads back only part of what write_result writes: platform, success, the post's id and address,
// and the message. Posts, terms and the conflict and schedule flags are not restored.
PublishResult result_from_json(json::Value value) {
  PublishResult result;
  result.platform = string_of(value.member(u"platform"));
  // Only the literal true counts as success; 1 or "true" does not, unlike the truthy test used for
  // overwrite.
  result.success = value.member(u"success").kind() == json::Kind::kTrue;
  const json::Value id = value.member(u"postId");
  if (id.is_number()) result.post_id = PostId(id.number());
  if (id.is_string()) result.post_id = PostId(std::u16string(id.string()));
  if (value.member(u"postUrl").is_string()) result.post_url = std::u16string(value.member(u"postUrl").string());
  const json::Value message = value.member(u"message");
  // Message codes and parameters are UTF-8 in the record and UTF-16 in JSON, so they are converted
  // here and back again in JsonWriter::message.
  result.message.code = text::u8(string_of(message.member(u"code")));
  const json::Value params = message.member(u"params");
  for (std::size_t i = 0; params.is_object() && i < params.size(); ++i) {
    const std::u16string_view name = params.key_at(i);
    // A parameter whose value is no string keeps its name with an empty value.
    result.message.params.push_back({text::u8(name), text::u8(string_of(params.member(name)))});
  }
  return result;
}

// The member present tells the reader what to do next: "send" holds a request to make, "result"
// ends the operation and "error" carries a message. The switch writes one of them for each kind.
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
      // body and bodyImage are tested separately, so a request with neither has no body member of
      // either sort.
      if (step.request.body) out.key(u"body").string(*step.request.body);
      if (step.request.body_image) out.key(u"bodyImage").string(*step.request.body_image);
      out.end_object();
      // Written after the send object has closed, so "uploaded" stands beside "send" and not
      // within it. It is looked at only for a step that sends.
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
