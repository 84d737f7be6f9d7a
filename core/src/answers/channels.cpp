#include "quillora/answers/channels.hpp"

#include <optional>

#include "quillora/json/json.hpp"
#include "quillora/text/space.hpp"

namespace quillora::answers {

namespace {

using json::Value;
constexpr auto npos = std::u16string_view::npos;

// `value || fallback`: a truthy value is kept as the answer wrote it.
TextField text_or(Value value, std::u16string_view fallback) {
  if (value.truthy()) return Verbatim{std::u16string(value.source())};
  return std::u16string(fallback);
}

// A list stays as it is (even empty); anything else takes the default.
template <typename Own>
Field<Own> list_or(Value value, Own fallback) {
  if (value.is_array()) return Verbatim{std::u16string(value.source())};
  return fallback;
}

std::optional<json::Document> parse_answer(std::u16string_view answer) {
  auto document = json::Document::parse(extract_json_block(answer));
  if (!document || document->root().is_null()) return std::nullopt;
  return document;
}

}  // namespace

std::u16string extract_json_block(std::u16string_view answer) {
  std::u16string_view text = text::trim(answer);
  // /```(?:json)?\s*([\s\S]*?)\s*```/: the first fenced block, trimmed.
  if (const std::size_t open = text.find(u"```"); open != npos) {
    std::size_t content = open + 3;
    if (text.substr(content, 4) == u"json") content += 4;
    while (content < text.size() && text::is_space(text[content])) ++content;
    if (const std::size_t close = text.find(u"```", content); close != npos) {
      text = text::trim(text.substr(content, close - content));
    }
  }
  const std::size_t first = text.find(u'{');
  const std::size_t last = text.rfind(u'}');
  if (first != npos && last != npos && last > first) text = text.substr(first, last - first + 1);
  return std::u16string(text);
}

VideoScript parse_video_script(std::u16string_view answer) {
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    return {text_or(root.member(u"title"), u"Kịch bản Video Ngắn"),
            text_or(root.member(u"hook"), u""),
            text_or(root.member(u"targetDuration"), u"60s"),
            list_or(root.member(u"scenes"), std::vector<VideoScene>{}),
            text_or(root.member(u"callToAction"), u""),
            list_or(root.member(u"hashtags"), std::vector<std::u16string>{})};
  }
  std::u16string hook(answer.substr(0, 100));
  for (auto& c : hook) {
    if (c == u'\n') c = u' ';
  }
  VideoScene scene{1, u"0:00 - 0:60", u"Diễn giả chia sẻ kết hợp chèn hình ảnh minh họa",
                   std::u16string(answer.substr(0, 500))};
  return {std::u16string(u"Kịch bản Video Phân Cảnh"),
          std::move(hook),
          std::u16string(u"60s"),
          std::vector<VideoScene>{std::move(scene)},
          std::u16string(u"Theo dõi để cập nhật thêm các kiến thức mới nhất!"),
          std::vector<std::u16string>{u"#AIContent", u"#Quillora", u"#SEO"}};
}

SocialPost parse_social_post(std::u16string_view answer) {
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    return {text_or(root.member(u"platform"), u"facebook"), text_or(root.member(u"hook"), u""),
            text_or(root.member(u"body"), u""), text_or(root.member(u"callToAction"), u""),
            list_or(root.member(u"hashtags"), std::vector<std::u16string>{})};
  }
  return {std::u16string(u"facebook"), std::u16string(u"Khám phá giải pháp mới cùng Quillora 🚀"),
          std::u16string(answer), std::u16string(u"Bạn nghĩ sao về điều này? Hãy để lại bình luận bên dưới nhé!"),
          std::vector<std::u16string>{u"#Quillora", u"#AIWriting", u"#SEO"}};
}

EmailNewsletter parse_email_newsletter(std::u16string_view answer) {
  if (const auto document = parse_answer(answer)) {
    const Value root = document->root();
    const Value call = root.member(u"callToAction");
    return {list_or(root.member(u"subjectLines"), std::vector<std::u16string>{u"Bản tin đặc biệt từ Quillora"}),
            text_or(root.member(u"previewText"), u""),
            text_or(root.member(u"greeting"), u"Chào bạn,"),
            text_or(root.member(u"body"), u""),
            call.truthy() ? Field<EmailCallToAction>(Verbatim{std::u16string(call.source())})
                          : Field<EmailCallToAction>(EmailCallToAction{u"Đọc chi tiết", u"#"}),
            text_or(root.member(u"signOff"), u"Chúc bạn một ngày làm việc hiệu quả!")};
  }
  return {std::vector<std::u16string>{u"Bản tin kiến thức SEO & AI hữu ích"},
          std::u16string(u"Khám phá ngay bài phân tích mới nhất..."),
          std::u16string(u"Chào bạn,"),
          std::u16string(answer),
          EmailCallToAction{u"Đọc bài viết chi tiết", u"#"},
          std::u16string(u"Trân trọng, Đội ngũ phát triển.")};
}

}  // namespace quillora::answers
