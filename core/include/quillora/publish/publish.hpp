#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The publishing decisions for WordPress, Haravan and webhooks: every request to
// send, every reading of an answer, as pure functions. The page performs the
// requests and feeds the replies back. Nothing here throws except std::bad_alloc.
namespace quillora::publish {

struct Header {
  std::u16string name, value;
  bool operator==(const Header&) const = default;
};

// Connections as the settings store keeps them: strings as the user typed them.
struct WordPressConnection {
  std::u16string site_url, username, application_password;
};
struct HaravanConnection {
  std::u16string shop_domain, access_token, blog_id;
};
struct WebhookConnection {
  std::u16string webhook_url, secret_token;
  std::vector<Header> custom_headers;  // in the stored object's order
};

struct PublishRequest {
  std::u16string title, content, meta_description, focus_keyword;
  std::u16string status = u"draft";  // "draft" or "publish"
  std::optional<std::vector<std::u16string>> tags;
};

// A number or a string, as the answer gave it.
using PostId = std::variant<double, std::u16string>;

struct PublishResult {
  std::u16string platform;  // "haravan", "webhook"; "" from the WordPress readers (the caller sets it)
  bool success = false;
  std::optional<PostId> post_id;
  std::optional<std::u16string> post_url;
  std::u16string message;
};

struct HttpRequest {
  std::u16string method, url;
  std::vector<Header> headers;         // in sending order
  std::optional<std::u16string> body;  // JSON text
};

// What a request came back with: an answer, or the network layer's failure text
// (a refused redirect and a request the page's policy blocked are failures too).
struct Reply {
  bool answered = false;
  int status = 0;
  std::u16string status_text;
  std::u16string body;  // "" when it could not be read
  std::u16string failure;
  bool ok() const { return answered && status >= 200 && status <= 299; }
};

inline constexpr std::u16string_view kHaravanApiAddress = u"https://apis.haravan.com";
inline constexpr std::u16string_view kHaravanShopSuffix = u"myharavan.com";

// --- WordPress ---------------------------------------------------------------------
// Trimmed, without trailing "/", with "https://" unless it has an http(s) scheme.
std::u16string wordpress_base_address(std::u16string_view site_url);
// Base64 of the Latin-1 bytes of "{trimmed username}:{password without white space}";
// nullopt when a character is beyond U+00FF and so has no Latin-1 byte.
std::optional<std::u16string> basic_credentials(std::u16string_view username, std::u16string_view application_password);
// Stored password, password without white space, the Base64 credential when it exists.
std::vector<std::u16string> wordpress_secrets(const WordPressConnection& connection);
HttpRequest wordpress_publish_request(const WordPressConnection& connection, std::u16string_view credentials,
                                      const PublishRequest& request);
PublishResult read_wordpress_publish_reply(const PublishRequest& request, const Reply& reply);
HttpRequest wordpress_test_request(const WordPressConnection& connection, std::u16string_view credentials);
PublishResult read_wordpress_test_reply(const WordPressConnection& connection, const Reply& reply);

// --- Haravan -----------------------------------------------------------------------
std::u16string normalize_shop_domain(std::u16string_view shop_domain);
std::u16string haravan_api_base(std::u16string_view shop_domain);
std::vector<std::u16string> haravan_secrets(const HaravanConnection& connection);
// GET {base}/web/blogs.json, for the test and for a publish without a blog id.
HttpRequest haravan_blogs_request(const HaravanConnection& connection);
// The first blog's id, or the failed result of the publish.
std::variant<std::u16string, PublishResult> read_haravan_blogs_for_publish(const Reply& reply);
HttpRequest haravan_article_request(const HaravanConnection& connection, std::u16string_view blog_id,
                                    const PublishRequest& request);
PublishResult read_haravan_article_reply(const HaravanConnection& connection, const PublishRequest& request,
                                         const Reply& reply);
PublishResult read_haravan_test_reply(const HaravanConnection& connection, const Reply& reply);

// --- webhook -----------------------------------------------------------------------
// Content-Type, the custom headers, then the token headers; a later header replaces
// an earlier one of the same name in any letter case.
std::vector<Header> webhook_headers(const WebhookConnection& connection);
std::vector<std::u16string> webhook_secrets(const WebhookConnection& connection);
// `timestamp`: milliseconds since the Unix epoch at sending.
HttpRequest webhook_publish_request(const WebhookConnection& connection, const PublishRequest& request,
                                    double timestamp);
PublishResult read_webhook_publish_reply(const WebhookConnection& connection, const Reply& reply);
HttpRequest webhook_test_request(const WebhookConnection& connection, double timestamp);
PublishResult read_webhook_test_reply(const Reply& reply);

// The result with its message redacted, and without a post address that holds a secret.
PublishResult sanitize_publish_result(const PublishResult& result, const std::vector<std::u16string>& secrets);

// --- whole operations, one request at a time -----------------------------------------
enum class Operation {
  kPublishToWordPress,
  kTestWordPressConnection,
  kPublishToHaravan,
  kTestHaravanConnection,
  kPublishToWebhook,
  kTestWebhookConnection,
};

struct OperationInput {
  Operation operation = Operation::kTestWordPressConnection;
  WordPressConnection wordpress;
  HaravanConnection haravan;
  WebhookConnection webhook;
  PublishRequest request;
  // The HTTPS rule's verdict on the raw address, from the page's URL parser.
  bool address_refused = false;
  double timestamp = 0;
};

struct Step {
  enum class Kind { kSend, kDone, kThrow };
  Kind kind = Kind::kDone;
  std::u16string stage;  // kSend: what the request was, handed back with its reply
  HttpRequest request;   // kSend
  PublishResult result;  // kDone: already redacted
  std::u16string error;  // kThrow: the operation throws this message
};

inline constexpr std::u16string_view kCredentialEncodingError =
    u"Tên người dùng hoặc mật khẩu ứng dụng có ký tự ngoài bảng mã Latin-1 nên không mã hóa được.";

Step start_operation(const OperationInput& input);
Step continue_operation(const OperationInput& input, std::u16string_view stage, const Reply& reply);

}  // namespace quillora::publish
