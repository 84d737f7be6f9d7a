#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Reading the channel answers into records. A value present in the answer is kept as its
// own JSON text (Verbatim), taken unchanged whatever its kind; defaults and fallbacks are
// the program's own values. Never throw except std::bad_alloc; linear in the answer.
namespace quillora::answers {

std::u16string extract_json_block(std::u16string_view answer);

// A value of the answer as it stands in the answer's JSON.
struct Verbatim {
  std::u16string json;
};
template <typename Own>
using Field = std::variant<Own, Verbatim>;
using TextField = Field<std::u16string>;
using TextListField = Field<std::vector<std::u16string>>;

struct VideoScene {
  double scene_number = 1;
  std::u16string time_range, visual_cue, voiceover;
};
struct VideoScript {
  TextField title, hook, target_duration;
  Field<std::vector<VideoScene>> scenes;
  TextField call_to_action;
  TextListField hashtags;
};

struct SocialPost {
  TextField platform, hook, body, call_to_action;
  TextListField hashtags;
};

struct EmailCallToAction {
  std::u16string button_text, target_url_hint;
};
struct EmailNewsletter {
  TextListField subject_lines;
  TextField preview_text, greeting, body;
  Field<EmailCallToAction> call_to_action;
  TextField sign_off;
};

VideoScript parse_video_script(std::u16string_view answer);
SocialPost parse_social_post(std::u16string_view answer);
EmailNewsletter parse_email_newsletter(std::u16string_view answer);

}  // namespace quillora::answers
