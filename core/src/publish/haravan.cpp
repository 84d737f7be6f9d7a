// Haravan: a blog article through the shop's admin API with a private access token, and
// the connection test on the blog list.
#include "quillora/publish/haravan.hpp"

#include <algorithm>
#include <optional>

#include "common.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/secrets/redact.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/space.hpp"
#include "targets.hpp"

namespace quillora::publish {

using detail::append_key;
using detail::say;

namespace {

// Views into the stored Connection, so this must not outlive it. The values are as stored, not
// trimmed; the functions that use them trim where it matters.
struct HaravanConnection {
  std::u16string_view shop_domain, access_token, blog_id;
};

HaravanConnection connection_of(const Connection& connection) {
  return {connection.string(u"shopDomain"), connection.string(u"accessToken"), connection.string(u"blogId")};
}

// This machine by its exact host name, without the port: a shop named
// "localhost.example" is somebody else's and must not be reached over plain HTTP. The
// IPv6 loopback is not among them, since the page's security policy cannot name it.
bool is_local(std::u16string_view domain) {
  // find_first_of gives npos when there is no delimiter, and min turns that into the full length.
  // "localhost:8080/x" gives "localhost", while "localhost.example" stays whole and does not
  // match.
  const std::u16string_view host = domain.substr(0, std::min(domain.find_first_of(u":/?#"), domain.size()));
  return host == u"localhost" || host == u"127.0.0.1";
}

// A value from outside as one path segment: encoded whole, so that "/", "?" and "#" stay
// inside it. A segment of dots only would still move up the path; it has no form.
std::optional<std::u16string> path_segment(std::u16string_view value) {
  // The search also finds nothing in an empty text, so an empty value has no segment either. ".."
  // is refused, and "a/b" becomes "a%2Fb".
  if (value.find_first_not_of(u'.') == std::u16string_view::npos) return std::nullopt;
  return secrets::encode_uri_component(value);
}

// The same trimmed token goes out under both names, so spaces around a pasted token do not reach
// the headers.
std::vector<Header> token_headers(const HaravanConnection& connection) {
  const std::u16string token(text::trim(connection.access_token));
  return {{u"Authorization", u"Bearer " + token}, {u"X-Haravan-Access-Token", token}};
}

// Both forms are listed: the token as stored, and the trimmed one that is really sent and that an
// answer could quote. An empty token does no harm here, since redact skips blank secrets.
std::vector<std::u16string> secrets(const Connection& stored) {
  const std::u16string_view token = connection_of(stored).access_token;
  return {std::u16string(token), std::u16string(text::trim(token))};
}

// GET {base}/web/blogs.json, for the test and for a publish without a blog id.
HttpRequest blogs_request(const HaravanConnection& connection) {
  return {u"GET", haravan_api_base(connection.shop_domain) + u"/web/blogs.json", token_headers(connection),
          std::nullopt, std::nullopt};
}

// The article's members, after `id` for an update.
std::u16string article_body(const PublishRequest& request, std::u16string_view id_json = {});

// The blog id goes in as an encoded path segment (path_segment).
HttpRequest article_request(const HaravanConnection& connection, std::u16string_view blog_segment,
                            const PublishRequest& request) {
  // The segment is inserted as it is, so it has to come from path_segment. Encoding it again here
  // would turn "%2F" into "%252F".
  HttpRequest out{
      u"POST",
      haravan_api_base(connection.shop_domain) + u"/web/blogs/" + std::u16string(blog_segment) + u"/articles.json",
      {{u"Content-Type", u"application/json"}},
      std::nullopt,
      std::nullopt};
  for (auto& header : token_headers(connection)) out.headers.push_back(std::move(header));
  out.body = article_body(request);
  return out;
}

// `id_json` is finished JSON, not raw text, and is copied in unescaped. With 42 the body starts
// {"article":{"id":42,"title":, and with nothing it starts {"article":{"title":. That is why the
// title is the first member only when there is no id.
std::u16string article_body(const PublishRequest& request, std::u16string_view id_json) {
  std::u16string tags;
  if (request.tags && !request.tags->empty()) {
    // The tags travel as one string, not a list: "a" and "b" become "a, b". A missing or empty
    // list falls back to the focus keyword.
    for (std::size_t i = 0; i < request.tags->size(); ++i) tags += (i ? u", " : u"") + (*request.tags)[i];
  } else {
    tags = request.focus_keyword;
  }
  // The title, else the focus keyword, else a fixed text, so the title sent is not empty. The
  // literal makes the whole expression a temporary, and binding it to the const reference keeps it
  // alive to the end of the function.
  const std::u16string& title = !request.title.empty()           ? request.title
                                : !request.focus_keyword.empty() ? request.focus_keyword
                                                                 : u"Bài viết từ Quillora";
  std::u16string body = u"{\"article\":{";
  if (!id_json.empty()) {
    append_key(body, u"id", true);
    body += id_json;
  }
  // The shop shows the title and the summary as HTML: escaped as the body's text, what
  // was written stays visible text.
  append_key(body, u"title", id_json.empty());
  json::append_string(body, markdown::escape_html(title));
  append_key(body, u"body_html");
  json::append_string(body, detail::html_body(request.content));
  append_key(body, u"summary_html");
  json::append_string(body, markdown::escape_html(request.meta_description));
  append_key(body, u"author");
  json::append_string(body, u"Quillora AI");
  append_key(body, u"tags");
  json::append_string(body, tags);
  append_key(body, u"published");
  // A bare boolean. Any status other than "publish" leaves the article unpublished.
  body += request.status == u"publish" ? u"true" : u"false";
  return body + u"}}";
}

// The publish's reading of an answer outside 2xx, for the blog list and the article.
Step failed_publish(const Reply& reply) {
  // The order matters: without an answer there is no status to judge, and a refused token gets its
  // own message whatever the body says. After that the shop's own `errors` is preferred over the
  // bare status line.
  if (!reply.answered) return detail::fail_with("publish.haravanPublishConnection", reply.failure);
  if (reply.status == 401 || reply.status == 403) return detail::fail(say("publish.haravanPublishAuth"));
  const auto body = detail::parse_body(reply);
  const json::Value errors = body ? body->root().member(u"errors") : json::Value();
  // compact_json serves because `errors` may be a string, a list or an object. An object such as
  // {"title":["is blank"]} is shown as that JSON text, and a plain string appears in its quotes.
  if (errors.truthy()) return detail::fail_with("publish.haravanPublishFailed", detail::compact_json(errors));
  return detail::fail(say("publish.haravanPublishFailedHttp",
                          {{"status", detail::number_text(reply.status)}, {"statusText", reply.status_text}}));
}

PublishResult article_result(const OperationInput& input, json::Value root, bool update);

// The shop, the token and the blog id are checked before anything is sent. A stored blog id makes
// this one request; without it the blog list is fetched first and read_publish sends the article.
Step start_publish(const OperationInput& input) {
  const HaravanConnection connection = connection_of(input.connection);
  if (normalize_shop_domain(connection.shop_domain).empty()) return detail::fail(say("publish.haravanNeedShop"));
  if (text::trim(connection.access_token).empty()) return detail::fail(say("publish.haravanNeedToken"));
  const std::u16string_view blog_id = text::trim(connection.blog_id);
  if (blog_id.empty()) return detail::send(u"blogs", blogs_request(connection));
  const auto segment = path_segment(blog_id);
  // An id of dots only, such as "..", is turned down here, since it would change the path of the
  // request.
  if (!segment) return detail::fail(say("publish.haravanBadBlogId"));
  return detail::send(u"article", article_request(connection, *segment, input.request));
}

// The first blog's id, then the article; or the article's answer.
Step read_publish(const OperationInput& input, std::u16string_view stage, const Reply& reply) {
  // Nothing is carried over from the previous step: the connection is read again from the input,
  // and `stage` tells which answer this is. Any stage but "blogs" is taken as the article's
  // answer.
  const HaravanConnection connection = connection_of(input.connection);
  if (!reply.ok()) return failed_publish(reply);
  const auto body = detail::parse_body(reply);
  if (!body) return detail::fail(say("publish.haravanUnreadableAnswer"));
  if (stage == u"blogs") {
    const json::Value blogs = body->root().member(u"blogs");
    // The size is checked before element(0), so an empty list gives a missing id and ends in the
    // message that there is no blog.
    const json::Value id = blogs.is_array() && blogs.size() > 0 ? blogs.element(0).member(u"id") : json::Value();
    // Only a finite number or a non-empty string will do. Without this test js_text would turn a
    // null or missing id into the word "null" or "undefined", and the article would be sent to a
    // blog of that name.
    const bool usable = (id.is_number() && id.number() - id.number() == 0) || (id.is_string() && !id.string().empty());
    const auto segment = usable ? path_segment(detail::js_text(id)) : std::nullopt;
    if (!segment) return detail::fail(say("publish.haravanNoBlog"));
    return detail::send(u"article", article_request(connection, *segment, input.request));
  }
  return detail::finish(article_result(input, body->root(), false));
}

// Serves both a new article and an update; `update` affects only the message. It is called after a
// 2xx answer, so it reports success even when the body names no handle.
PublishResult article_result(const OperationInput& input, json::Value root, bool update) {
  const HaravanConnection connection = connection_of(input.connection);
  json::Value article = root.member(u"article");
  // The answer may wrap the article or be the article itself: {"article":{"id":7}} and {"id":7}
  // both give the id 7.
  if (!article.truthy()) article = root;
  const std::u16string domain = normalize_shop_domain(connection.shop_domain);
  const std::u16string scheme = is_local(domain) ? u"http" : u"https";
  const json::Value handle = article.member(u"handle");
  const json::Value id = article.member(u"id");
  PublishResult result;
  result.success = true;
  // An update reports the same message whether the article is live or a draft; the status only
  // distinguishes new articles.
  result.message = say(update                               ? "publish.haravanUpdated"
                       : input.request.status == u"publish" ? "publish.haravanPublished"
                                                            : "publish.haravanDrafted");
  // The shop's last-change time, which links a new article as an update's does.
  if (article.member(u"updated_at").is_string()) result.modified = article.member(u"updated_at").string();
  result.post_id = detail::post_id_of(id);
  const auto handle_segment = handle.truthy() ? path_segment(detail::js_text(handle)) : std::nullopt;
  const auto id_segment = path_segment(detail::js_text(id));
  // The handle is preferred because it gives the article's public page; the id leads to its page
  // in the shop's admin. Both are encoded segments, so neither can add to the path.
  if (handle_segment) {
    result.post_url = scheme + u"://" + domain + u"/blogs/all/" + *handle_segment;
  } else if (id_segment) {
    result.post_url = scheme + u"://" + domain + u"/admin/blogs/articles/" + *id_segment;
  }
  return result;
}

// The linked article's address: {base}/web/blogs/{blog}/articles/{id}.json.
std::optional<std::u16string> linked_article_url(const OperationInput& input) {
  // Start and reading both derive the address here, so the check and the write go to the same
  // article. Blog 12 and article 34 give /web/blogs/12/articles/34.json after the base. A missing
  // part gives nullopt, which callers report as no linked article.
  const HaravanConnection connection = connection_of(input.connection);
  if (!input.request.post_id) return std::nullopt;
  const auto blog = path_segment(text::trim(connection.blog_id));
  const std::u16string id = std::holds_alternative<double>(*input.request.post_id)
                                ? json::number_to_string(std::get<double>(*input.request.post_id))
                                : std::get<std::u16string>(*input.request.post_id);
  const auto article = path_segment(id);
  if (text::trim(connection.blog_id).empty() || !blog || id.empty() || !article) return std::nullopt;
  return haravan_api_base(connection.shop_domain) + u"/web/blogs/" + *blog + u"/articles/" + *article + u".json";
}

// The request must have a post_id, since it is dereferenced unchecked below. Callers ensure this
// by first getting `url` from linked_article_url, which gives none without it.
HttpRequest update_request(const OperationInput& input, const std::u16string& url) {
  const HaravanConnection connection = connection_of(input.connection);
  HttpRequest out{u"PUT", url, {{u"Content-Type", u"application/json"}}, std::nullopt, std::nullopt};
  for (auto& header : token_headers(connection)) out.headers.push_back(std::move(header));
  std::u16string id;
  // The id keeps its kind in the body: a number 34 is written as 34, a string as "34" with quotes
  // and escapes.
  if (const double* number = std::get_if<double>(&*input.request.post_id)) {
    id = json::number_to_string(*number);
  } else {
    json::append_string(id, std::get<std::u16string>(*input.request.post_id));
  }
  out.body = article_body(input.request, id);
  return out;
}

// Before writing, the article as the shop has it now: changed since it was read
// (updated_at), it is not written over unless the user said so.
Step start_update(const OperationInput& input) {
  // The guards are those of a publish, but a blank blog id is a failure here: there is no falling
  // back to the first blog of the list.
  const HaravanConnection connection = connection_of(input.connection);
  if (normalize_shop_domain(connection.shop_domain).empty()) return detail::fail(say("publish.haravanNeedShop"));
  if (text::trim(connection.access_token).empty()) return detail::fail(say("publish.haravanNeedToken"));
  const auto url = linked_article_url(input);
  if (!url) return detail::fail(say("publish.haravanNoArticle"));
  // With overwrite the article is not read first; the PUT is the only request. Otherwise the
  // "check" stage fetches it and read_update decides.
  if (input.request.overwrite) return detail::send(u"update", update_request(input, *url));
  return detail::send(u"check", {u"GET", *url, token_headers(connection), std::nullopt, std::nullopt});
}

Step read_update(const OperationInput& input, std::u16string_view stage, const Reply& reply) {
  const auto url = linked_article_url(input);
  if (!url) return detail::fail(say("publish.haravanNoArticle"));
  // In either stage a 404 means the article is gone from the shop. This must come before the
  // general failure test, which would report it as a plain HTTP error and leave `deleted` unset.
  if (reply.answered && reply.status == 404) {
    PublishResult result;
    result.deleted = true;
    result.message = say("publish.haravanArticleDeleted");
    return detail::finish(std::move(result));
  }
  if (!reply.ok()) return failed_publish(reply);
  const auto body = detail::parse_body(reply);
  if (!body) return detail::fail(say("publish.haravanUnreadableAnswer"));
  if (stage == u"check") {
    json::Value article = body->root().member(u"article");
    // As in article_result, the article may be wrapped or be the root itself.
    if (!article.truthy()) article = body->root();
    const json::Value updated = article.member(u"updated_at");
    // The two times are compared as text, not as moments. An answer without a string `updated_at`
    // counts as a conflict too, so the write goes ahead only on an exact match.
    if (!updated.is_string() || updated.string() != input.request.modified) {
      PublishResult result;
      result.conflict = true;
      result.message = say("publish.haravanConflict");
      return detail::finish(std::move(result));
    }
    return detail::send(u"update", update_request(input, *url));
  }
  // Reached at the "update" stage, with the answer to the PUT. The result carries the shop's new
  // `updated_at`, the value a later update is compared with.
  return detail::finish(article_result(input, body->root(), true));
}

// One message covers a missing shop and a missing token, unlike a publish, which tells them apart.
// The test only reads the blog list and writes nothing to the shop.
Step start_test(const OperationInput& input) {
  const HaravanConnection connection = connection_of(input.connection);
  if (normalize_shop_domain(connection.shop_domain).empty() || text::trim(connection.access_token).empty()) {
    return detail::fail(say("publish.haravanNeedBoth"));
  }
  return detail::send(u"blogs", blogs_request(connection));
}

// The stage is ignored, since the test makes a single request.
Step read_test(const OperationInput& input, std::u16string_view, const Reply& reply) {
  if (!reply.answered) return detail::fail_with("publish.haravanTestConnection", reply.failure);
  if (reply.status == 401 || reply.status == 403) return detail::fail(say("publish.haravanTokenRefused"));
  if (!reply.ok()) {
    return detail::fail(say("publish.haravanTestHttp",
                            {{"status", detail::number_text(reply.status)}, {"statusText", reply.status_text}}));
  }
  const auto body = detail::parse_body(reply);
  // The 2xx status alone decides that the connection works. A body that is not JSON, or has no
  // list of blogs, is reported as a count of 0.
  const json::Value blogs = body ? body->root().member(u"blogs") : json::Value();
  return detail::succeed(
      say("publish.haravanConnected",
          {{"shop", normalize_shop_domain(connection_of(input.connection).shop_domain)},
           {"count", json::number_to_string(static_cast<double>(blogs.is_array() ? blogs.size() : 0))}}));
}

// find_operation compares requested names with these and takes the first match over all targets,
// so a name must not be used twice.
constexpr Operation kOperations[] = {
    {u"publishToHaravan", start_publish, read_publish},
    {u"testHaravanConnection", start_test, read_test},
    {u"updateHaravanArticle", start_update, read_update},
};

}  // namespace

// A const at namespace scope is normally private to its file. The extern declaration in
// targets.hpp gives it the external linkage that the list in operation.cpp needs.
const Target kHaravanTarget{u"haravan", true, secrets, kOperations};

std::u16string normalize_shop_domain(std::u16string_view shop_domain) {
  std::u16string domain = text::to_lower(text::trim(shop_domain));
  if (domain.starts_with(u"http://")) {
    domain.erase(0, 7);
  } else if (domain.starts_with(u"https://")) {
    domain.erase(0, 8);
  }
  if (const auto slash = domain.find(u'/'); slash != std::u16string::npos) domain.erase(slash);
  // A bare name such as "my-shop" gets a dot and the shop suffix. An empty text stays empty, and
  // "localhost", which has no dot either, must keep its name.
  if (!domain.empty() && domain.find(u'.') == std::u16string::npos && !is_local(domain)) {
    domain += u'.';
    domain += kHaravanShopSuffix;
  }
  return domain;
}

// An ordinary shop domain leads to the common API address and does not itself appear in the
// request's address. A local host, or a value already starting with "http", is used as the base
// instead.
std::u16string haravan_api_base(std::u16string_view shop_domain) {
  if (!is_local(normalize_shop_domain(shop_domain)) && !shop_domain.starts_with(u"http")) {
    return std::u16string(kHaravanApiAddress);
  }
  std::u16string base = detail::without_trailing_slashes(shop_domain);
  if (!base.starts_with(u"http")) base.insert(0, u"http://");
  return base;
}

}  // namespace quillora::publish
