/*
 * Posts an article, or a ping for the connection test, as JSON to an address the user supplies,
 * and reads the answer. Both requests go through the same header builder, so the test presents the
 * same credentials as a real publish. An answer in the 2xx range is a success whatever its body
 * holds; the publish merely looks there for a link to the page. The address itself counts as a
 * secret along with the token and the custom header values.
 */
#include "common.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/text/space.hpp"

namespace quillora::publish {

using detail::append_key;

namespace {

// HTTP header names ignore case, and folding A to Z is enough for them: 'A' is 65 and 65 + 32 is
// 97, 'a'. Other characters must match exactly.
bool same_name(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Replaces in place, so a name occurs once and keeps its position. The spelling is replaced with
// the value: setting "content-type" over "Content-Type" leaves the lower-case name.
void set_header(std::vector<Header>& headers, std::u16string_view name, std::u16string_view value) {
  for (auto& header : headers) {
    if (same_name(header.name, name)) {
      header = {std::u16string(name), std::u16string(value)};
      return;
    }
  }
  headers.push_back({std::u16string(name), std::u16string(value)});
}

PublishResult webhook_result(std::u16string message, bool success = false) {
  PublishResult result;
  result.platform = u"webhook";
  result.success = success;
  result.message = std::move(message);
  return result;
}

}  // namespace

std::vector<Header> webhook_headers(const WebhookConnection& connection) {
  // The order gives the precedence: the default content type first, then the custom headers, which
  // may replace it, and the token last, so that it wins over a custom "authorization" header. A
  // blank token adds nothing and leaves such a custom header in force.
  std::vector<Header> headers = {{u"Content-Type", u"application/json"}};
  for (const auto& header : connection.custom_headers) set_header(headers, header.name, header.value);
  const std::u16string_view token = text::trim(connection.secret_token);
  if (!token.empty()) {
    set_header(headers, u"Authorization", u"Bearer " + std::u16string(token));
    set_header(headers, u"X-Webhook-Token", token);
  }
  return headers;
}

// Custom header values are all listed, since any of them may carry a key. Address and token appear
// both as typed and trimmed, the trimmed form being the one that is sent.
std::vector<std::u16string> webhook_secrets(const WebhookConnection& connection) {
  std::vector<std::u16string> secrets = {connection.webhook_url, std::u16string(text::trim(connection.webhook_url)),
                                         connection.secret_token, std::u16string(text::trim(connection.secret_token))};
  for (const auto& header : connection.custom_headers) secrets.push_back(header.value);
  return secrets;
}

HttpRequest webhook_publish_request(const WebhookConnection& connection, const PublishRequest& request,
                                    double timestamp) {
  // The final literal turns the expression into a temporary string, whose life the const reference
  // extends.
  const std::u16string& title = !request.title.empty()           ? request.title
                                : !request.focus_keyword.empty() ? request.focus_keyword
                                                                 : u"Bài viết chưa có tiêu đề";
  std::vector<std::u16string> tags;
  // A list that is present is sent as it is, even when empty; the focus keyword stands in only
  // when there is no list. The Haravan article treats the two cases alike.
  if (request.tags) {
    tags = *request.tags;
  } else if (!request.focus_keyword.empty()) {
    tags.push_back(request.focus_keyword);
  }
  std::u16string body = u"{";
  append_key(body, u"source", true);
  json::append_string(body, u"Quillora - AI SEO & Multi-Channel Script Writer");
  append_key(body, u"event");
  json::append_string(body, u"article.publish");
  append_key(body, u"timestamp");
  // Written as a bare number. It comes from the caller and not from a clock here, so equal input
  // gives an equal body.
  body += json::number_to_string(timestamp);
  append_key(body, u"article");
  body += u'{';
  append_key(body, u"title", true);
  json::append_string(body, title);
  append_key(body, u"contentMarkdown");
  json::append_string(body, request.content);
  append_key(body, u"contentHtml");
  // The HTML is derived from the same Markdown sent above, so a receiver can use either form
  // without converting.
  json::append_string(body, markdown::markdown_to_html(request.content));
  append_key(body, u"metaDescription");
  json::append_string(body, request.meta_description);
  append_key(body, u"focusKeyword");
  json::append_string(body, request.focus_keyword);
  append_key(body, u"tags");
  detail::append_string_list(body, tags);
  append_key(body, u"status");
  json::append_string(body, request.status);
  // Closes the article and then the outer object.
  body += u"}}";
  return {u"POST", std::u16string(text::trim(connection.webhook_url)), webhook_headers(connection), body};
}

PublishResult read_webhook_publish_reply(const WebhookConnection& connection, const Reply& reply) {
  if (!reply.answered) return webhook_result(u"Lỗi kết nối Webhook: " + reply.failure);
  if (!reply.ok()) {
    std::u16string message =
        u"Webhook phản hồi lỗi: HTTP " + detail::number_text(reply.status) + u" " + reply.status_text + u" ";
    // substr stops at the end of a shorter body, so 100 is an upper limit, counted in UTF-16
    // units. Since the quoted text may repeat a secret, it relies on the redaction in done.
    if (!reply.body.empty()) message += u"- " + reply.body.substr(0, 100);
    return webhook_result(std::move(message));
  }
  // A body that is not JSON does not spoil the success; it just means no link can be found in it.
  const auto body = detail::parse_body(reply);
  PublishResult result = webhook_result(
      u"Đã gửi thành công dữ liệu bài viết tới Webhook (" + detail::number_text(reply.status) + u" OK)!", true);
  // The first truthy member wins, in this order. For {"url":"","link":"/tin-moi"} the empty `url`
  // is passed over and the link becomes "/tin-moi".
  for (const std::u16string_view key : {u"url", u"link", u"pageUrl"}) {
    const json::Value value = body ? body->root().member(key) : json::Value();
    if (value.truthy()) {
      result.post_url = detail::js_text(value);
      return result;
    }
  }
  // The webhook's own address, which is a secret: the redaction drops it.
  result.post_url = std::u16string(text::trim(connection.webhook_url));
  return result;
}

HttpRequest webhook_test_request(const WebhookConnection& connection, double timestamp) {
  // The fixed text ends right after the timestamp's colon, so the number has to be appended next.
  // The event "ping" lets the receiver tell a test from "article.publish".
  std::u16string body = u"{\"source\":\"Quillora\",\"event\":\"ping\",\"timestamp\":";
  body += json::number_to_string(timestamp);
  append_key(body, u"message");
  json::append_string(body, u"Kiểm tra kết nối Webhook từ Quillora");
  body += u'}';
  return {u"POST", std::u16string(text::trim(connection.webhook_url)), webhook_headers(connection), body};
}

// Judges by the status alone and leaves the body unread, so any 2xx answer passes the test.
PublishResult read_webhook_test_reply(const Reply& reply) {
  if (!reply.answered) return webhook_result(u"Không thể kết nối tới Webhook: " + reply.failure);
  if (!reply.ok()) {
    return webhook_result(u"Webhook phản hồi mã HTTP " + detail::number_text(reply.status) + u": " + reply.status_text);
  }
  return webhook_result(u"Kết nối Webhook thành công (HTTP " + detail::number_text(reply.status) + u")!", true);
}

}  // namespace quillora::publish
