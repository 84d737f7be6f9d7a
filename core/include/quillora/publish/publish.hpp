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

struct PublishRequest {
  std::u16string title, content, meta_description, focus_keyword;
  std::u16string status = u"draft";  // "draft" or "publish"
  std::optional<std::vector<std::u16string>> tags;
};

// A number or a string, as the answer gave it.
using PostId = std::variant<double, std::u16string>;

struct PublishResult {
  std::u16string platform;  // "" for a target whose results leave it to the caller (WordPress)
  bool success = false;
  std::optional<PostId> post_id;
  std::optional<std::u16string> post_url;
  // The program's sentence by its code; what came from outside (a server's text, an
  // address, a name) is a parameter, and only the parameters are redacted.
  messages::Message message;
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
  bool missing_image = false;  // the body_image the request named is not in the project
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
