/*
 * Supplies what the publishing targets share: lookups in a stored connection and a reply, makers
 * of steps, JSON reading and writing, the HTML form of an article and the hiding of secrets. A
 * target either returns send, whose stage name tells its reading function which answer has come
 * back, or ends through finish, succeed or fail. The JSON writers append to one string that the
 * caller owns, so the caller supplies the braces and the order of members. Nothing here keeps
 * state between calls.
 */
#include "common.hpp"

#include <set>

#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/secrets/redact.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::publish {

// The first entry with that name wins. A missing name gives an empty view, the same as a stored
// empty value, so callers test for emptiness rather than presence. The view is borrowed, not a
// copy.
std::u16string_view Connection::string(std::u16string_view name) const {
  for (const auto& [key, value] : strings) {
    if (key == name) return value;
  }
  return {};
}

std::span<const Header> Connection::object(std::u16string_view name) const {
  for (const auto& [key, entries] : objects) {
    if (key == name) return entries;
  }
  return {};
}

std::u16string_view Reply::header(std::u16string_view name) const {
  // Header names are case-insensitive in HTTP. Folding ASCII letters is enough for them and does
  // not depend on the locale.
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (const Header& entry : headers) {
    if (entry.name.size() != name.size()) continue;
    bool same = true;
    // The sizes are equal by now, so one index fits both names, and `same` in the condition stops
    // the loop at the first difference.
    for (std::size_t i = 0; same && i < name.size(); ++i) same = lower(entry.name[i]) == lower(name[i]);
    if (same) return entry.value;
  }
  return {};
}

namespace detail {

messages::Message say(std::string_view code,
                      std::initializer_list<std::pair<std::string_view, std::u16string_view>> params) {
  messages::Message message{std::string(code), {}};
  for (const auto& [name, value] : params) message.params.push_back({std::string(name), text::u8(value)});
  return message;
}

Step send(std::u16string_view stage, HttpRequest request) {
  Step step;
  step.kind = Step::Kind::kSend;
  step.stage = stage;
  step.request = std::move(request);
  return step;
}

Step finish(PublishResult result) {
  Step step;
  step.result = std::move(result);
  return step;
}

Step succeed(messages::Message message) {
  PublishResult result;
  result.success = true;
  result.message = std::move(message);
  return finish(std::move(result));
}

// success is left at its default, so a failure relies on PublishResult starting out as not
// successful.
Step fail(messages::Message message) {
  PublishResult result;
  result.message = std::move(message);
  return finish(std::move(result));
}

Step fail_with(std::string_view code, std::u16string_view detail) { return fail(say(code, {{"detail", detail}})); }

std::optional<json::Document> parse_body(const Reply& reply) { return json::Document::parse(reply.body); }

// A missing value has to be caught before kind() is switched on. Strings come out bare here, while
// compact_json quotes them. The two functions call each other, but only lists and objects go that
// way and only plain literals come back, so this does not loop.
std::u16string js_text(json::Value value) {
  if (!value.exists()) return u"undefined";
  switch (value.kind()) {
    case json::Kind::kNull: return u"null";
    case json::Kind::kFalse: return u"false";
    case json::Kind::kTrue: return u"true";
    case json::Kind::kNumber: return json::number_to_string(value.number());
    case json::Kind::kString: return std::u16string(value.string());
    default: return compact_json(value);
  }
}

// With an explicit stack, so that deeply nested answers cost no call depth.
std::u16string compact_json(json::Value root) {
  // One open list or object: `next` is the index to write next, and `seen` holds the keys an
  // object has already written.
  struct Frame {
    json::Value value;
    std::size_t next = 0;
    std::set<std::u16string_view> seen;
  };
  std::u16string out;
  auto scalar = [&](json::Value value) {
    if (value.kind() == json::Kind::kNumber) {
      const double number = value.number();
      // NaN and the infinities give NaN when subtracted from themselves, so the comparison fails
      // for them and null is written, as JSON has no form for them.
      out += number - number == 0 ? json::number_to_string(number) : u"null";
    } else if (value.kind() == json::Kind::kString) {
      json::append_string(out, value.string());
    } else {
      out += js_text(value);
    }
  };
  std::vector<Frame> stack;
  // Writes a scalar whole, but only opens a list or object. The loop below writes its contents and
  // its closing bracket once the frame is on top again.
  auto enter = [&](json::Value value) {
    if (value.is_array() || value.is_object()) {
      out += value.is_array() ? u'[' : u'{';
      stack.push_back({value, 0, {}});
    } else {
      scalar(value);
    }
  };
  enter(root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const json::Value value = frame.value;
    if (value.is_array()) {
      if (frame.next == value.size()) {
        out += u']';
        stack.pop_back();
        continue;
      }
      // The index moves on before enter, because enter may push a frame and move this one in
      // memory.
      if (frame.next++ > 0) out += u',';
      enter(value.element(frame.next - 1));
      continue;
    }
    while (frame.next < value.size() && !frame.seen.insert(value.key_at(frame.next)).second) ++frame.next;
    // Repeated keys have been skipped by now, so an object ending in repeats closes without a
    // stray comma. For {"a":1,"b":2,"a":3}, "a" is written once in first place with the value
    // member finds, then "b", and the third entry is passed over.
    if (frame.next == value.size()) {
      out += u'}';
      stack.pop_back();
      continue;
    }
    const std::u16string_view key = value.key_at(frame.next++);
    // The current key is already in `seen`, so a size of 1 means the first member.
    if (frame.seen.size() > 1) out += u',';
    json::append_string(out, key);
    out += u':';
    enter(value.member(key));  // may grow the stack: `frame` is not used after this
  }
  return out;
}

// The kind is kept, so that an update can send the id back as a number or as a string, just as it
// came.
std::optional<PostId> post_id_of(json::Value value) {
  if (value.is_number()) return PostId(value.number());
  if (value.is_string()) return PostId(std::u16string(value.string()));
  return std::nullopt;
}

std::u16string number_text(int value) { return json::number_to_string(static_cast<double>(value)); }

std::u16string without_trailing_slashes(std::u16string_view text) {
  while (!text.empty() && text.back() == u'/') text.remove_suffix(1);
  return std::u16string(text);
}

bool is_http_address(std::u16string_view address) {
  return address.starts_with(u"http://") || address.starts_with(u"https://");
}

void append_key(std::u16string& out, std::u16string_view key, bool first) {
  if (!first) out += u',';
  json::append_string(out, key);
  out += u':';
}

void append_string_list(std::u16string& out, const std::vector<std::u16string>& items) {
  out += u'[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += u',';
    json::append_string(out, items[i]);
  }
  out += u']';
}

std::u16string redact(std::u16string_view text, const std::vector<std::u16string>& secrets) {
  std::vector<std::u16string> hidden;
  for (const auto& secret : secrets) {
    // Only the test is trimmed; the secret is passed on as given. A caller that wants the trimmed
    // form hidden too has to list both.
    if (!text::trim(secret).empty()) hidden.push_back(secret);
  }
  return secrets::redact_secrets(text, hidden);
}

// Walks the content line by line and gathers Markdown in `kept`. A line holding opaque markup
// first converts what was gathered, then adds its markup as it is, so the order of the article is
// preserved: "A", a markup line, "B" gives the HTML of A, the markup, the HTML of B.
std::u16string html_body(std::u16string_view content) {
  std::u16string kept, html;
  kept.reserve(content.size());
  // A WordPress block the article keeps whole goes as the markup it holds: HTML already,
  // which a shop or a receiver shows as the site did.
  auto flush = [&] {
    if (!text::trim(kept).empty()) html += markdown::markdown_to_html(kept);
    kept.clear();
  };
  std::size_t start = 0;
  // With <=, content ending in a line break still yields its last, empty line, and empty content
  // gets one pass. The last line sets start to size + 1, which ends the loop.
  while (start <= content.size()) {
    std::size_t end = content.find(u'\n', start);
    if (end == std::u16string_view::npos) end = content.size();
    const std::u16string_view raw = content.substr(start, end - start);
    const std::u16string_view line = text::trim(raw);
    bool local = false;
    const markdown::LineKind kind = markdown::classify_line(line).kind;
    if (kind == markdown::LineKind::kOpaque) {
      // A line whose payload gives no markup falls through and is kept as ordinary text.
      if (const auto markup = markdown::opaque_markup(markdown::read_opaque_line(line)->payload)) {
        flush();
        html += *markup;
        start = end + 1;
        continue;
      }
    }
    if (kind == markdown::LineKind::kImage) {
      const auto blocks = markdown::read_blocks(line);
      local = blocks.size() == 1 && blocks[0].kind == markdown::BlockKind::kImage &&
              blocks[0].image.source.starts_with(markdown::kLocalImagePrefix);
    }
    // The break goes before a line, not after it. The second condition covers leading blank or
    // dropped lines: `kept` is still empty there, yet the break must be written to keep the line
    // count. Right after markup neither condition holds, so the new run starts without a break.
    if (!kept.empty() || (start > 0 && html.empty())) kept += u'\n';
    if (!local) kept += raw;
    start = end + 1;
  }
  // Without any markup the whole text is converted in one go, even when it is blank, which flush
  // would skip.
  if (html.empty()) return markdown::markdown_to_html(kept);
  flush();
  return html;
}

}  // namespace detail

// Only the message's parameters and the link can change. The parameters are UTF-8, so each is
// converted to UTF-16 for redact and back.
PublishResult redact_result(const PublishResult& result, const std::vector<std::u16string>& secrets) {
  PublishResult out = result;
  for (auto& param : out.message.params) param.value = text::u8(detail::redact(text::u16(param.value), secrets));
  // A difference after redaction means the link holds a secret. It is dropped whole, since a link
  // with a part blanked out would lead nowhere.
  if (result.post_url && detail::redact(*result.post_url, secrets) != *result.post_url) out.post_url.reset();
  return out;
}

}  // namespace quillora::publish
