/*
 * Turns a free-form answer into the JSON text of a video script, a social post or an email
 * newsletter. Each of the three parsers first calls parse_answer, which cuts out the likely JSON
 * with extract_json_block and parses it. If that succeeds, ObjectWriter copies the known members
 * in a fixed order and fills gaps with defaults; other members of the answer are dropped. If it
 * fails, the parser builds a complete object around the raw answer, so callers get the same member
 * names either way.
 */
#include "quillora/answers/channels.hpp"

#include <optional>

#include "quillora/json/json.hpp"
#include "quillora/text/space.hpp"

namespace quillora::answers {

namespace {

using json::Value;
constexpr auto npos = std::u16string_view::npos;

// append_string writes the surrounding quotes as well as the escapes, so the result is a finished
// JSON value that raw() can insert.
std::u16string quoted(std::u16string_view text) {
  std::u16string out;
  json::append_string(out, text);
  return out;
}

// Builds one JSON object member by member.
class ObjectWriter {
 public:
  // The opening brace comes with the first member and done() adds only the closing one, so at
  // least one member must be written before done(). json_text goes in unescaped and must already
  // be valid JSON; plain text belongs in text().
  ObjectWriter& raw(std::u16string_view key, std::u16string_view json_text) {
    out_ += out_.empty() ? u"{" : u",";
    json::append_string(out_, key);
    out_ += u':';
    out_ += json_text;
    return *this;
  }
  ObjectWriter& text(std::u16string_view key, std::u16string_view value) { return raw(key, quoted(value)); }
  // `value || fallback`: a truthy value keeps its own JSON text.
  ObjectWriter& text_or(std::u16string_view key, Value value, std::u16string_view fallback) {
    // The kind is not converted: a title of 5 stays the number 5, while "", 0, null or a missing
    // member gives the quoted fallback.
    return value.truthy() ? raw(key, value.source()) : text(key, fallback);
  }
  // A list stays as it is (even empty); anything else takes the default.
  ObjectWriter& list_or(std::u16string_view key, Value value, std::u16string_view fallback_json) {
    return value.is_array() ? raw(key, value.source()) : raw(key, fallback_json);
  }
  std::u16string done() { return out_ + u"}"; }

 private:
  std::u16string out_;
};

// A root of null counts as a failure, like text that does not parse, so both lead to the caller's
// fallback object.
std::optional<json::Document> parse_answer(std::u16string_view answer) {
  auto document = json::Document::parse(extract_json_block(answer));
  if (!document || document->root().is_null()) return std::nullopt;
  return document;
}

}  // namespace

// Example: "Sure: ```json {"a":1} ``` done" gives {"a":1}. The result is only a candidate; whether
// it is valid JSON is decided by the parse in parse_answer.
std::u16string extract_json_block(std::u16string_view answer) {
  std::u16string_view text = text::trim(answer);
  // /```(?:json)?\s*([\s\S]*?)\s*```/: the first fenced block, trimmed.
  if (const std::size_t open = text.find(u"```"); open != npos) {
    std::size_t content = open + 3;
    if (text.substr(content, 4) == u"json") content += 4;
    while (content < text.size() && text::is_space(text[content])) ++content;
    // Without a closing fence the text stays whole, and the brace search below still gets past the
    // opening fence and any prose before it.
    if (const std::size_t close = text.find(u"```", content); close != npos) {
      text = text::trim(text.substr(content, close - content));
    }
  }
  const std::size_t first = text.find(u'{');
  const std::size_t last = text.rfind(u'}');
  // Runs from the first "{" to the last "}", so nested objects stay inside. With no such pair the
  // text is returned as it is.
  if (first != npos && last != npos && last > first) text = text.substr(first, last - first + 1);
  return std::u16string(text);
}

std::u16string parse_video_script(std::u16string_view answer) {
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    return ObjectWriter()
        .text_or(u"title", root.member(u"title"), u"Kịch bản Video Ngắn")
        .text_or(u"hook", root.member(u"hook"), u"")
        .text_or(u"targetDuration", root.member(u"targetDuration"), u"60s")
        .list_or(u"scenes", root.member(u"scenes"), u"[]")
        .text_or(u"callToAction", root.member(u"callToAction"), u"")
        .list_or(u"hashtags", root.member(u"hashtags"), u"[]")
        .done();
  }
  // The cut counts UTF-16 code units, and a shorter answer is taken whole. Line feeds become
  // spaces to keep the hook on one line.
  std::u16string hook(answer.substr(0, 100));
  for (auto& c : hook) {
    if (c == u'\n') c = u' ';
  }
  const std::u16string scene = ObjectWriter()
                                   .raw(u"sceneNumber", u"1")
                                   .text(u"timeRange", u"0:00 - 0:60")
                                   .text(u"visualCue", u"Diễn giả chia sẻ kết hợp chèn hình ảnh minh họa")
                                   .text(u"voiceover", answer.substr(0, 500))
                                   .done();
  // The scene is already JSON text, so it is wrapped in brackets and passed to raw(); text() would
  // turn it into one quoted string.
  return ObjectWriter()
      .text(u"title", u"Kịch bản Video Phân Cảnh")
      .text(u"hook", hook)
      .text(u"targetDuration", u"60s")
      .raw(u"scenes", u"[" + scene + u"]")
      .text(u"callToAction", u"Theo dõi để cập nhật thêm các kiến thức mới nhất!")
      .raw(u"hashtags", u"[\"#AIContent\",\"#Quillora\",\"#SEO\"]")
      .done();
}

std::u16string parse_social_post(std::u16string_view answer) {
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    return ObjectWriter()
        .text_or(u"platform", root.member(u"platform"), u"facebook")
        .text_or(u"hook", root.member(u"hook"), u"")
        .text_or(u"body", root.member(u"body"), u"")
        .text_or(u"callToAction", root.member(u"callToAction"), u"")
        .list_or(u"hashtags", root.member(u"hashtags"), u"[]")
        .done();
  }
  // Unlike the video fallback, which keeps the first 500 units as voiceover, the body here is the
  // complete answer.
  return ObjectWriter()
      .text(u"platform", u"facebook")
      .text(u"hook", u"Khám phá giải pháp mới cùng Quillora 🚀")
      .text(u"body", answer)
      .text(u"callToAction", u"Bạn nghĩ sao về điều này? Hãy để lại bình luận bên dưới nhé!")
      .raw(u"hashtags", u"[\"#Quillora\",\"#AIWriting\",\"#SEO\"]")
      .done();
}

std::u16string parse_email_newsletter(std::u16string_view answer) {
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    // The default for this member is an object, which text_or would write as a quoted string. The
    // truthy test is therefore repeated by hand and both outcomes go through raw().
    const Value call = root.member(u"callToAction");
    return ObjectWriter()
        .list_or(u"subjectLines", root.member(u"subjectLines"), u"[\"Bản tin đặc biệt từ Quillora\"]")
        .text_or(u"previewText", root.member(u"previewText"), u"")
        .text_or(u"greeting", root.member(u"greeting"), u"Chào bạn,")
        .text_or(u"body", root.member(u"body"), u"")
        .raw(u"callToAction", call.truthy()
                                  ? std::u16string(call.source())
                                  : std::u16string(u"{\"buttonText\":\"Đọc chi tiết\",\"targetUrlHint\":\"#\"}"))
        .text_or(u"signOff", root.member(u"signOff"), u"Chúc bạn một ngày làm việc hiệu quả!")
        .done();
  }
  return ObjectWriter()
      .raw(u"subjectLines", u"[\"Bản tin kiến thức SEO & AI hữu ích\"]")
      .text(u"previewText", u"Khám phá ngay bài phân tích mới nhất...")
      .text(u"greeting", u"Chào bạn,")
      .text(u"body", answer)
      .raw(u"callToAction", u"{\"buttonText\":\"Đọc bài viết chi tiết\",\"targetUrlHint\":\"#\"}")
      .text(u"signOff", u"Trân trọng, Đội ngũ phát triển.")
      .done();
}

}  // namespace quillora::answers
