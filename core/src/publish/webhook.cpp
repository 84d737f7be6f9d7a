// A generic webhook (a landing-page hook, a CRM, any HTTP endpoint): the whole article
// as one JSON document, and a ping as the connection test.
#include "quillora/publish/webhook.hpp"

#include "common.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/utf.hpp"
#include "targets.hpp"

namespace quillora::publish {

using detail::append_key;
using detail::say;

namespace {

// The sizes are compared first, which keeps b[i] in range. Folding ASCII letters suffices for
// header names.
bool same_name(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Replaces the first header of that name where it stands, taking over the new spelling as well, or
// appends one. A list filled only through this function holds no name twice, whatever the case.
void set_header(std::vector<Header>& headers, std::u16string_view name, std::u16string_view value) {
  for (auto& header : headers) {
    if (same_name(header.name, name)) {
      header = {std::u16string(name), std::u16string(value)};
      return;
    }
  }
  headers.push_back({std::u16string(name), std::u16string(value)});
}

std::u16string address_of(const Connection& connection) {
  return std::u16string(text::trim(connection.string(u"webhookUrl")));
}

// Six units or more with a letter and a digit, or sixteen or more: shorter parts and
// plain words ("services", "v1") would blank ordinary words throughout a message.
bool looks_like_key(std::u16string_view part) {
  // Everything from 0x80 up counts as a letter, so a decoded part in another script can pass as
  // well.
  bool letter = false, digit = false;
  for (const char16_t c : part) {
    digit = digit || (c >= u'0' && c <= u'9');
    letter = letter || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80;
  }
  // "ab12cd" has six units with both kinds and passes. "services" has no digit and fewer than
  // sixteen units, so it does not.
  return part.size() >= 16 || (part.size() >= 6 && letter && digit);
}

// An escape that is cut short or not hexadecimal stays as written, and so does "+": "a%20b%zz"
// gives "a b%zz".
std::u16string percent_decoded(std::u16string_view part) {
  auto hex = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  std::u16string out;
  for (std::size_t i = 0; i < part.size();) {
    std::string bytes;  // a run of escapes is one UTF-8 sequence
    // The whole run is gathered before conversion, because a character may take several escapes:
    // "%C3%A9" is one letter, and its bytes mean nothing apart. The bound keeps both digits inside
    // the text.
    while (i + 2 < part.size() && part[i] == u'%' && hex(part[i + 1]) >= 0 && hex(part[i + 2]) >= 0) {
      bytes += static_cast<char>(hex(part[i + 1]) * 16 + hex(part[i + 2]));
      i += 3;
    }
    if (!bytes.empty()) {
      out += text::u16(bytes);
    } else {
      out += part[i++];
    }
  }
  return out;
}

// The parts of the address where receivers carry their keys: the user and password, the
// path's segments, the query's values and the fragment; as written and decoded.
void add_address_parts(std::u16string_view address, std::vector<std::u16string>& out) {
  auto add = [&](std::u16string_view part) {
    // Each form is judged on its own, since decoding can shorten a part or change its characters.
    for (std::u16string form : {std::u16string(part), percent_decoded(part)}) {
      if (looks_like_key(form)) out.push_back(std::move(form));
    }
  };
  // Text without the separator is passed on as one part. Neighbouring separators give empty parts,
  // which looks_like_key turns down.
  auto split = [](std::u16string_view text, char16_t separator, auto each) {
    for (std::size_t from = 0;;) {
      const std::size_t at = text.find(separator, from);
      each(text.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
      if (at == std::u16string_view::npos) return;
      from = at + 1;
    }
  };
  const std::size_t scheme = address.find(u"://");
  std::u16string_view rest = scheme == std::u16string_view::npos ? address : address.substr(scheme + 3);
  const std::size_t authority_end = std::min(rest.find_first_of(u"/?#"), rest.size());
  const std::u16string_view authority = rest.substr(0, authority_end);
  // The last "@" ends the user and password, so an "@" within the password does not cut it short.
  // The host after it is not added on its own.
  if (const std::size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) {
    split(authority.substr(0, at), u':', add);
  }
  rest.remove_prefix(authority_end);
  // The fragment comes off before the "?" is looked for, because a "?" after "#" belongs to the
  // fragment. From "/hook/ab12cd34?key=zz99yy88" the parts added are "ab12cd34" and "zz99yy88";
  // "hook" is too short and has no digit.
  const std::size_t hash = std::min(rest.find(u'#'), rest.size());
  if (hash < rest.size()) add(rest.substr(hash + 1));
  rest = rest.substr(0, hash);
  const std::size_t question = std::min(rest.find(u'?'), rest.size());
  split(rest.substr(0, question), u'/', add);
  if (question < rest.size()) {
    split(rest.substr(question + 1), u'&', [&](std::u16string_view pair) {
      const std::size_t equals = pair.find(u'=');
      // Cut at the first "=", so a value that itself contains "=" stays whole.
      if (equals != std::u16string_view::npos) add(pair.substr(equals + 1));
    });
  }
}

// The address itself is a secret, and so are the keys receivers carry in it.
std::vector<std::u16string> secrets(const Connection& connection) {
  // The address and the token are listed as stored and trimmed, since the trimmed forms are the
  // ones sent and redact does not trim.
  const std::u16string_view token = connection.string(u"secretToken");
  std::vector<std::u16string> out = {std::u16string(connection.string(u"webhookUrl")), address_of(connection),
                                     std::u16string(token), std::u16string(text::trim(token))};
  add_address_parts(address_of(connection), out);
  // Custom header values are added whole, without the looks_like_key test: any of them may be a
  // credential, even a short one.
  for (const auto& header : connection.object(u"customHeaders")) out.push_back(header.value);
  return out;
}

Step start_publish(const OperationInput& input) {
  const std::u16string address = address_of(input.connection);
  // This also catches an empty address, which has no such prefix.
  if (!detail::is_http_address(address)) return detail::fail(say("publish.webhookNeedAddress"));
  const PublishRequest& request = input.request;
  const std::u16string& title = !request.title.empty()           ? request.title
                                : !request.focus_keyword.empty() ? request.focus_keyword
                                                                 : u"Bài viết chưa có tiêu đề";
  std::vector<std::u16string> tags;
  // A list that is present is used even when empty, and then no tags are sent. The focus keyword
  // stands in only when the list is missing, unlike in the Haravan target.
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
  // The time comes from the input, not from a clock, so the same input gives the same body.
  body += json::number_to_string(input.timestamp);
  append_key(body, u"article");
  body += u'{';
  append_key(body, u"title", true);
  json::append_string(body, title);
  append_key(body, u"contentMarkdown");
  // The Markdown goes out as written, including lines with local images, which only the HTML below
  // leaves out.
  json::append_string(body, request.content);
  append_key(body, u"contentHtml");
  json::append_string(body, detail::html_body(request.content));
  append_key(body, u"metaDescription");
  json::append_string(body, request.meta_description);
  append_key(body, u"focusKeyword");
  json::append_string(body, request.focus_keyword);
  append_key(body, u"tags");
  detail::append_string_list(body, tags);
  append_key(body, u"status");
  json::append_string(body, request.status);
  body += u"}}";
  return detail::send(u"webhook", {u"POST", address, webhook_headers(input.connection), body, std::nullopt});
}

Step read_publish(const OperationInput& input, std::u16string_view, const Reply& reply) {
  if (!reply.answered) return detail::fail_with("publish.webhookConnection", reply.failure);
  const std::u16string status = detail::number_text(reply.status);
  if (!reply.ok()) {
    // An empty body gets its own message, so that the text does not end in an empty quotation.
    if (reply.body.empty()) {
      return detail::fail(
          say("publish.webhookAnswerErrorEmpty", {{"status", status}, {"statusText", reply.status_text}}));
    }
    // Hidden before the cut, so that the cut leaves no part of a secret.
    const std::u16string quoted = detail::redact(reply.body, secrets(input.connection)).substr(0, 100);
    return detail::fail(
        say("publish.webhookAnswerError", {{"status", status}, {"statusText", reply.status_text}, {"body", quoted}}));
  }
  // The receiver may answer with anything: a 2xx status is the success, and the body is searched
  // only for a link to the page.
  const auto body = detail::parse_body(reply);
  PublishResult result;
  result.success = true;
  result.message = say("publish.webhookSent", {{"status", status}});
  // The order is the preference, and the first truthy value wins: {"url":null,"link":"x"} gives
  // "x".
  for (const std::u16string_view key : {u"url", u"link", u"pageUrl"}) {
    const json::Value value = body ? body->root().member(key) : json::Value();
    if (value.truthy()) {
      result.post_url = detail::js_text(value);
      return detail::finish(std::move(result));
    }
  }
  // The webhook's own address, which is a secret: the redaction drops it.
  result.post_url = address_of(input.connection);
  return detail::finish(std::move(result));
}

// The ping uses the same address and headers as a publish, so a receiver that checks the token is
// tested under the same conditions.
Step start_test(const OperationInput& input) {
  const std::u16string address = address_of(input.connection);
  if (!detail::is_http_address(address)) return detail::fail(say("publish.webhookNeedAddressForTest"));
  std::u16string body = u"{\"source\":\"Quillora\",\"event\":\"ping\",\"timestamp\":";
  body += json::number_to_string(input.timestamp);
  // append_key puts the comma after the timestamp, since the key is not marked as first.
  append_key(body, u"message");
  json::append_string(body, u"Kiểm tra kết nối Webhook từ Quillora");
  body += u'}';
  return detail::send(u"webhook", {u"POST", address, webhook_headers(input.connection), body, std::nullopt});
}

// Unlike a failed publish, a failed test does not quote the answer's body, so it needs no input to
// redact with.
Step read_test(const OperationInput&, std::u16string_view, const Reply& reply) {
  if (!reply.answered) return detail::fail_with("publish.webhookUnreachable", reply.failure);
  const std::u16string status = detail::number_text(reply.status);
  if (!reply.ok()) {
    return detail::fail(say("publish.webhookTestAnswer", {{"status", status}, {"statusText", reply.status_text}}));
  }
  return detail::succeed(say("publish.webhookConnected", {{"status", status}}));
}

constexpr Operation kOperations[] = {
    {u"publishToWebhook", start_publish, read_publish},
    {u"testWebhookConnection", start_test, read_test},
};

}  // namespace

// The extern declaration in targets.hpp lets operation.cpp refer to this const, which would
// otherwise be private to this file.
const Target kWebhookTarget{u"webhook", true, secrets, kOperations};

// The order sets the precedence: custom headers may replace the default Content-Type, and the
// token's headers replace custom ones of the same name. With the token "t", a custom
// "authorization" entry becomes "Authorization: Bearer t".
std::vector<Header> webhook_headers(const Connection& connection) {
  std::vector<Header> headers = {{u"Content-Type", u"application/json"}};
  for (const auto& header : connection.object(u"customHeaders")) set_header(headers, header.name, header.value);
  const std::u16string_view token = text::trim(connection.string(u"secretToken"));
  // With a blank token a custom Authorization header stays as the user set it.
  if (!token.empty()) {
    set_header(headers, u"Authorization", u"Bearer " + std::u16string(token));
    set_header(headers, u"X-Webhook-Token", token);
  }
  return headers;
}

}  // namespace quillora::publish
