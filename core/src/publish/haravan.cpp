/*
 * Builds the requests for Haravan and turns its replies into PublishResult values; sending is left
 * to the caller. A publish without a blog id takes two exchanges: the reply to the blog list
 * yields either a blog id or a finished failure, and the id then goes into the article request.
 * The connection test shares the blog list request but reads the reply with its own wording. No
 * state is kept, so address and token headers are derived from the connection again for each
 * request.
 */
#include "common.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/space.hpp"

namespace quillora::publish {

using detail::append_key;

namespace {

// A substring match, so a port may follow the host: "localhost:3000" counts as local.
bool is_local(std::u16string_view domain) {
  return domain.find(u"localhost") != std::u16string_view::npos ||
         domain.find(u"127.0.0.1") != std::u16string_view::npos;
}

// Both headers carry the trimmed token. haravan_secrets lists that same trimmed form, so a change
// to how the token is sent has to be made there too, or the redaction no longer knows the text
// that was sent.
std::vector<Header> token_headers(const HaravanConnection& connection) {
  const std::u16string token(text::trim(connection.access_token));
  return {{u"Authorization", u"Bearer " + token}, {u"X-Haravan-Access-Token", token}};
}

// Leaves `success` at its default; the readers that accept a reply set it afterwards.
PublishResult haravan_result(std::u16string message) {
  PublishResult result;
  result.platform = u"haravan";
  result.message = std::move(message);
  return result;
}

// The publish's reading of an answer outside 2xx, for the blog list and the article.
PublishResult failed_publish(const Reply& reply) {
  // Tested first because a reply that never arrived has a failure text in place of a status.
  if (!reply.answered) return haravan_result(u"Lỗi kết nối tới Haravan: " + reply.failure);
  if (reply.status == 401 || reply.status == 403) {
    return haravan_result(
        u"Lỗi xác thực Haravan (401/403): Access Token không hợp lệ hoặc không có quyền truy cập Articles.");
  }
  // An error body that is not JSON is no separate failure here: a missing value stands in for
  // `errors`, and the message falls back to the HTTP status and its text.
  const auto body = detail::parse_body(reply);
  const json::Value errors = body ? body->root().member(u"errors") : json::Value();
  if (errors.truthy()) return haravan_result(u"Đăng bài lên Haravan thất bại: " + compact_json(errors));
  return haravan_result(u"Đăng bài lên Haravan thất bại: HTTP " + detail::number_text(reply.status) + u" (" +
                        reply.status_text + u")");
}

}  // namespace

std::u16string normalize_shop_domain(std::u16string_view shop_domain) {
  // Lowercasing has to come before the scheme tests, which compare with lower-case prefixes.
  std::u16string domain = text::to_lower(text::trim(shop_domain));
  if (domain.starts_with(u"http://")) {
    domain.erase(0, 7);
  } else if (domain.starts_with(u"https://")) {
    domain.erase(0, 8);
  }
  if (const auto slash = domain.find(u'/'); slash != std::u16string::npos) domain.erase(slash);
  // "localhost" has no dot either, so the local test keeps the shop suffix off it.
  if (!domain.empty() && domain.find(u'.') == std::u16string::npos && !is_local(domain)) {
    domain += u'.';
    domain += kHaravanShopSuffix;
  }
  return domain;
}

std::u16string haravan_api_base(std::u16string_view shop_domain) {
  if (!is_local(normalize_shop_domain(shop_domain)) && !shop_domain.starts_with(u"http")) {
    return std::u16string(kHaravanApiAddress);
  }
  std::u16string base = detail::without_trailing_slashes(shop_domain);
  // Without a scheme the code gets this far for a local host alone, hence http and not https.
  if (!base.starts_with(u"http")) base.insert(0, u"http://");
  return base;
}

// The token as typed and as sent, since a reply or failure text may repeat either form.
std::vector<std::u16string> haravan_secrets(const HaravanConnection& connection) {
  return {connection.access_token, std::u16string(text::trim(connection.access_token))};
}

HttpRequest haravan_blogs_request(const HaravanConnection& connection) {
  return {u"GET", haravan_api_base(connection.shop_domain) + u"/web/blogs.json", token_headers(connection),
          std::nullopt};
}

// The string alternative is the blog id for the article's address; the PublishResult alternative
// is a failure that ends the operation.
std::variant<std::u16string, PublishResult> read_haravan_blogs_for_publish(const Reply& reply) {
  if (!reply.ok()) return failed_publish(reply);
  const auto body = detail::parse_body(reply);
  if (!body) return haravan_result(u"Lỗi kết nối tới Haravan: " + std::u16string(detail::kUnreadableJson));
  const json::Value blogs = body->root().member(u"blogs");
  // The first blog listed is the one published to. A `blogs` member that is missing, empty or not
  // a list leads to the "no blog yet" message below.
  const json::Value id = blogs.is_array() && blogs.size() > 0 ? blogs.element(0).member(u"id") : json::Value();
  // Subtracting a number from itself gives 0 for finite values but NaN for infinity and NaN, so
  // this accepts finite numbers alone. An empty string id is refused because it would leave a gap
  // in the article's path.
  if ((id.is_number() && id.number() - id.number() == 0) || (id.is_string() && !id.string().empty())) {
    return detail::js_text(id);
  }
  return haravan_result(
      u"Cửa hàng Haravan chưa có blog nào. Hãy tạo một blog trong trang quản trị Haravan rồi thử lại.");
}

// `blog_id` goes into the path as it stands, so it must be non-empty: start_operation passes the
// trimmed setting, continue_operation the id read from the blog list.
HttpRequest haravan_article_request(const HaravanConnection& connection, std::u16string_view blog_id,
                                    const PublishRequest& request) {
  HttpRequest out{
      u"POST",
      haravan_api_base(connection.shop_domain) + u"/web/blogs/" + std::u16string(blog_id) + u"/articles.json",
      {{u"Content-Type", u"application/json"}},
      std::nullopt};
  for (auto& header : token_headers(connection)) out.headers.push_back(std::move(header));
  std::u16string tags;
  // Tags travel as one string: "a" and "b" become "a, b". An empty list is treated like a missing
  // one and replaced by the focus keyword, whereas the webhook body keeps an empty list.
  if (request.tags && !request.tags->empty()) {
    for (std::size_t i = 0; i < request.tags->size(); ++i) tags += (i ? u", " : u"") + (*request.tags)[i];
  } else {
    tags = request.focus_keyword;
  }
  // The literal as last choice makes the whole expression a temporary string, and binding it to a
  // const reference keeps it alive to the end of the function.
  const std::u16string& title = !request.title.empty()           ? request.title
                                : !request.focus_keyword.empty() ? request.focus_keyword
                                                                 : u"Bài viết từ Quillora";
  std::u16string body = u"{\"article\":{";
  append_key(body, u"title", true);
  json::append_string(body, title);
  append_key(body, u"body_html");
  json::append_string(body, markdown::markdown_to_html(request.content));
  append_key(body, u"summary_html");
  json::append_string(body, request.meta_description);
  append_key(body, u"author");
  json::append_string(body, u"Quillora AI");
  append_key(body, u"tags");
  json::append_string(body, tags);
  append_key(body, u"published");
  // A yes or no choice here: any status other than "publish" is sent as unpublished.
  body += request.status == u"publish" ? u"true" : u"false";
  out.body = body + u"}}";
  return out;
}

PublishResult read_haravan_article_reply(const HaravanConnection& connection, const PublishRequest& request,
                                         const Reply& reply) {
  if (!reply.ok()) return failed_publish(reply);
  const auto body = detail::parse_body(reply);
  if (!body) return haravan_result(u"Lỗi kết nối tới Haravan: " + std::u16string(detail::kUnreadableJson));
  // The article may be wrapped in an `article` member or be the root itself; both are read the
  // same way from here on.
  json::Value article = body->root().member(u"article");
  if (!article.truthy()) article = body->root();
  const std::u16string domain = normalize_shop_domain(connection.shop_domain);
  const std::u16string scheme = is_local(domain) ? u"http" : u"https";
  const json::Value handle = article.member(u"handle");
  const json::Value id = article.member(u"id");
  // The wording follows the status that was asked for, not one read back from the reply.
  const bool published = request.status == u"publish";
  PublishResult result = haravan_result(published ? u"Đã xuất bản thành công bài viết lên Haravan (Đã phát hành)!"
                                                  : u"Đã xuất bản thành công bài viết lên Haravan (Bản nháp)!");
  result.success = true;
  result.post_id = detail::post_id_of(id);
  result.post_url = handle.truthy() ? scheme + u"://" + domain + u"/blogs/all/" + detail::js_text(handle)
                                    : scheme + u"://" + domain + u"/admin/blogs/articles/" + detail::js_text(id);
  return result;
}

PublishResult read_haravan_test_reply(const HaravanConnection& connection, const Reply& reply) {
  if (!reply.answered) return haravan_result(u"Lỗi kết nối Haravan: " + reply.failure);
  if (reply.status == 401 || reply.status == 403)
    return haravan_result(u"Access Token Haravan không hợp lệ hoặc đã hết hạn.");
  if (!reply.ok()) {
    return haravan_result(u"Không thể kết nối Haravan: HTTP " + detail::number_text(reply.status) + u" (" +
                          reply.status_text + u")");
  }
  const auto body = detail::parse_body(reply);
  // A 2xx status is enough for success. A body that is not JSON or has no blog list simply counts
  // as 0 blogs in the message.
  const json::Value blogs = body ? body->root().member(u"blogs") : json::Value();
  PublishResult result = haravan_result(
      u"Kết nối Haravan thành công! Cửa hàng \"" + normalize_shop_domain(connection.shop_domain) + u"\" có " +
      json::number_to_string(static_cast<double>(blogs.is_array() ? blogs.size() : 0)) + u" danh mục blog.");
  result.success = true;
  return result;
}

}  // namespace quillora::publish
