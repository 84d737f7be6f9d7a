/*
 * Drives a publish or connection test as a series of steps that the caller carries out.
 * start_operation checks the input and answers with a request to send, a final result or an error
 * to throw; continue_operation takes the reply to a sent request and answers with the next step.
 * Nothing is remembered between the two calls, so the caller passes the same input again together
 * with the stage of the request it sent. Results leave through done, which strips the connection's
 * secrets.
 */
#include "common.hpp"
#include "quillora/text/space.hpp"

namespace quillora::publish {

namespace {

constexpr std::u16string_view kHttpsRuleMessage =
    u"Kết nối chứa thông tin đăng nhập cần dùng HTTPS. HTTP chỉ được phép với localhost để thử nghiệm.";

// Lists the secrets of the operation's own platform, not of all three connections in the input.
std::vector<std::u16string> secrets_of(const OperationInput& input) {
  switch (input.operation) {
    case Operation::kPublishToWordPress:
    case Operation::kTestWordPressConnection: return wordpress_secrets(input.wordpress);
    case Operation::kPublishToHaravan:
    case Operation::kTestHaravanConnection: return haravan_secrets(input.haravan);
    case Operation::kPublishToWebhook:
    case Operation::kTestWebhookConnection: return webhook_secrets(input.webhook);
  }
  // Reached only by an enum value outside the named operations.
  return {};
}

std::u16string_view platform_of(Operation operation) {
  switch (operation) {
    case Operation::kPublishToHaravan:
    case Operation::kTestHaravanConnection: return u"haravan";
    case Operation::kPublishToWebhook:
    case Operation::kTestWebhookConnection: return u"webhook";
    default: return u"";  // the WordPress operations leave it to the caller
  }
}

// Results enter a step here and nowhere else in this code, which keeps the redaction from being
// bypassed. `kind` is not set, so this depends on the default that Step gives it.
Step done(const OperationInput& input, const PublishResult& result) {
  Step step;
  step.result = sanitize_publish_result(result, secrets_of(input));
  return step;
}

// For failures found before anything is sent. They pass through done as well, so one path serves
// all results.
Step fail(const OperationInput& input, std::u16string_view message) {
  PublishResult result;
  result.platform = platform_of(input.operation);
  result.message = message;
  return done(input, result);
}

// `stage` names the request, and the caller hands it back to continue_operation with the reply.
Step send(std::u16string_view stage, HttpRequest request) {
  Step step;
  step.kind = Step::Kind::kSend;
  step.stage = stage;
  step.request = std::move(request);
  return step;
}

// The comparison is exact and starts at the first character, so callers pass an address that is
// already trimmed.
bool is_http_address(std::u16string_view address) {
  return address.starts_with(u"http://") || address.starts_with(u"https://");
}

}  // namespace

Step start_operation(const OperationInput& input) {
  // Comes before any request is built, so a refused address never gets credentials put into a
  // request.
  if (input.address_refused) return fail(input, kHttpsRuleMessage);
  const std::u16string shop = normalize_shop_domain(input.haravan.shop_domain);
  // `token` and `webhook` are views into `input` and copy nothing; they are used for the checks,
  // while the request builders trim the fields again themselves.
  const std::u16string_view token = text::trim(input.haravan.access_token);
  const std::u16string_view webhook = text::trim(input.webhook.webhook_url);
  switch (input.operation) {
    case Operation::kPublishToWordPress:
    case Operation::kTestWordPressConnection: {
      // Encoding fails when the user name or password has a character above 0xFF. That ends in an
      // error to throw instead of a failed result, before any request exists.
      const auto credentials = basic_credentials(input.wordpress.username, input.wordpress.application_password);
      if (!credentials) {
        Step step;
        step.kind = Step::Kind::kThrow;
        step.error = kCredentialEncodingError;
        return step;
      }
      return input.operation == Operation::kPublishToWordPress
                 ? send(u"post", wordpress_publish_request(input.wordpress, *credentials, input.request))
                 : send(u"users/me", wordpress_test_request(input.wordpress, *credentials));
    }
    case Operation::kPublishToHaravan: {
      if (shop.empty()) {
        return fail(input, u"Vui lòng cung cấp tên miền cửa hàng Haravan (ví dụ: ten-cua-hang." +
                               std::u16string(kHaravanShopSuffix) + u").");
      }
      if (token.empty()) return fail(input, u"Vui lòng cung cấp Access Token của Haravan API.");
      const std::u16string_view blog_id = text::trim(input.haravan.blog_id);
      // Without a blog id the publish starts by asking for the blog list, and continue_operation
      // sends the article afterwards. With one, the article is the first and last request.
      if (blog_id.empty()) return send(u"blogs", haravan_blogs_request(input.haravan));
      return send(u"article", haravan_article_request(input.haravan, blog_id, input.request));
    }
    case Operation::kTestHaravanConnection:
      // The test reports both missing fields with one message, while the publish names the one
      // that is missing.
      if (shop.empty() || token.empty())
        return fail(input, u"Vui lòng nhập đầy đủ Shop Domain và Access Token Haravan.");
      return send(u"blogs", haravan_blogs_request(input.haravan));
    case Operation::kPublishToWebhook:
      if (!is_http_address(webhook)) {
        return fail(input, u"Vui lòng cung cấp URL Webhook hợp lệ (bắt đầu bằng http:// hoặc https://).");
      }
      return send(u"webhook", webhook_publish_request(input.webhook, input.request, input.timestamp));
    case Operation::kTestWebhookConnection:
      if (!is_http_address(webhook)) return fail(input, u"Vui lòng nhập URL Webhook hợp lệ.");
      return send(u"webhook", webhook_test_request(input.webhook, input.timestamp));
  }
  return fail(input, u"");
}

Step continue_operation(const OperationInput& input, std::u16string_view stage, const Reply& reply) {
  switch (input.operation) {
    case Operation::kPublishToWordPress: return done(input, read_wordpress_publish_reply(input.request, reply));
    case Operation::kTestWordPressConnection: return done(input, read_wordpress_test_reply(input.wordpress, reply));
    case Operation::kPublishToHaravan: {
      // The stage matters to this operation alone, since it can send two requests. Anything but
      // "blogs" is read as the article's reply.
      if (stage != u"blogs") return done(input, read_haravan_article_reply(input.haravan, input.request, reply));
      auto blog = read_haravan_blogs_for_publish(reply);
      // `result` points into `blog`, so `blog` has to stay a named variable. Once this alternative
      // is ruled out, the std::get below cannot throw.
      if (auto* result = std::get_if<PublishResult>(&blog)) return done(input, *result);
      return send(u"article", haravan_article_request(input.haravan, std::get<std::u16string>(blog), input.request));
    }
    // The test's request has the stage "blogs" too, but its reply ends the operation.
    case Operation::kTestHaravanConnection: return done(input, read_haravan_test_reply(input.haravan, reply));
    case Operation::kPublishToWebhook: return done(input, read_webhook_publish_reply(input.webhook, reply));
    case Operation::kTestWebhookConnection: return done(input, read_webhook_test_reply(reply));
  }
  return fail(input, u"");
}

}  // namespace quillora::publish
