/*
 * Publishes posts through the WordPress REST API and tests a connection by asking who the
 * logged-in user is. Credentials are encoded once by basic_credentials and handed to the request
 * builders, so a failed encoding is known before a request is built. The readers turn replies into
 * results without a platform name, which is left to the caller. A 2xx status does not suffice
 * here: a publish also needs a JSON body and the test a plausible account id.
 */
#include "common.hpp"
#include "quillora/text/space.hpp"
#include "quillora/wordpress/blocks.hpp"

namespace quillora::publish {

using detail::append_key;

namespace {

// WordPress shows application passwords in groups separated by spaces; "abcd efgh" becomes
// "abcdefgh".
std::u16string without_white_space(std::u16string_view text) {
  std::u16string out;
  for (const char16_t c : text) {
    if (!text::is_space(c)) out += c;
  }
  return out;
}

// Takes one byte per character, so values above 0xFF must be ruled out beforehand. "a:b" is the
// bytes 61 3A 62 in hex, which split into the 6-bit values 24, 19, 41 and 34 and give "YTpi".
std::u16string base64(std::u16string_view latin1) {
  static constexpr char16_t kDigits[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::u16string out;
  // Four digits for every three characters, rounded up: 4 characters give (4 + 2) / 3 * 4 = 8.
  out.reserve((latin1.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < latin1.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, latin1.size() - i);
    std::uint32_t group = 0;
    // Positions past the end count as zero bits, so a short last group still fills 24 bits.
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < count ? latin1[i + k] : 0u);
    for (std::size_t k = 0; k < 4; ++k) {
      // `count` characters need count + 1 digits and the rest is padding: one character gives two
      // digits and "==", two give three digits and "=".
      out += k <= count ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : u'=';
    }
  }
  return out;
}

std::vector<Header> authorization(std::u16string_view credentials) {
  return {{u"Authorization", u"Basic " + std::u16string(credentials)}};
}

// A failed reading; the caller names the platform.
PublishResult failure(std::u16string message) {
  PublishResult result;
  result.message = std::move(message);
  return result;
}

}  // namespace

std::u16string wordpress_base_address(std::u16string_view site_url) {
  std::u16string base = detail::without_trailing_slashes(text::trim(site_url));
  if (!base.starts_with(u"http://") && !base.starts_with(u"https://")) base.insert(0, u"https://");
  return base;
}

// Joins user name and password with a colon as Basic authentication requires. The user name is
// trimmed at its ends but keeps inner spaces, while the password loses all white space.
std::optional<std::u16string> basic_credentials(std::u16string_view username,
                                                std::u16string_view application_password) {
  std::u16string credential(text::trim(username));
  credential += u':';
  credential += without_white_space(application_password);
  for (const char16_t c : credential) {
    // The text is encoded as Latin-1, one byte per character: "é" (0xE9) fits, "ễ" (0x1EC5) does
    // not and makes the whole encoding fail.
    if (c > 0xFF) return std::nullopt;
  }
  return base64(credential);
}

// The password as typed, without white space, and inside the encoded header value. The last is
// built by the same function that serves the header, so both stay identical; if encoding fails, no
// such header is ever sent and there is nothing to add.
std::vector<std::u16string> wordpress_secrets(const WordPressConnection& connection) {
  std::vector<std::u16string> secrets = {connection.application_password,
                                         without_white_space(connection.application_password)};
  if (auto credentials = basic_credentials(connection.username, connection.application_password)) {
    secrets.push_back(std::move(*credentials));
  }
  return secrets;
}

// `credentials` must already be the encoded form from basic_credentials; it is placed behind
// "Basic " unchanged.
HttpRequest wordpress_publish_request(const WordPressConnection& connection, std::u16string_view credentials,
                                      const PublishRequest& request) {
  HttpRequest out{u"POST", wordpress_base_address(connection.site_url) + u"/wp-json/wp/v2/posts", {}, std::nullopt};
  out.headers.push_back({u"Content-Type", u"application/json"});
  out.headers.push_back(authorization(credentials).front());
  std::u16string body = u"{";
  append_key(body, u"title", true);
  json::append_string(body, request.title);
  append_key(body, u"content");
  // The content is sent as WordPress blocks, converted from the request's text at this point. The
  // title is sent as given, without the fallbacks the other platforms use.
  json::append_string(body, wordpress::to_wordpress_blocks(request.content));
  append_key(body, u"status");
  json::append_string(body, request.status);
  // An empty description leaves the excerpt out of the request, so none is set explicitly.
  if (!request.meta_description.empty()) {
    append_key(body, u"excerpt");
    json::append_string(body, request.meta_description);
  }
  out.body = body + u"}";
  return out;
}

PublishResult read_wordpress_publish_reply(const PublishRequest& request, const Reply& reply) {
  if (!reply.answered) return failure(u"Lỗi kết nối WordPress: " + reply.failure);
  // Parsed before the status is looked at, because the success and the error branch both read from
  // it.
  const auto body = detail::parse_body(reply);
  PublishResult result;
  if (reply.ok()) {
    if (!body) return failure(u"Lỗi kết nối WordPress: " + std::u16string(detail::kUnreadableJson));
    const json::Value id = body->root().member(u"id");
    const json::Value link = body->root().member(u"link");
    result.success = true;
    result.post_id = detail::post_id_of(id);
    if (link.is_string() && !link.string().empty()) result.post_url = std::u16string(link.string());
    std::u16string status;
    // Uppercases a to z for display, so "draft" is shown as "DRAFT"; the request itself is not
    // touched.
    for (const char16_t c : request.status) status += c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    result.message = u"Đã đẩy bài viết thành công lên WordPress ở trạng thái \"" + status + u"\" (ID: " +
                     detail::js_text(id) + u")!";
    return result;
  }
  // WordPress explains REST errors in a `message` member, which is preferred; the status line is
  // used when the body is not JSON or the text is empty.
  const json::Value message = body ? body->root().member(u"message") : json::Value();
  result.message = u"Đăng bài thất bại: ";
  if (message.is_string() && !message.string().empty()) {
    result.message += message.string();
  } else {
    result.message += u"Lỗi HTTP " + detail::number_text(reply.status) + u" (" + reply.status_text + u")";
  }
  return result;
}

HttpRequest wordpress_test_request(const WordPressConnection& connection, std::u16string_view credentials) {
  return {u"GET", wordpress_base_address(connection.site_url) + u"/wp-json/wp/v2/users/me", authorization(credentials),
          std::nullopt};
}

// Checks the account id as well as the status, because an address that is not the REST API can
// also answer 200, for instance with an ordinary web page.
PublishResult read_wordpress_test_reply(const WordPressConnection& connection, const Reply& reply) {
  if (!reply.answered) return failure(u"Không thể kết nối đến URL website: " + reply.failure);
  const auto body = detail::parse_body(reply);
  const json::Value root = body ? body->root() : json::Value();
  if (!reply.ok()) {
    const json::Value message = root.member(u"message");
    return failure(u"Lỗi xác thực WordPress (" + detail::number_text(reply.status) + u"): " +
                   (message.is_string() && !message.string().empty()
                        ? std::u16string(message.string())
                        : u"Kiểm tra tài khoản, Application Password và quyền truy cập users/me."));
  }
  // Number.isSafeInteger and at least 1.
  const json::Value id = root.member(u"id");
  // The range tests must stand before the cast, since converting a double that does not fit a
  // 64-bit integer is undefined; NaN already fails the first comparison. The cast then drops
  // fractions, so 2.5 becomes 2 and no longer matches. The upper limit is 2^53 - 1.
  const bool account = id.is_number() && id.number() >= 1 && id.number() <= 9007199254740991.0 &&
                       id.number() == static_cast<double>(static_cast<std::int64_t>(id.number()));
  if (!account) return failure(u"WordPress chưa xác nhận được tài khoản. Kiểm tra URL REST API và cấu hình website.");
  const json::Value name = root.member(u"name");
  // The display name is optional, so the user name from the connection takes its place when it is
  // missing or empty.
  const std::u16string account_name =
      name.is_string() && !name.string().empty() ? std::u16string(name.string()) : connection.username;
  PublishResult result;
  result.success = true;
  result.message = u"Kết nối thành công! Đã xác thực tài khoản \"" + account_name + u"\" trên WordPress.";
  return result;
}

}  // namespace quillora::publish
