/*
 * Turns a model's free-form answer into a video script, a social post or an email newsletter. Each
 * of the three parsers first composes the answer, then has parse_answer cut out the likely JSON
 * and parse it. When that works, each field is read on its own with its own default, so one
 * missing or mistyped field does not cost the others. When it does not, the parser builds a
 * complete record around the plain answer text, so callers get a usable value either way. No state
 * is kept between calls.
 */
#include "quillora/answers/channels.hpp"

#include <optional>

#include "quillora/json/json.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/space.hpp"

namespace quillora::answers {

namespace {

using json::Value;
constexpr auto npos = std::u16string_view::npos;

// A string as written, composed (repurposed text goes out as the article's letters do),
// a number as JavaScript writes it; nothing for any other kind.
std::optional<std::u16string> text_of(Value value) {
  if (value.is_string()) return text::to_nfc(value.string());
  if (value.is_number()) return json::number_to_string(value.number());
  return std::nullopt;
}

// The answer's text, or the fallback where it gives none or an empty one.
std::u16string text_or(Value value, std::u16string_view fallback) {
  auto text = text_of(value);
  // An empty string counts as missing, but the number 0 becomes "0" and is kept.
  return text && !text->empty() ? std::move(*text) : std::u16string(fallback);
}

// A list keeps its texts (even none); anything else takes the default.
std::vector<std::u16string> texts_or(Value value, std::vector<std::u16string> fallback) {
  if (!value.is_array()) return fallback;
  std::vector<std::u16string> texts;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Elements that are neither text nor number are dropped, so the result can be shorter than the
    // array.
    if (auto text = text_of(value.element(i))) texts.push_back(std::move(*text));
  }
  return texts;
}

// Only objects are scenes; their fields are read as text like the record's.
std::vector<VideoScene> scenes_of(Value value) {
  std::vector<VideoScene> scenes;
  if (!value.is_array()) return scenes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Value element = value.element(i);
    if (!element.is_object()) continue;
    VideoScene scene;
    const Value number = element.member(u"sceneNumber");
    // Subtracting a number from itself gives 0 only when it is finite; infinity and NaN both give
    // NaN, which fails the comparison.
    const bool finite = number.is_number() && number.number() - number.number() == 0;
    // The default counts the scenes kept so far, not the array index: in [null, {}] the null is
    // skipped and the object becomes scene 1.
    scene.scene_number = finite ? number.number() : static_cast<double>(scenes.size() + 1);
    scene.time_range = text_or(element.member(u"timeRange"), u"");
    scene.visual_cue = text_or(element.member(u"visualCue"), u"");
    scene.voiceover = text_or(element.member(u"voiceover"), u"");
    // Unlike its neighbours this field has no default: absent stays nullopt, and an empty string
    // stays an empty string.
    scene.sound_effect = text_of(element.member(u"soundEffect"));
    scenes.push_back(std::move(scene));
  }
  return scenes;
}

// An object gives its two texts; a text alone is the button's label.
EmailCallToAction call_to_action_of(Value value) {
  const EmailCallToAction fallback{u"Đọc chi tiết", u"#"};
  if (value.is_object()) {
    return {text_or(value.member(u"buttonText"), fallback.button_text),
            text_or(value.member(u"targetUrlHint"), fallback.target_url_hint)};
  }
  if (auto label = text_of(value); label && !label->empty()) return {std::move(*label), fallback.target_url_hint};
  return fallback;
}

// A null root is treated like a failed parse, which sends the caller to its plain-text record.
std::optional<json::Document> parse_answer(std::u16string_view answer) {
  auto document = json::Document::parse(extract_json_block(answer));
  if (!document || document->root().is_null()) return std::nullopt;
  return document;
}

}  // namespace

// Narrows in two steps, first to the fenced block, then to the span from the first "{" to the last
// "}". The second step also drops prose around unfenced JSON, and reduces [{"a":1}] to {"a":1}.
// The result is a candidate only; nothing here checks that it is JSON.
std::u16string extract_json_block(std::u16string_view answer) {
  std::u16string_view text = text::trim(answer);
  // /```(?:json)?\s*([\s\S]*?)\s*```/: the first fenced block, trimmed.
  if (const std::size_t open = text.find(u"```"); open != npos) {
    std::size_t content = open + 3;
    if (text.substr(content, 4) == u"json") content += 4;
    while (content < text.size() && text::is_space(text[content])) ++content;
    // Without a closing fence the text stays whole, and the brace cut below still gets its chance.
    if (const std::size_t close = text.find(u"```", content); close != npos) {
      text = text::trim(text.substr(content, close - content));
    }
  }
  const std::size_t first = text.find(u'{');
  const std::size_t last = text.rfind(u'}');
  // With no braces, or with the last "}" before the first "{", the trimmed text is returned as it
  // is.
  if (first != npos && last != npos && last > first) text = text.substr(first, last - first + 1);
  return std::u16string(text);
}

VideoScript parse_video_script(std::u16string_view given) {
  // Must outlive `answer`, which may be a view into it.
  std::u16string storage;
  const std::u16string_view answer = text::composed(given, storage);
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    return {text_or(root.member(u"title"), u"Kịch bản Video Ngắn"),
            text_or(root.member(u"hook"), u""),
            text_or(root.member(u"targetDuration"), u"60s"),
            scenes_of(root.member(u"scenes")),
            text_or(root.member(u"callToAction"), u""),
            texts_or(root.member(u"hashtags"), {})};
  }
  // At most the first 100 UTF-16 units; substr takes the whole answer when it is shorter. Line
  // feeds become spaces one for one, so the hook's length does not change.
  std::u16string hook(answer.substr(0, 100));
  for (auto& c : hook) {
    if (c == u'\n') c = u' ';
  }
  VideoScene scene{1, u"0:00 - 0:60", u"Diễn giả chia sẻ kết hợp chèn hình ảnh minh họa",
                   std::u16string(answer.substr(0, 500)), std::nullopt};
  return {std::u16string(u"Kịch bản Video Phân Cảnh"),
          std::move(hook),
          std::u16string(u"60s"),
          std::vector<VideoScene>{std::move(scene)},
          std::u16string(u"Theo dõi để cập nhật thêm các kiến thức mới nhất!"),
          std::vector<std::u16string>{u"#AIContent", u"#Quillora", u"#SEO"}};
}

SocialPost parse_social_post(std::u16string_view given) {
  std::u16string storage;
  const std::u16string_view answer = text::composed(given, storage);
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    // A parsed answer without hashtags gets an empty list; the stock tags belong to the plain-text
    // record below.
    return {text_or(root.member(u"platform"), u"facebook"), text_or(root.member(u"hook"), u""),
            text_or(root.member(u"body"), u""), text_or(root.member(u"callToAction"), u""),
            texts_or(root.member(u"hashtags"), {})};
  }
  return {std::u16string(u"facebook"), std::u16string(u"Khám phá giải pháp mới cùng Quillora 🚀"),
          std::u16string(answer), std::u16string(u"Bạn nghĩ sao về điều này? Hãy để lại bình luận bên dưới nhé!"),
          std::vector<std::u16string>{u"#Quillora", u"#AIWriting", u"#SEO"}};
}

EmailNewsletter parse_email_newsletter(std::u16string_view given) {
  std::u16string storage;
  const std::u16string_view answer = text::composed(given, storage);
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    // The default subject line applies only when the member is not an array; an empty array gives
    // no subject lines.
    return {texts_or(root.member(u"subjectLines"), {u"Bản tin đặc biệt từ Quillora"}),
            text_or(root.member(u"previewText"), u""),
            text_or(root.member(u"greeting"), u"Chào bạn,"),
            text_or(root.member(u"body"), u""),
            call_to_action_of(root.member(u"callToAction")),
            text_or(root.member(u"signOff"), u"Chúc bạn một ngày làm việc hiệu quả!")};
  }
  // The whole answer, uncut, becomes the body, with stock text around it.
  return {std::vector<std::u16string>{u"Bản tin kiến thức SEO & AI hữu ích"},
          std::u16string(u"Khám phá ngay bài phân tích mới nhất..."),
          std::u16string(u"Chào bạn,"),
          std::u16string(answer),
          EmailCallToAction{u"Đọc bài viết chi tiết", u"#"},
          std::u16string(u"Trân trọng, Đội ngũ phát triển.")};
}

}  // namespace quillora::answers
