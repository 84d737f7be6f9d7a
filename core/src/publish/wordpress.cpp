// WordPress: a new post through the site's REST interface, and the connection test on
// users/me, authenticated with an application password.
#include "quillora/publish/wordpress.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "common.hpp"
#include "quillora/json/json.hpp"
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

// The members are views and own nothing, so the connection they were read from has to stay alive
// while they are in use. Code that keeps a value longer copies it, as secrets does.
struct WordPressConnection {
  std::u16string_view site_url, username, application_password;
};

WordPressConnection connection_of(const Connection& connection) {
  return {connection.string(u"siteUrl"), connection.string(u"username"), connection.string(u"applicationPassword")};
}

// Drops white space anywhere in the text, not only at its ends, since WordPress shows an
// application password in groups with spaces between: "ab cd ef" gives "abcdef".
std::u16string without_white_space(std::u16string_view text) {
  std::u16string out;
  for (const char16_t c : text) {
    if (!text::is_space(c)) out += c;
  }
  return out;
}

// Each unit of the input has to be at most 0xFF, which basic_credentials checks before it calls
// this; a larger one would spill into the neighbouring byte of its group. "a:b" is 0x61 0x3A 0x62,
// read as the four six-bit values 24, 19, 41 and 34, which gives "YTpi".
std::u16string base64(std::u16string_view latin1) {
  static constexpr char16_t kDigits[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::u16string out;
  // Four digits for every started group of three bytes: 4 bytes make (4 + 2) / 3 * 4 = 8 digits.
  out.reserve((latin1.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < latin1.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, latin1.size() - i);
    std::uint32_t group = 0;
    // Bytes past the end count as zero, so the group is 24 bits wide whatever is left and the
    // shifts below need no special case.
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < count ? latin1[i + k] : 0u);
    // A group of `count` bytes fills count + 1 digits and the rest is padding: "a" gives "YQ==",
    // "a:" gives "YTo=".
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= count ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : u'=';
    }
  }
  return out;
}

Header authorization(std::u16string_view credentials) {
  return {u"Authorization", u"Basic " + std::u16string(credentials)};
}

// The forms in which the application password appears in this code: as stored, without its white
// space, and inside the encoded value of the Authorization header. The last is left out when the
// credentials cannot be encoded, in which case no request carries them either.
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

// This step has the kind kThrow, unlike the other failures here, which go through detail::fail.
// Functions that build a request return it before anything is sent.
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
  // The views point at the sources in the blocks being walked, not at the copies in `out`, because
  // those copies move when the vector grows.
  std::unordered_set<std::u16string_view> seen;
  for (const markdown::MarkdownBlock& block : markdown::read_blocks(content)) {
    if (block.kind != markdown::BlockKind::kImage || !block.image.source.starts_with(markdown::kLocalImagePrefix))
      continue;
    // insert reports true only for a source not met before, so an image used twice with different
    // alternative texts keeps the first one and is uploaded once.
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

// Expects a name from upload_name, which gives an https image one of the known extensions; .jpg,
// .jpeg and whatever else is left fall to the last line.
std::u16string_view media_type(std::u16string_view name) {
  if (name.ends_with(u".png")) return u"image/png";
  if (name.ends_with(u".gif")) return u"image/gif";
  if (name.ends_with(u".webp")) return u"image/webp";
  return u"image/jpeg";
}

// The stage of an upload is this prefix followed by the image's source. read_post and read_update
// recognise the prefix and hand the rest to read_upload, which learns from it which image was
// answered.
constexpr std::u16string_view kMediaStage = u"media:";

// An https image is named by its address's last segment; the site refuses a file without
// an image extension, and puts right one that does not match the bytes.
std::u16string upload_name(std::u16string_view source) {
  // A local image keeps the rest of its source unchanged; the cleaning below is for https
  // addresses alone.
  if (source.starts_with(markdown::kLocalImagePrefix))
    return std::u16string(source.substr(markdown::kLocalImagePrefix.size()));
  // The query and fragment go first because they may hold slashes themselves: "a/b.png?x=c/d" is
  // cut to "a/b.png" and then to "b.png", while looking for the last slash first would find "d".
  source = source.substr(0, source.find_first_of(u"?#"));
  // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the name.
  std::u16string name(source.substr(source.find_last_of(u'/') + 1));
  // The name is placed between quotes in the Content-Disposition header, so quotes, backslashes,
  // control characters and everything beyond printable ASCII are taken out. A name made only of
  // such characters ends as "image.jpg".
  std::erase_if(name, [](char16_t c) { return c == u'"' || c == u'\\' || c < u' ' || c > u'~'; });
  if (name.empty()) name = u"image";
  // The comparison is case-sensitive: "photo.png" stays as it is, "photo.PNG" becomes
  // "photo.PNG.jpg". media_type then reads the type from the finished name, so the two headers
  // agree.
  for (const std::u16string_view extension : {u".png", u".gif", u".webp", u".jpg", u".jpeg"}) {
    if (name.ends_with(extension)) return name;
  }
  return name + u".jpg";
}

// The raw bytes go as the body, named by the headers; the alternative text rides in the
// query, which the media endpoint reads on creation, so one request per image does.
Step upload_image(const OperationInput& input, std::u16string_view credentials, const markdown::ImageBlock& image) {
  const std::u16string name = upload_name(image.source);
  std::u16string url = wordpress_base_address(connection_of(input.connection).site_url) + u"/wp-json/wp/v2/media";
  if (!image.alt.empty()) url += u"?alt_text=" + secrets::encode_uri_component(image.alt);
  // The text body stays empty and the last member names the image by its source; the bytes
  // themselves do not pass through this function.
  HttpRequest out{u"POST",
                  std::move(url),
                  {{u"Content-Type", std::u16string(media_type(name))},
                   {u"Content-Disposition", u"attachment; filename=\"" + std::u16string(name) + u"\""},
                   authorization(credentials)},
                  std::nullopt,
                  std::u16string(image.source)};
  return detail::send(std::u16string(kMediaStage) + std::u16string(image.source), std::move(out));
}

std::u16string base_of(const OperationInput& input) {
  return wordpress_base_address(connection_of(input.connection).site_url);
}

// The pointer leads into the caller's list and is valid only as long as that list is; null means
// the source has no upload.
const wordpress::UploadedImage* upload_of(std::span<const wordpress::UploadedImage> uploads,
                                          std::u16string_view source) {
  for (const wordpress::UploadedImage& upload : uploads) {
    if (upload.source == source) return &upload;
  }
  return nullptr;
}

// The featured image, when it is a local image of the project or an https address, with the title as its
// alternative text.
std::optional<markdown::ImageBlock> featured_image(const PublishRequest& request) {
  // An empty source starts with neither prefix, so a post without a featured image gives nothing
  // here as well. written_result tells the two cases apart by looking at the source itself.
  if (!markdown::is_allowed_image_source(request.featured_image) ||
      !(request.featured_image.starts_with(markdown::kLocalImagePrefix) ||
        request.featured_image.starts_with(u"https://")))
    return std::nullopt;
  return markdown::ImageBlock{request.title, request.featured_image, {}};
}

// The local image to upload before the post: the body's, then the featured one.
std::optional<markdown::ImageBlock> next_upload(const OperationInput& input,
                                                std::span<const wordpress::UploadedImage> uploads, bool body) {
  // Called again after every upload with a list one longer, until it finds nothing left and the
  // caller goes on to the post. With `body` false the images of the text are passed over, which
  // next_update uses when the text has not changed.
  std::unordered_set<std::u16string_view> held;
  for (const wordpress::UploadedImage& upload : uploads) held.insert(upload.source);
  if (body) {
    for (const markdown::ImageBlock& image : local_images(input.request.content)) {
      if (!held.contains(image.source)) return image;
    }
  }
  // A featured image that also stands in the body is already held by now, so it is not sent twice
  // and keeps the alternative text of its block instead of the post's title.
  if (const auto featured = featured_image(input.request); featured && !held.contains(featured->source))
    return featured;
  return std::nullopt;
}

// The post's title doubles as the SEO title, so changing only the title also makes the SEO fields
// count as changed in post_body.
SeoFields seo_of(const PublishRequest& request) {
  return {request.title, request.meta_description, request.focus_keyword};
}

// The SEO fields as a plugin's meta object, under that plugin's own keys.
void append_seo_meta(std::u16string& body, const SeoFields& seo, std::u16string_view title,
                     std::u16string_view description, std::u16string_view focus_keyword) {
  // All three keys are written even when their text is empty, so a field the user has emptied is
  // sent as an empty text and not left out.
  body += u'{';
  append_key(body, title, true);
  json::append_string(body, seo.title);
  append_key(body, description);
  json::append_string(body, seo.description);
  append_key(body, focus_keyword);
  json::append_string(body, seo.focus_keyword);
  body += u'}';
}

// The post's members to send: every one set for a new post; for an update (`opened`, the
// post as it was read) only those that changed. The SEO plugin's fields go where it keeps
// them (the first's post meta here; the second's own call after the post, `seo_call`),
// and the meta description to the excerpt when there is no plugin.
std::u16string post_body(const OperationInput& input, std::span<const wordpress::UploadedImage> uploads,
                         const RemotePost* opened, bool& seo_call) {
  const PublishRequest& request = input.request;
  const bool plugin = request.seo_plugin == u"yoast" || request.seo_plugin == u"rankmath";
  std::u16string body = u"{";
  bool first = true;
  // `first` is true until one member has been written; append_key needs it to know whether a
  // member precedes this one. Members therefore have to go through this helper, or the separators
  // come out wrong.
  auto key = [&](std::u16string_view name) {
    append_key(body, name, first);
    first = false;
  };
  auto string_member = [&](std::u16string_view name, std::u16string_view value) {
    key(name);
    json::append_string(body, value);
  };
  auto numbers_member = [&](std::u16string_view name, const std::vector<double>& values) {
    key(name);
    body += u'[';
    for (std::size_t i = 0; i < values.size(); ++i) body += (i ? u"," : u"") + json::number_to_string(values[i]);
    body += u']';
  };
  // The site shows the title and the excerpt as HTML: escaped as the body's text, what
  // was written stays visible text.
  if (!opened || request.title != opened->title) string_member(u"title", wordpress::escape_wp_text(request.title));
  if (!opened) {
    string_member(u"content", wordpress::to_wordpress_blocks(request.content, uploads));
  } else if (request.content !=
             (opened->markdown.empty() ? wordpress::wordpress_to_markdown(opened->content) : opened->markdown)) {
    // The test above compares Markdown with Markdown: the text kept when the post was read or,
    // without it, the one converted from the post's content. An untouched text is therefore not
    // sent again. The content as it was read goes along as the third argument.
    string_member(u"content", wordpress::to_wordpress_blocks(request.content, uploads, opened->content));
  }
  if (!opened || request.status != opened->status) string_member(u"status", request.status);
  const std::u16string_view opened_description = opened ? std::u16string_view(opened->excerpt) : u"";
  // A new post gets an excerpt only when there is a description. An update sends every difference,
  // so emptying the description empties the excerpt too. With a plugin the description belongs to
  // the SEO fields and the excerpt is left alone.
  if (!plugin && (opened ? request.meta_description != opened_description : !request.meta_description.empty())) {
    string_member(u"excerpt", wordpress::escape_wp_text(request.meta_description));
  }
  // An empty slug is not sent, which leaves the choice to the site for a new post and keeps the
  // present one in an update.
  if (!request.slug.empty() && (!opened || request.slug != opened->slug)) string_member(u"slug", request.slug);
  // The date goes out only for a scheduled post. It is sent even when unchanged if the post was
  // not scheduled before, so that the new status does not travel without its date.
  if (request.status == u"future" && !request.date_gmt.empty() &&
      (!opened || request.date_gmt != opened->date_gmt || opened->status != u"future")) {
    string_member(u"date_gmt", request.date_gmt);
  }
  // Unset categories mean the request says nothing about them, and the post keeps its own; a list
  // that is set but empty is sent as [] and clears them. The lists are compared in order, so 3,5
  // against 5,3 counts as a change. The tags follow the same rule.
  if (request.categories && (!opened || *request.categories != opened->categories))
    numbers_member(u"categories", *request.categories);
  if (request.tag_ids && (!opened || *request.tag_ids != opened->tags)) numbers_member(u"tags", *request.tag_ids);
  // The post refers to its featured image by media id, so the member can be written only once the
  // image is among the uploads. Without a featured image in the request nothing is sent and the
  // post keeps what it has.
  if (const auto featured = featured_image(request)) {
    if (const wordpress::UploadedImage* upload = upload_of(uploads, featured->source);
        upload && (!opened || upload->id != opened->featured_media)) {
      key(u"featured_media");
      body += json::number_to_string(upload->id);
    }
  }
  const SeoFields seo = seo_of(request);
  // For an update, a post read without any SEO fields counts as changed. For a new post one filled
  // field is enough, and since the title is one of them, any post with a title qualifies.
  const bool seo_changed = opened ? !opened->seo || *opened->seo != seo
                                  : !(seo.title.empty() && seo.description.empty() && seo.focus_keyword.empty());
  // Set apart from the body because this plugin's fields never enter it: an update can end with
  // the body "{}" and still need the call. It depends on the request and the opened post, not on
  // the uploads.
  seo_call = request.seo_plugin == u"rankmath" && seo_changed;
  if (request.seo_plugin == u"yoast" && seo_changed) {
    key(u"meta");
    append_seo_meta(body, seo, u"_yoast_wpseo_title", u"_yoast_wpseo_metadesc", u"_yoast_wpseo_focuskw");
  }
  return body + u"}";
}

// Each local image not yet in the site's media library is uploaded first, one at a time;
// then the post, pointing at the uploads.
Step next_request(const OperationInput& input, std::span<const wordpress::UploadedImage> uploads) {
  const auto credentials = credentials_of(input);
  if (!credentials) return encoding_failure();
  // The function returns here once for each image still to be uploaded; read_upload calls it again
  // with the longer list, and only a pass that finds no image reaches the post below.
  if (const auto image = next_upload(input, uploads, true)) return upload_image(input, *credentials, *image);
  HttpRequest out{u"POST",
                  base_of(input) + u"/wp-json/wp/v2/posts",
                  {{u"Content-Type", u"application/json"}, authorization(*credentials)},
                  std::nullopt,
                  std::nullopt};
  // The flag is not used here, because the plugin's call needs the id of a post that does not
  // exist yet. read_post works it out again when the answer brings the id.
  bool seo_call = false;
  out.body = post_body(input, uploads, nullptr, seo_call);
  return detail::send(u"post", std::move(out));
}

// Begins with the uploads the input already holds, so those images are not sent to the site again.
Step start_publish(const OperationInput& input) { return next_request(input, input.uploads); }

using NextRequest = Step (*)(const OperationInput&, std::span<const wordpress::UploadedImage>);

// A featured image that is not among the body's images, named as such when it is gone.
bool only_featured(const OperationInput& input, std::u16string_view source) {
  // Decides only which message a missing local image gets. An image used both in the body and as
  // the featured one counts as a body image.
  if (source != input.request.featured_image) return false;
  const auto images = local_images(input.request.content);
  return std::none_of(images.begin(), images.end(),
                      [&](const markdown::ImageBlock& image) { return image.source == source; });
}

// Publishing and updating share this step and differ in `next`: next_request goes on to create the
// post, next_update to change it. A failed upload ends the operation before the post is written.
Step read_upload(const OperationInput& input, std::u16string_view source, const Reply& reply, NextRequest next) {
  // Only the featured image can have an https address, since local_images keeps nothing but local
  // sources. That is why this message speaks of the featured image without asking only_featured.
  if (reply.missing_image && !source.starts_with(markdown::kLocalImagePrefix))
    return detail::fail(say("publish.featuredImageUnreachable", {{"address", std::u16string(source)}}));
  if (reply.missing_image) {
    return detail::fail(
        say(only_featured(input, source) ? "publish.featuredImageMissing" : "publish.localImageMissing"));
  }
  if (!reply.answered) return detail::fail_with("publish.wordpressConnectionFailed", reply.failure);
  const std::u16string status = detail::number_text(reply.status);
  if (reply.status == 401 || reply.status == 403)
    return detail::fail(say("publish.wordpressMediaRefused", {{"status", status}}));
  // 413 means the request was too large. It is answered by status alone, before the body is
  // parsed, so its message does not depend on the answer being JSON.
  if (reply.status == 413) return detail::fail(say("publish.wordpressMediaTooLarge"));
  const auto body = detail::parse_body(reply);
  // An unreadable body becomes an empty value whose members are neither text nor number, so the
  // checks below lead to the plain messages without a case of their own.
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
  // Both parts are required: post_body writes the id as the featured image, and the address is
  // kept with the upload for the body's blocks. An id below 1 is refused like a missing one.
  if (!id.is_number() || id.number() < 1 || !url.is_string() || url.string().empty()) {
    return detail::fail(say("publish.wordpressMediaUnreadable"));
  }
  wordpress::UploadedImage upload{std::u16string(source), id.number(), std::u16string(url.string())};
  // The input is constant, so the new upload is added to a copy that only `next` sees. The caller
  // learns of it through step.uploaded and has to add it to input.uploads before the next reply:
  // the next call starts from that list, and would otherwise ask for this image again.
  std::vector<wordpress::UploadedImage> uploads = input.uploads;
  if (!uploaded(uploads, source)) uploads.push_back(upload);
  // The next step is made first and the upload attached to it afterwards, so the finished upload
  // is reported whatever that step turns out to be. The list already holds its own copy, which is
  // why the move below is allowed.
  Step step = next(input, uploads);
  step.uploaded = std::move(upload);
  step.uploaded_site = base_of(input);
  return step;
}

// The id as one path segment of the post's address.
std::u16string id_segment(const PostId& id) {
  // A number is written as it is, 12 as "12". A text is encoded so that it stays a single segment:
  // "a/b" becomes "a%2Fb" and cannot add a level to the path.
  if (const double* number = std::get_if<double>(&id)) return json::number_to_string(*number);
  return secrets::encode_uri_component(std::get<std::u16string>(id));
}

constexpr std::u16string_view kRankMathStage = u"rankmath:";

// Rank Math keeps its fields through its own call, after the post exists. The stage
// carries what the result needs: the post's id, address and last change.
Step rank_math_request(const OperationInput& input, json::Value id, std::u16string_view link,
                       std::u16string_view modified) {
  const auto credentials = credentials_of(input);
  if (!credentials) return encoding_failure();
  const SeoFields seo = seo_of(input.request);
  std::u16string body = u"{";
  append_key(body, u"objectType", true);
  json::append_string(body, u"post");
  append_key(body, u"objectID");
  body += detail::js_text(id);
  append_key(body, u"meta");
  append_seo_meta(body, seo, u"rank_math_title", u"rank_math_description", u"rank_math_focus_keyword");
  body += u'}';
  std::u16string stage(kRankMathStage);
  // Three lines follow the prefix: the id as JSON, the address and the last change. JSON text
  // escapes line breaks, so the first break surely ends the id. read_rank_math splits at the same
  // breaks, and the two have to change together.
  stage += detail::compact_json(id) + u"\n" + std::u16string(link) + u"\n" + std::u16string(modified);
  return detail::send(stage, {u"POST",
                              base_of(input) + u"/wp-json/rankmath/v1/updateMeta",
                              {{u"Content-Type", u"application/json"}, authorization(*credentials)},
                              std::move(body),
                              std::nullopt});
}

// What a finished publish or update says: `id` and `link` as the site gave them.
PublishResult written_result(const OperationInput& input, json::Value id, std::u16string_view link,
                             std::u16string_view modified, bool update) {
  // Shared by all the ways a write can end. An empty address leaves post_url unset, and a featured
  // image that could not be uploaded is listed as not written while the result stays a success.
  PublishResult result;
  result.success = true;
  result.post_id = detail::post_id_of(id);
  if (!link.empty()) result.post_url = std::u16string(link);
  result.modified = modified;
  // Only an image stored in the project or at an https address can be uploaded.
  if (!input.request.featured_image.empty() && !featured_image(input.request))
    result.not_written.push_back(u"featuredImage");
  if (update) {
    // An update says so even when the post is scheduled; the two messages below are for new posts.
    result.message = say("publish.wordpressUpdated", {{"id", detail::js_text(id)}});
  } else if (input.request.status == u"future") {
    result.message = say("publish.wordpressScheduled", {{"date", input.request.date_gmt}, {"id", detail::js_text(id)}});
  } else {
    std::u16string status;
    // Upper-cases ASCII letters alone, independent of any locale: "draft" becomes "DRAFT", with
    // 'd' going from 100 to 68.
    for (const char16_t c : input.request.status) {
      status += c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    }
    result.message = say("publish.wordpressPublished", {{"status", status}, {"id", detail::js_text(id)}});
  }
  return result;
}

// The answer to Rank Math's call: the post is written either way; fields it refused are
// named in the result.
Step read_rank_math(const OperationInput& input, std::u16string_view carried, const Reply& reply, bool update) {
  // For "12", "L" and "M" on three lines the breaks are at 2 and 4: the id is the text before 2,
  // the address is substr(3, 1) and the last change substr(5). Both breaks have to be there, as
  // rank_math_request writes them.
  const std::size_t first = carried.find(u'\n');
  const std::size_t second = carried.find(u'\n', first + 1);
  const auto id = json::Document::parse(carried.substr(0, first));
  PublishResult result =
      written_result(input, id ? id->root() : json::Value(), carried.substr(first + 1, second - first - 1),
                     carried.substr(second + 1), update);
  // success stays true, because by this point the post itself is on the site.
  if (!reply.ok())
    result.not_written.insert(result.not_written.end(), {u"seoTitle", u"metaDescription", u"focusKeyword"});
  return detail::finish(std::move(result));
}

// The answers of the post's address outside 2xx, for every operation but the first two.
Step failed_request(const Reply& reply) {
  // The order sets which message wins: no answer at all, then refused credentials, then a server
  // error told by its status without reading the body, and only then the site's own message. A
  // body without a message falls back to the status.
  if (!reply.answered) return detail::fail_with("publish.wordpressConnectionFailed", reply.failure);
  const std::u16string status = detail::number_text(reply.status);
  if (reply.status == 401 || reply.status == 403)
    return detail::fail(say("publish.wordpressRefused", {{"status", status}}));
  if (reply.status >= 500) {
    return detail::fail(say("publish.wordpressServerError", {{"status", status}, {"statusText", reply.status_text}}));
  }
  const auto body = detail::parse_body(reply);
  const json::Value message = body ? body->root().member(u"message") : json::Value();
  if (message.is_string() && !message.string().empty()) {
    return detail::fail_with("publish.wordpressRequestFailed", message.string());
  }
  return detail::fail(
      say("publish.wordpressRequestFailedHttp", {{"status", status}, {"statusText", reply.status_text}}));
}

Step read_post(const OperationInput& input, std::u16string_view stage, const Reply& reply) {
  // The stage says which request was answered. An upload may be followed by another upload or by
  // the post, the post by the SEO call; a stage with neither prefix is the post itself.
  if (stage.starts_with(kMediaStage)) return read_upload(input, stage.substr(kMediaStage.size()), reply, next_request);
  if (stage.starts_with(kRankMathStage))
    return read_rank_math(input, stage.substr(kRankMathStage.size()), reply, false);
  if (!reply.answered) return detail::fail_with("publish.wordpressConnectionFailed", reply.failure);
  const auto body = detail::parse_body(reply);
  if (reply.ok()) {
    if (!body) return detail::fail(say("publish.wordpressUnreadableAnswer"));
    const json::Value id = body->root().member(u"id");
    const json::Value link = body->root().member(u"link");
    const std::u16string_view address = link.is_string() ? link.string() : u"";
    const json::Value modified = body->root().member(u"modified_gmt");
    const std::u16string_view changed = modified.is_string() ? modified.string() : u"";
    // The body is built a second time only for this flag and the text is thrown away. It is made
    // from the same request as before, so the answer is the one next_request got.
    bool seo_call = false;
    (void)post_body(input, input.uploads, nullptr, seo_call);
    if (seo_call) return rank_math_request(input, id, address, changed);
    PublishResult result = written_result(input, id, address, {}, false);
    return detail::finish(std::move(result));
  }
  // Failures of a new post have messages of their own here and do not go through failed_request.
  const json::Value message = body ? body->root().member(u"message") : json::Value();
  if (message.is_string() && !message.string().empty()) {
    return detail::fail_with("publish.wordpressPostFailed", message.string());
  }
  return detail::fail(say("publish.wordpressPostFailedHttp",
                          {{"status", detail::number_text(reply.status)}, {"statusText", reply.status_text}}));
}

// A read-only request: asking the site who the user is proves both the address and the credentials
// without changing anything there.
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
  // The range is tested before the cast, because converting a double outside the range of int64 is
  // undefined; && stops there. The cast drops the fraction, so 12.5 becomes 12 and fails the
  // comparison.
  const bool account = id.is_number() && id.number() >= 1 && id.number() <= 9007199254740991.0 &&
                       id.number() == static_cast<double>(static_cast<std::int64_t>(id.number()));
  if (!account) return detail::fail(say("publish.wordpressNoAccount"));
  // The account is shown by the name the site gives; an empty or missing name falls back to the
  // username of the connection.
  const json::Value name = root.member(u"name");
  return detail::succeed(
      say("publish.wordpressConnected",
          {{"account",
            name.is_string() && !name.string().empty() ? name.string() : connection_of(input.connection).username}}));
}

// --- the site's posts, terms and plugins ---------------------------------------------

HttpRequest get_request(const OperationInput& input, std::u16string_view credentials, std::u16string_view path) {
  // The path has to begin with a slash, since the base address ends without one, and its variable
  // parts have to be encoded already.
  return {u"GET", base_of(input) + std::u16string(path), {authorization(credentials)}, std::nullopt, std::nullopt};
}

HttpRequest json_request(const OperationInput& input, std::u16string_view credentials, std::u16string_view path,
                         std::u16string body) {
  return {u"POST",
          base_of(input) + std::u16string(path),
          {{u"Content-Type", u"application/json"}, authorization(credentials)},
          std::move(body),
          std::nullopt};
}

// Missing, null and any other value that is not text all become an empty text, so readers of a
// post do not have to tell them apart.
std::u16string text_of(json::Value value) { return value.is_string() ? std::u16string(value.string()) : u""; }

// A text member of context=edit: {"raw": ..., "rendered": ...}.
std::u16string raw_of(json::Value value) { return value.is_string() ? text_of(value) : text_of(value.member(u"raw")); }

std::vector<double> ids_of(json::Value list) {
  std::vector<double> out;
  // The array test is part of the loop condition, so a value that is not a list gives an empty
  // result; elements that are not numbers are skipped.
  for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
    if (list.element(i).is_number()) out.push_back(list.element(i).number());
  }
  return out;
}

// The SEO plugin's three fields from the post's meta, when it has any of them.
std::optional<SeoFields> seo_meta(json::Value meta, std::u16string_view title, std::u16string_view description,
                                  std::u16string_view keyword) {
  // One text member is enough, and the other two then read as empty. The difference between no
  // fields and empty fields matters, because post_body treats a post without fields as changed.
  if (!meta.member(title).is_string() && !meta.member(description).is_string() && !meta.member(keyword).is_string())
    return std::nullopt;
  return SeoFields{text_of(meta.member(title)), text_of(meta.member(description)), text_of(meta.member(keyword))};
}

// Serves both for one element of a list and for a single post. Members the answer lacks stay
// empty; the list request does not ask for embedded terms, so there the tag names are absent and
// only the ids are filled.
RemotePost post_of(json::Value root) {
  RemotePost post;
  post.id = detail::post_id_of(root.member(u"id"));
  post.title = raw_of(root.member(u"title"));
  post.content = raw_of(root.member(u"content"));
  post.excerpt = raw_of(root.member(u"excerpt"));
  post.status = text_of(root.member(u"status"));
  post.slug = text_of(root.member(u"slug"));
  post.link = text_of(root.member(u"link"));
  post.date_gmt = text_of(root.member(u"date_gmt"));
  post.modified_gmt = text_of(root.member(u"modified_gmt"));
  post.categories = ids_of(root.member(u"categories"));
  post.tags = ids_of(root.member(u"tags"));
  if (root.member(u"featured_media").is_number()) post.featured_media = root.member(u"featured_media").number();
  const json::Value meta = root.member(u"meta");
  post.seo = seo_meta(meta, u"_yoast_wpseo_title", u"_yoast_wpseo_metadesc", u"_yoast_wpseo_focuskw");
  // Yoast's keys are tried first, and the others only when the post has none of them.
  if (!post.seo) post.seo = seo_meta(meta, u"rank_math_title", u"rank_math_description", u"rank_math_focus_keyword");
  // _embed=wp:term gives the post's terms, one list per taxonomy.
  const json::Value taxonomies = root.member(u"_embedded").member(u"wp:term");
  for (std::size_t i = 0; taxonomies.is_array() && i < taxonomies.size(); ++i) {
    const json::Value terms = taxonomies.element(i);
    for (std::size_t k = 0; terms.is_array() && k < terms.size(); ++k) {
      const json::Value term = terms.element(k);
      // The embedded lists cover other taxonomies too, such as the categories, so each term is
      // tested for being a tag. A term without a numeric id is left out.
      if (term.member(u"taxonomy").is_string() && term.member(u"taxonomy").string() == u"post_tag" &&
          term.member(u"id").is_number()) {
        post.tag_terms.push_back({term.member(u"id").number(), text_of(term.member(u"name"))});
      }
    }
  }
  // Kept beside the content so that a later update compares the user's text with this conversion
  // and can tell whether the text was touched.
  post.markdown = wordpress::wordpress_to_markdown(post.content);
  return post;
}

// X-WP-TotalPages as a number; 1 when the answer has none.
double total_pages(const Reply& reply) {
  const std::u16string_view value = text::trim(reply.header(u"X-WP-TotalPages"));
  // Only plain digits are accepted, at most nine of them, so the largest result is 999999999,
  // which a double holds exactly and page_text still takes as a page.
  if (value.empty() || value.find_first_not_of(u"0123456789") != std::u16string_view::npos || value.size() > 9)
    return 1;
  double pages = 0;
  for (const char16_t c : value) pages = pages * 10 + (c - u'0');
  return pages;
}

std::u16string page_text(double page) {
  // 2.7 gives "2"; 0, a value above 1e9 and NaN, which fails both comparisons, give "1". The range
  // is tested before the cast, which would be undefined for a value too large.
  return json::number_to_string(page >= 1 && page <= 1e9 ? static_cast<double>(static_cast<std::int64_t>(page)) : 1);
}

// `make` is a plain function pointer, so the lambdas passed here cannot capture and take the input
// as a parameter. The credentials are a view into a local and must not be kept after `make`
// returns.
Step with_credentials(const OperationInput& input, Step (*make)(const OperationInput&, std::u16string_view)) {
  const auto credentials = credentials_of(input);
  if (!credentials) return encoding_failure();
  return make(input, *credentials);
}

Step post_missing() { return detail::fail(say("publish.wordpressNoPostId")); }

// A post that is gone: deleted, or in the trash.
Step post_deleted() {
  // Reported as a finished result with `deleted` set and not as a failure, so the caller can tell
  // a post that is gone from a request that went wrong.
  PublishResult result;
  result.deleted = true;
  result.message = say("publish.wordpressPostDeleted");
  return detail::finish(std::move(result));
}

// The answer's JSON, or the step that ends the operation: a failure or unreadable text.
std::optional<json::Document> answer_of(const Reply& reply, Step& ended) {
  // `ended` is filled exactly when the return value is empty; callers test the value and return
  // `ended` at once.
  if (!reply.ok()) {
    ended = failed_request(reply);
    return std::nullopt;
  }
  auto body = detail::parse_body(reply);
  if (!body) ended = detail::fail(say("publish.wordpressUnreadableAnswer"));
  return body;
}

// The editors' statuses by default; the filter's words each encoded.
std::u16string status_filter(std::u16string_view given) {
  if (text::trim(given).empty()) return u"draft,future,private,publish";
  std::u16string out;
  std::size_t start = 0;
  // The last word has no comma after it, so `comma` is set to the end and start becomes size + 1,
  // which stops the loop. Each word is trimmed and encoded while the commas stay as they are:
  // "draft, my status" gives "draft,my%20status".
  while (start <= given.size()) {
    std::size_t comma = given.find(u',', start);
    if (comma == std::u16string_view::npos) comma = given.size();
    if (!out.empty()) out += u',';
    out += secrets::encode_uri_component(text::trim(given.substr(start, comma - start)));
    start = comma + 1;
  }
  return out;
}

Step start_list(const OperationInput& input) {
  return with_credentials(input, [](const OperationInput& in, std::u16string_view credentials) {
    std::u16string path = u"/wp-json/wp/v2/posts?context=edit&status=" + status_filter(in.request.list_status) +
                          u"&per_page=20&page=" + page_text(in.request.page);
    // The search is added only when something other than white space was typed.
    if (!text::trim(in.request.search).empty())
      path += u"&search=" + secrets::encode_uri_component(text::trim(in.request.search));
    return detail::send(u"posts", get_request(in, credentials, path));
  });
}

Step read_list(const OperationInput&, std::u16string_view, const Reply& reply) {
  Step ended;
  const auto body = answer_of(reply, ended);
  if (!body) return ended;
  if (!body->root().is_array()) return detail::fail(say("publish.wordpressUnreadableAnswer"));
  PublishResult result;
  result.success = true;
  for (std::size_t i = 0; i < body->root().size(); ++i) result.posts.push_back(post_of(body->root().element(i)));
  // Counted by the site in pages of the size start_list asked for.
  result.total_pages = total_pages(reply);
  result.message = say("publish.wordpressPostsListed",
                       {{"count", json::number_to_string(static_cast<double>(result.posts.size()))}});
  return detail::finish(std::move(result));
}

// Opening a post and the check before an update use this same address, so both see the same
// members. context=edit brings the raw texts, and _embed the names of the tags.
std::u16string post_path(const PostId& id) {
  return u"/wp-json/wp/v2/posts/" + id_segment(id) + u"?context=edit&_embed=wp:term";
}

Step start_open(const OperationInput& input) {
  if (!input.request.post_id) return post_missing();
  return with_credentials(input, [](const OperationInput& in, std::u16string_view credentials) {
    return detail::send(u"post", get_request(in, credentials, post_path(*in.request.post_id)));
  });
}

// Milliseconds since the Unix epoch as the site writes its GMT times.
std::u16string utc_text(double milliseconds) {
  // Meant for times from the epoch on: the divisions round towards zero, so a negative value would
  // give a wrong time of day. read_open calls it only for a timestamp above 0.
  const std::int64_t seconds = static_cast<std::int64_t>(milliseconds / 1000);
  std::int64_t days = seconds / 86400;
  const std::int64_t rest = seconds % 86400;
  // Days to a civil date (the proleptic Gregorian calendar).
  days += 719468;
  // An era is 400 years, or 146097 days, after which the calendar repeats. Day 0 of the epoch is
  // 719468 here, which gives era 4 and day_of_era 135080.
  const std::int64_t era = days / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  // The quotients take out the leap days so that dividing by 365 gives whole years. Day 135080
  // gives (135080 - 92 + 3 - 0) / 365 = 369, and day_of_year is then 135080 - 134774 = 306.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Years are counted from March, which puts the leap day at the very end. Day 306 gives
  // month_index 1532 / 153 = 10 and day 306 - 306 + 1 = 1.
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
  // Index 0 is March and 9 is December; 10 and 11 are January and February, which belong to the
  // next calendar year, hence the 1 added below. The example ends at month 1 of 369 + 1600 + 1 =
  // 1970.
  const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  auto two = [](std::int64_t value) {
    return std::u16string(1, static_cast<char16_t>(u'0' + value / 10)) + static_cast<char16_t>(u'0' + value % 10);
  };
  std::u16string out = json::number_to_string(static_cast<double>(year));
  out += u'-' + two(month) + u'-' + two(day) + u'T' + two(rest / 3600) + u':' + two(rest / 60 % 60) + u':' +
         two(rest % 60);
  return out;
}

Step read_open(const OperationInput& input, std::u16string_view, const Reply& reply) {
  // Tested before answer_of, which would report a 404 as a failed request.
  if (reply.answered && reply.status == 404) return post_deleted();
  Step ended;
  const auto body = answer_of(reply, ended);
  if (!body) return ended;
  RemotePost post = post_of(body->root());
  if (post.status == u"trash") return post_deleted();
  PublishResult result;
  result.success = true;
  result.post_id = post.id;
  if (!post.link.empty()) result.post_url = post.link;
  result.message = say("publish.wordpressPostOpened", {{"title", post.title}});
  // date_gmt is "YYYY-MM-DDTHH:MM:SS", which compares as text in time order.
  result.missed_schedule = post.status == u"future" && input.timestamp > 0 && !post.date_gmt.empty() &&
                           post.date_gmt < utc_text(input.timestamp);
  // Moved last, because the lines above still read the post's members.
  result.post = std::move(post);
  return detail::finish(std::move(result));
}

// The update after its uploads: only the members that changed since the post was read.
Step next_update(const OperationInput& input, std::span<const wordpress::UploadedImage> uploads) {
  const auto credentials = credentials_of(input);
  if (!credentials) return encoding_failure();
  // Without an opened post an empty one stands in, so whatever the request fills in differs from
  // it and is sent.
  const RemotePost opened = input.request.opened.value_or(RemotePost{});
  const bool body_changed =
      input.request.content !=
      (opened.markdown.empty() ? wordpress::wordpress_to_markdown(opened.content) : opened.markdown);
  // When the text has not changed, its images are not uploaded, because the content will not be
  // sent; a new featured image still is.
  if (const auto image = next_upload(input, uploads, body_changed)) return upload_image(input, *credentials, *image);
  bool seo_call = false;
  std::u16string body = post_body(input, uploads, &opened, seo_call);
  const PostId& id = *input.request.post_id;
  // Nothing differs in the post itself, so no request is made for it. The plugin's fields may
  // still have changed, and then their call follows directly.
  if (body == u"{}") {
    const auto id_json =
        json::Document::parse(std::holds_alternative<double>(id) ? json::number_to_string(std::get<double>(id)) : [&] {
          std::u16string quoted;
          json::append_string(quoted, std::get<std::u16string>(id));
          return quoted;
        }());
    const json::Value id_value = id_json ? id_json->root() : json::Value();
    // No answer from the site stands behind this path, so the address comes from the opened post
    // and the last change from the request.
    if (seo_call) return rank_math_request(input, id_value, opened.link, input.request.modified);
    PublishResult result = written_result(input, id_value, opened.link, input.request.modified, true);
    // Replaces the message written_result has set, since nothing was written.
    result.message = say("publish.wordpressUpToDate");
    return detail::finish(std::move(result));
  }
  return detail::send(u"update",
                      json_request(input, *credentials, u"/wp-json/wp/v2/posts/" + id_segment(id), std::move(body)));
}

// Before writing, the post as the site has it now: changed since it was read, it is not
// written over unless the user said so.
Step start_update(const OperationInput& input) {
  if (!input.request.post_id) return post_missing();
  // Overwriting skips the reading of the post and so the comparison in read_update; the first
  // request is then an upload or the update itself.
  if (input.request.overwrite) return next_update(input, input.uploads);
  return with_credentials(input, [](const OperationInput& in, std::u16string_view credentials) {
    return detail::send(u"check", get_request(in, credentials, post_path(*in.request.post_id)));
  });
}

Step read_update(const OperationInput& input, std::u16string_view stage, const Reply& reply) {
  // next_update and the stages after it dereference the id without a test of their own, so it is
  // tested here and in start_update.
  if (!input.request.post_id) return post_missing();
  if (stage.starts_with(kMediaStage)) return read_upload(input, stage.substr(kMediaStage.size()), reply, next_update);
  if (stage.starts_with(kRankMathStage)) return read_rank_math(input, stage.substr(kRankMathStage.size()), reply, true);
  // Uploads and the SEO call have returned by now, so a 404 here speaks of the post and not of
  // some other address.
  if (reply.answered && reply.status == 404) return post_deleted();
  // A conflict the site itself reports. This result carries no post, while the one found by the
  // check below brings along the site's version.
  if (reply.answered && reply.status == 409) {
    PublishResult result;
    result.conflict = true;
    result.message = say("publish.wordpressConflict");
    return detail::finish(std::move(result));
  }
  Step ended;
  const auto body = answer_of(reply, ended);
  if (!body) return ended;
  RemotePost post = post_of(body->root());
  if (post.status == u"trash") return post_deleted();
  if (stage == u"check") {
    // The two times are compared as texts for equality, not for which is later: any difference
    // from the value the user's copy was read with counts as a change by someone else.
    if (post.modified_gmt != input.request.modified) {
      PublishResult result;
      result.conflict = true;
      result.message = say("publish.wordpressConflict");
      result.post = std::move(post);
      return detail::finish(std::move(result));
    }
    // The post is unchanged on the site, so the writing starts here, with uploads first if there
    // are any.
    return next_update(input, input.uploads);
  }
  const json::Value id = body->root().member(u"id");
  bool seo_call = false;
  const RemotePost opened = input.request.opened.value_or(RemotePost{});
  (void)post_body(input, input.uploads, &opened, seo_call);
  // The address and last change come from the site's answer to the update, so the next update can
  // be checked against this state.
  if (seo_call) return rank_math_request(input, id, post.link, post.modified_gmt);
  return detail::finish(written_result(input, id, post.link, post.modified_gmt, true));
}

// The site's index: the SEO plugin from its namespaces, and its time zone.
Step start_site(const OperationInput& input) {
  return with_credentials(input, [](const OperationInput& in, std::u16string_view credentials) {
    return detail::send(u"site", get_request(in, credentials, u"/wp-json"));
  });
}

Step read_site(const OperationInput&, std::u16string_view, const Reply& reply) {
  Step ended;
  const auto body = answer_of(reply, ended);
  if (!body) return ended;
  const json::Value root = body->root();
  PublishResult result;
  result.success = true;
  const json::Value namespaces = root.member(u"namespaces");
  // With both plugins present Yoast wins in either order: its line overwrites an earlier find,
  // while the other fills in only when nothing has been found.
  for (std::size_t i = 0; namespaces.is_array() && i < namespaces.size(); ++i) {
    const json::Value name = namespaces.element(i);
    if (!name.is_string()) continue;
    if (name.string() == u"yoast/v1") result.seo_plugin = u"yoast";
    if (name.string() == u"rankmath/v1" && result.seo_plugin.empty()) result.seo_plugin = u"rankmath";
  }
  // Both forms of the time zone are passed on, because a site set to a fixed offset has no zone
  // name.
  result.time_zone = text_of(root.member(u"timezone_string"));
  const json::Value offset = root.member(u"gmt_offset");
  if (offset.is_number()) result.gmt_offset = offset.number();
  result.message =
      result.seo_plugin.empty()
          ? say("publish.wordpressSiteReadNoSeo")
          : say("publish.wordpressSiteRead", {{"plugin", result.seo_plugin == u"yoast" ? u"Yoast SEO" : u"Rank Math"}});
  return detail::finish(std::move(result));
}

constexpr std::u16string_view kCategoriesStage = u"categories:";

// Every page of the categories, one after the other; the stage carries the page asked
// for and the categories read before it.
Step categories_page(const OperationInput& input, double page, const std::vector<Term>& read) {
  const auto credentials = credentials_of(input);
  if (!credentials) return encoding_failure();
  std::u16string stage(kCategoriesStage);
  // For page 2 after one category the stage is "categories:2", a line break and [[5,"News"]].
  // Everything read so far travels in the stage, so no state is kept between the requests.
  stage += page_text(page) + u"\n[";
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (i) stage += u',';
    stage += u'[' + json::number_to_string(read[i].id) + u',';
    json::append_string(stage, read[i].name);
    stage += u']';
  }
  stage += u']';
  return detail::send(
      stage, get_request(input, *credentials, u"/wp-json/wp/v2/categories?per_page=100&page=" + page_text(page)));
}

Step start_categories(const OperationInput& input) { return categories_page(input, 1, {}); }

Step read_categories(const OperationInput& input, std::u16string_view stage, const Reply& reply) {
  Step ended;
  const auto body = answer_of(reply, ended);
  if (!body) return ended;
  if (!body->root().is_array()) return detail::fail(say("publish.wordpressUnreadableAnswer"));
  // Only categories_page makes this stage, so the prefix, the digits and the line break are taken
  // as given.
  const std::u16string_view carried = stage.substr(kCategoriesStage.size());
  const std::size_t feed = carried.find(u'\n');
  // Reads back the digits page_text wrote, so the characters need no test here.
  double page = 0;
  for (const char16_t c : carried.substr(0, feed)) page = page * 10 + (c - u'0');
  std::vector<Term> terms;
  if (const auto read = json::Document::parse(carried.substr(feed + 1))) {
    for (std::size_t i = 0; read->root().is_array() && i < read->root().size(); ++i) {
      const json::Value term = read->root().element(i);
      terms.push_back({term.element(0).number(), text_of(term.element(1))});
    }
  }
  // The new page goes after the carried categories, which keeps the site's order over all pages. A
  // failure on any page has already ended the operation above, without a partial list.
  for (std::size_t i = 0; i < body->root().size(); ++i) {
    const json::Value term = body->root().element(i);
    if (term.member(u"id").is_number()) terms.push_back({term.member(u"id").number(), text_of(term.member(u"name"))});
  }
  // With 250 categories the site reports 3 pages: pages 1 and 2 lead to another request, and page
  // 3 ends the list. An empty page ends it too, whatever number of pages the header gives.
  if (page < total_pages(reply) && body->root().size() > 0) return categories_page(input, page + 1, terms);
  PublishResult result;
  result.success = true;
  result.message =
      say("publish.wordpressCategoriesListed", {{"count", json::number_to_string(static_cast<double>(terms.size()))}});
  // Moved after the message, which still needs the number of terms.
  result.terms = std::move(terms);
  return detail::finish(std::move(result));
}

// A tag typed for the post, made on the site; one it already has gives its id.
Step start_tag(const OperationInput& input) {
  if (text::trim(input.request.tag_name).empty()) return detail::fail(say("publish.wordpressNoTagName"));
  return with_credentials(input, [](const OperationInput& in, std::u16string_view credentials) {
    std::u16string body = u"{";
    append_key(body, u"name", true);
    json::append_string(body, text::trim(in.request.tag_name));
    return detail::send(u"tag", json_request(in, credentials, u"/wp-json/wp/v2/tags", body + u"}"));
  });
}

Step read_tag(const OperationInput& input, std::u16string_view, const Reply& reply) {
  const std::u16string name(text::trim(input.request.tag_name));
  // Parsed before the status is looked at, because the answer for a tag that already exists is a
  // 400 whose body holds the id wanted here.
  const auto body = detail::parse_body(reply);
  const json::Value root = body ? body->root() : json::Value();
  PublishResult result;
  // Set before the outcome is known; the failure paths return a step of their own and leave this
  // result unused.
  result.success = true;
  if (reply.answered && reply.status == 400 && root.member(u"code").is_string() &&
      root.member(u"code").string() == u"term_exists" && root.member(u"data").member(u"term_id").is_number()) {
    // This answer brings the id but no name is read from it, so the name is the one typed.
    result.terms.push_back({root.member(u"data").member(u"term_id").number(), name});
    result.message = say("publish.wordpressTagExists", {{"name", name}});
    return detail::finish(std::move(result));
  }
  Step ended;
  if (!answer_of(reply, ended)) return ended;
  if (!root.member(u"id").is_number()) return detail::fail(say("publish.wordpressUnreadableAnswer"));
  // The site may store the name in another form than the one typed, so its own is preferred and
  // the typed one used only when the answer has none.
  result.terms.push_back(
      {root.member(u"id").number(), root.member(u"name").is_string() ? text_of(root.member(u"name")) : name});
  result.message = say("publish.wordpressTagCreated", {{"name", result.terms.back().name}});
  return detail::finish(std::move(result));
}

// Each row joins an operation's name to the function that makes its first step and the one that
// reads every reply after it. A reader that needs several requests tells them apart by the stage.
constexpr Operation kOperations[] = {
    {u"publishToWordPress", start_publish, read_post},
    {u"testWordPressConnection", start_test, read_account},
    {u"readWordPressSite", start_site, read_site},
    {u"listWordPressPosts", start_list, read_list},
    {u"openWordPressPost", start_open, read_open},
    {u"updateWordPressPost", start_update, read_update},
    {u"listWordPressCategories", start_categories, read_categories},
    {u"createWordPressTag", start_tag, read_tag},
};

}  // namespace

const Target kWordPressTarget{u"wordpress", false, secrets, kOperations};

// Trailing slashes go because the paths added later begin with one. A text without a scheme gets
// https, while one written with http keeps it.
std::u16string wordpress_base_address(std::u16string_view site_url) {
  std::u16string base = detail::without_trailing_slashes(text::trim(site_url));
  if (!base.starts_with(u"http://") && !base.starts_with(u"https://")) base.insert(0, u"https://");
  return base;
}

// The username is trimmed only at its ends, because spaces inside it may belong to it, while the
// password loses all of them: " site editor " with "ab cd" is encoded as "site editor:abcd".
std::optional<std::u16string> basic_credentials(std::u16string_view username,
                                                std::u16string_view application_password) {
  std::u16string credential(text::trim(username));
  credential += u':';
  credential += without_white_space(application_password);
  for (const char16_t c : credential) {
    // The encoder takes one byte per character. A letter such as é, 0xE9, still fits, while the
    // euro sign, 0x20AC, does not and leaves the caller without credentials.
    if (c > 0xFF) return std::nullopt;
  }
  return base64(credential);
}

}  // namespace quillora::publish
