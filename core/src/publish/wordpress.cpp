// WordPress: a new post through the site's REST interface, and the connection test on
// users/me, authenticated with an application password.
#include "quillora/publish/wordpress.hpp"

#include <unordered_set>

#include "common.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/secrets/redact.hpp"
#include "quillora/text/space.hpp"
#include "quillora/wordpress/blocks.hpp"
#include "targets.hpp"

namespace quillora::publish {

using detail::append_key;
using detail::say;

namespace {

struct WordPressConnection {
  std::u16string_view site_url, username, application_password;
};

WordPressConnection connection_of(const Connection& connection) {
  return {connection.string(u"siteUrl"), connection.string(u"username"), connection.string(u"applicationPassword")};
}

std::u16string without_white_space(std::u16string_view text) {
  std::u16string out;
  for (const char16_t c : text) {
    if (!text::is_space(c)) out += c;
  }
  return out;
}

std::u16string base64(std::u16string_view latin1) {
  static constexpr char16_t kDigits[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::u16string out;
  out.reserve((latin1.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < latin1.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, latin1.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < count ? latin1[i + k] : 0u);
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= count ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : u'=';
    }
  }
  return out;
}

Header authorization(std::u16string_view credentials) {
  return {u"Authorization", u"Basic " + std::u16string(credentials)};
}

std::vector<std::u16string> secrets(const Connection& stored) {
  const WordPressConnection connection = connection_of(stored);
  std::vector<std::u16string> out = {std::u16string(connection.application_password),
                                     without_white_space(connection.application_password)};
  if (auto credentials = basic_credentials(connection.username, connection.application_password)) {
    out.push_back(std::move(*credentials));
  }
  return out;
}

// Both operations start by encoding the credentials; beyond Latin-1 they throw.
std::optional<std::u16string> credentials_of(const OperationInput& input) {
  const WordPressConnection connection = connection_of(input.connection);
  return basic_credentials(connection.username, connection.application_password);
}

Step encoding_failure() {
  Step step;
  step.kind = Step::Kind::kThrow;
  step.error = say("publish.credentialsNotLatin1");
  return step;
}

// The local images of the body in order, each once, with the alternative text of its first
// block.
std::vector<markdown::ImageBlock> local_images(std::u16string_view content) {
  std::vector<markdown::ImageBlock> out;
  std::unordered_set<std::u16string_view> seen;
  for (const markdown::MarkdownBlock& block : markdown::read_blocks(content)) {
    if (block.kind != markdown::BlockKind::kImage || !block.image.source.starts_with(markdown::kLocalImagePrefix))
      continue;
    if (seen.insert(block.image.source).second) out.push_back(block.image);
  }
  return out;
}

bool uploaded(std::span<const wordpress::UploadedImage> uploads, std::u16string_view source) {
  for (const wordpress::UploadedImage& upload : uploads) {
    if (upload.source == source) return true;
  }
  return false;
}

std::u16string_view media_type(std::u16string_view name) {
  if (name.ends_with(u".png")) return u"image/png";
  if (name.ends_with(u".gif")) return u"image/gif";
  if (name.ends_with(u".webp")) return u"image/webp";
  return u"image/jpeg";
}

constexpr std::u16string_view kMediaStage = u"media:";

// The raw bytes go as the body, named by the headers; the alternative text rides in the
// query, which the media endpoint reads on creation, so one request per image does.
Step upload_image(const OperationInput& input, std::u16string_view credentials, const markdown::ImageBlock& image) {
  const std::u16string_view name = image.source.substr(markdown::kLocalImagePrefix.size());
  std::u16string url = wordpress_base_address(connection_of(input.connection).site_url) + u"/wp-json/wp/v2/media";
  if (!image.alt.empty()) url += u"?alt_text=" + secrets::encode_uri_component(image.alt);
  HttpRequest out{u"POST",
                  std::move(url),
                  {{u"Content-Type", std::u16string(media_type(name))},
                   {u"Content-Disposition", u"attachment; filename=\"" + std::u16string(name) + u"\""},
                   authorization(credentials)},
                  std::nullopt,
                  std::u16string(image.source)};
  return detail::send(std::u16string(kMediaStage) + std::u16string(image.source), std::move(out));
}

// Each local image not yet in the site's media library is uploaded first, one at a time;
// then the post, pointing at the uploads.
Step next_request(const OperationInput& input, std::span<const wordpress::UploadedImage> uploads) {
  const auto credentials = credentials_of(input);
  if (!credentials) return encoding_failure();
  const PublishRequest& request = input.request;
  std::unordered_set<std::u16string_view> held;
  for (const wordpress::UploadedImage& upload : uploads) held.insert(upload.source);
  for (const markdown::ImageBlock& image : local_images(request.content)) {
    if (!held.contains(image.source)) return upload_image(input, *credentials, image);
  }
  HttpRequest out{u"POST",
                  wordpress_base_address(connection_of(input.connection).site_url) + u"/wp-json/wp/v2/posts",
                  {{u"Content-Type", u"application/json"}, authorization(*credentials)},
                  std::nullopt,
                  std::nullopt};
  std::u16string body = u"{";
  // The site shows the title and the excerpt as HTML: escaped as the body's text, what
  // was written stays visible text.
  append_key(body, u"title", true);
  json::append_string(body, wordpress::escape_wp_text(request.title));
  append_key(body, u"content");
  json::append_string(body, wordpress::to_wordpress_blocks(request.content, uploads));
  append_key(body, u"status");
  json::append_string(body, request.status);
  if (!request.meta_description.empty()) {
    append_key(body, u"excerpt");
    json::append_string(body, wordpress::escape_wp_text(request.meta_description));
  }
  out.body = body + u"}";
  return detail::send(u"post", std::move(out));
}

Step start_publish(const OperationInput& input) { return next_request(input, input.uploads); }

Step read_upload(const OperationInput& input, std::u16string_view source, const Reply& reply) {
  if (reply.missing_image) return detail::fail(say("publish.localImageMissing"));
  if (!reply.answered) return detail::fail_with("publish.wordpressConnectionFailed", reply.failure);
  const std::u16string status = detail::number_text(reply.status);
  if (reply.status == 401 || reply.status == 403)
    return detail::fail(say("publish.wordpressMediaRefused", {{"status", status}}));
  if (reply.status == 413) return detail::fail(say("publish.wordpressMediaTooLarge"));
  const auto body = detail::parse_body(reply);
  const json::Value root = body ? body->root() : json::Value();
  if (!reply.ok()) {
    const json::Value message = root.member(u"message");
    if (message.is_string() && !message.string().empty()) {
      return detail::fail_with("publish.wordpressMediaFailed", message.string());
    }
    return detail::fail(
        say("publish.wordpressMediaFailedHttp", {{"status", status}, {"statusText", reply.status_text}}));
  }
  const json::Value id = root.member(u"id");
  const json::Value url = root.member(u"source_url");
  if (!id.is_number() || id.number() < 1 || !url.is_string() || url.string().empty()) {
    return detail::fail(say("publish.wordpressMediaUnreadable"));
  }
  wordpress::UploadedImage upload{std::u16string(source), id.number(), std::u16string(url.string())};
  std::vector<wordpress::UploadedImage> uploads = input.uploads;
  if (!uploaded(uploads, source)) uploads.push_back(upload);
  Step step = next_request(input, uploads);
  step.uploaded = std::move(upload);
  step.uploaded_site = wordpress_base_address(connection_of(input.connection).site_url);
  return step;
}

Step read_post(const OperationInput& input, std::u16string_view stage, const Reply& reply) {
  if (stage.starts_with(kMediaStage)) return read_upload(input, stage.substr(kMediaStage.size()), reply);
  if (!reply.answered) return detail::fail_with("publish.wordpressConnectionFailed", reply.failure);
  const auto body = detail::parse_body(reply);
  if (reply.ok()) {
    if (!body) return detail::fail(say("publish.wordpressUnreadableAnswer"));
    const json::Value id = body->root().member(u"id");
    const json::Value link = body->root().member(u"link");
    PublishResult result;
    result.success = true;
    result.post_id = detail::post_id_of(id);
    if (link.is_string() && !link.string().empty()) result.post_url = std::u16string(link.string());
    std::u16string status;
    for (const char16_t c : input.request.status) {
      status += c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    }
    result.message = say("publish.wordpressPublished", {{"status", status}, {"id", detail::js_text(id)}});
    return detail::finish(std::move(result));
  }
  const json::Value message = body ? body->root().member(u"message") : json::Value();
  if (message.is_string() && !message.string().empty()) {
    return detail::fail_with("publish.wordpressPostFailed", message.string());
  }
  return detail::fail(say("publish.wordpressPostFailedHttp",
                          {{"status", detail::number_text(reply.status)}, {"statusText", reply.status_text}}));
}

Step start_test(const OperationInput& input) {
  const auto credentials = credentials_of(input);
  if (!credentials) return encoding_failure();
  return detail::send(u"users/me",
                      {u"GET",
                       wordpress_base_address(connection_of(input.connection).site_url) + u"/wp-json/wp/v2/users/me",
                       {authorization(*credentials)},
                       std::nullopt,
                       std::nullopt});
}

Step read_account(const OperationInput& input, std::u16string_view, const Reply& reply) {
  if (!reply.answered) return detail::fail_with("publish.wordpressUnreachable", reply.failure);
  const auto body = detail::parse_body(reply);
  const json::Value root = body ? body->root() : json::Value();
  if (!reply.ok()) {
    const std::u16string status = detail::number_text(reply.status);
    const json::Value message = root.member(u"message");
    if (message.is_string() && !message.string().empty()) {
      return detail::fail(say("publish.wordpressAuthFailed", {{"status", status}, {"detail", message.string()}}));
    }
    return detail::fail(say("publish.wordpressAuthFailedCheckAccount", {{"status", status}}));
  }
  // Number.isSafeInteger and at least 1.
  const json::Value id = root.member(u"id");
  const bool account = id.is_number() && id.number() >= 1 && id.number() <= 9007199254740991.0 &&
                       id.number() == static_cast<double>(static_cast<std::int64_t>(id.number()));
  if (!account) return detail::fail(say("publish.wordpressNoAccount"));
  const json::Value name = root.member(u"name");
  return detail::succeed(
      say("publish.wordpressConnected",
          {{"account",
            name.is_string() && !name.string().empty() ? name.string() : connection_of(input.connection).username}}));
}

constexpr Operation kOperations[] = {
    {u"publishToWordPress", start_publish, read_post},
    {u"testWordPressConnection", start_test, read_account},
};

}  // namespace

const Target kWordPressTarget{u"wordpress", false, secrets, kOperations};

std::u16string wordpress_base_address(std::u16string_view site_url) {
  std::u16string base = detail::without_trailing_slashes(text::trim(site_url));
  if (!base.starts_with(u"http://") && !base.starts_with(u"https://")) base.insert(0, u"https://");
  return base;
}

std::optional<std::u16string> basic_credentials(std::u16string_view username,
                                                std::u16string_view application_password) {
  std::u16string credential(text::trim(username));
  credential += u':';
  credential += without_white_space(application_password);
  for (const char16_t c : credential) {
    if (c > 0xFF) return std::nullopt;
  }
  return base64(credential);
}

}  // namespace quillora::publish
