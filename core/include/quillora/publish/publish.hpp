#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "quillora/messages/catalogue.hpp"
#include "quillora/wordpress/blocks.hpp"

// The publishing decisions: every request to send, every reading of an answer, as pure
// functions. The page performs the requests and feeds the replies back. A target
// (WordPress, Haravan, a webhook) is one descriptor in the table of targets(); its own
// file holds its operations' steps. Nothing here throws except std::bad_alloc.
namespace quillora::publish {

struct Header {
  std::u16string name, value;
  bool operator==(const Header&) const = default;
};

// A connection as the settings store keeps its section: the string fields as the user
// typed them, and the objects of strings (a webhook's custom headers) in their order.
struct Connection {
  std::vector<std::pair<std::u16string, std::u16string>> strings;
  std::vector<std::pair<std::u16string, std::vector<Header>>> objects;

  // "" or nothing when the section has no such member.
  std::u16string_view string(std::u16string_view name) const;
  std::span<const Header> object(std::u16string_view name) const;
};

// A number or a string, as the answer gave it.
using PostId = std::variant<double, std::u16string>;

// A category or a tag of a site.
struct Term {
  double id = 0;
  std::u16string name;
  bool operator==(const Term&) const = default;
};

// The SEO plugin's fields of a post: its SEO title, meta description and focus keyword.
struct SeoFields {
  std::u16string title, description, focus_keyword;
  bool operator==(const SeoFields&) const = default;
};

// A post as the site gives it to its editors (context=edit): the raw texts, its block
// markup as `content`.
struct RemotePost {
  std::optional<PostId> id;
  std::u16string title, content, excerpt, status, slug, link, date_gmt, modified_gmt;
  std::vector<double> categories, tags;
  std::vector<Term> tag_terms;  // the tags' names, when the answer embeds them
  std::u16string markdown;      // `content` read as the article's Markdown
  double featured_media = 0;
  std::optional<SeoFields> seo;  // when the post carries the SEO plugin's fields
};

struct PublishRequest {
  std::u16string title, content, meta_description, focus_keyword;
  std::u16string status = u"draft";  // "draft", "publish", or for WordPress "future" with date_gmt
  std::optional<std::vector<std::u16string>> tags;
  // WordPress: the address slug, the terms by id, the schedule ("2027-01-02T03:04:05"),
  // the featured image (a local image of the project) and the site's SEO plugin
  // ("yoast", "rankmath" or "" for none), each sent only when set.
  std::u16string slug, date_gmt, featured_image, seo_plugin;
  std::optional<std::vector<double>> categories, tag_ids;
  // Updating a linked post or article: its id, the time the site gave as its last change
  // when it was read (WordPress modified_gmt, Haravan updated_at), the post as it was
  // read, and whether to write over a later change on the site.
  std::optional<PostId> post_id;
  std::u16string modified;
  std::optional<RemotePost> opened;
  bool overwrite = false;
  // Listing posts (a status filter, a search and a page from 1) and creating a tag.
  std::u16string list_status, search, tag_name;
  double page = 1;
};

struct PublishResult {
  std::u16string platform;  // "" for a target whose results leave it to the caller (WordPress)
  bool success = false;
  std::optional<PostId> post_id;
  std::optional<std::u16string> post_url;
  // The program's sentence by its code; what came from outside (a server's text, an
  // address, a name) is a parameter, and only the parameters are redacted.
  messages::Message message;
  // What the reading operations give: a page of posts and the number of pages, one
  // post, the site's terms, the site's SEO plugin and time zone.
  std::vector<RemotePost> posts;
  std::optional<double> total_pages;
  std::optional<RemotePost> post;
  std::vector<Term> terms;
  std::u16string seo_plugin, time_zone;
  std::optional<double> gmt_offset;
  // An update: the site changed the post since it was read (nothing was written, `post`
  // is the site's version), or the post is gone (deleted or in the trash); after an
  // update (or a new shop article) the post's new last-change time; the fields the site
  // could not keep.
  bool conflict = false, deleted = false;
  // An opened post still scheduled for a time already past when it was read: the site
  // failed to publish it on time.
  bool missed_schedule = false;
  std::u16string modified;
  std::vector<std::u16string> not_written;
};

struct HttpRequest {
  std::u16string method, url;
  std::vector<Header> headers;         // in sending order
  std::optional<std::u16string> body;  // JSON text
  // Instead of a text body: the bytes of this local image of the project, which the page reads.
  std::optional<std::u16string> body_image;
};

// What a request came back with: an answer, or the network layer's failure text
// (a refused redirect and a request the page's policy blocked are failures too).
struct Reply {
  bool answered = false;
  int status = 0;
  std::u16string status_text;
  std::u16string body;  // "" when it could not be read
  std::u16string failure;
  bool missing_image = false;   // the body_image the request named is not in the project
  std::vector<Header> headers;  // the answer's headers the page passes on (X-WP-TotalPages)
  // A header's value by its name in any letter case; "" when the answer has none.
  std::u16string_view header(std::u16string_view name) const;
  bool ok() const { return answered && status >= 200 && status <= 299; }
};

struct Target;
struct Operation;

struct OperationInput {
  const Target* target = nullptr;
  const Operation* operation = nullptr;
  Connection connection;
  PublishRequest request;
  // The HTTPS rule's verdict on the raw address, from the page's URL parser.
  bool address_refused = false;
  double timestamp = 0;  // milliseconds since the Unix epoch at sending
  // The local images the site's media library already holds: remembered by the page
  // from earlier publishes and from the steps of this one (Step::uploaded).
  std::vector<wordpress::UploadedImage> uploads;
};

struct Step {
  enum class Kind { kSend, kDone, kThrow };
  Kind kind = Kind::kDone;
  std::u16string stage;     // kSend: what the request was, handed back with its reply
  HttpRequest request;      // kSend
  PublishResult result;     // kDone: already redacted
  messages::Message error;  // kThrow: the operation throws this message
  // A local image the last reply uploaded, for the page to remember for this site and to
  // add to the input's uploads.
  std::optional<wordpress::UploadedImage> uploaded;
  std::u16string uploaded_site;
};

// One operation of a target, as steps: start sends the first request or finishes; resume
// reads the reply to the request of `stage` and sends the next or finishes. The loop
// (start_operation, continue_operation) applies the HTTPS rule, names the platform and
// redacts; the steps only decide.
struct Operation {
  std::u16string_view name;  // as the page calls it: "publishToWordPress"
  Step (*start)(const OperationInput& input);
  Step (*resume)(const OperationInput& input, std::u16string_view stage, const Reply& reply);
};

struct Target {
  std::u16string_view platform;  // "wordpress", "haravan", "webhook"
  // Whether the results carry the platform; WordPress's leave it to the caller.
  bool names_platform = true;
  // Every form of the connection's secrets that a message or a post address may show.
  std::vector<std::u16string> (*secrets)(const Connection& connection);
  std::span<const Operation> operations;
};

// Every target, in the order the page offers them.
std::span<const Target* const> targets();
// The target and operation of an operation's name; nullopt for an unknown name.
std::optional<std::pair<const Target*, const Operation*>> find_operation(std::u16string_view name);

Step start_operation(const OperationInput& input);
Step continue_operation(const OperationInput& input, std::u16string_view stage, const Reply& reply);

// The result with the secrets hidden in its message's parameters, never in the program's
// own sentence, and without a post address that holds one. Blank secrets are skipped.
PublishResult redact_result(const PublishResult& result, const std::vector<std::u16string>& secrets);

}  // namespace quillora::publish
