#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the channel answers into records. Every text field holds text: a string of the
// answer as written, a number as its JavaScript text; any other kind where text belongs
// (an object, a list, a boolean, null) counts as missing, so the field takes its default
// and a list item or a scene that is not what it should be is left out. Defaults and
// fallbacks are the program's own values. Never throw except std::bad_alloc; linear in
// the answer.
namespace quillora::answers {

std::u16string extract_json_block(std::u16string_view answer);

struct VideoScene {
  double scene_number = 1;  // the answer's finite number, else the scene's place among those kept
  std::u16string time_range, visual_cue, voiceover;
  std::optional<std::u16string> sound_effect;
};
struct VideoScript {
  std::u16string title, hook, target_duration;
  std::vector<VideoScene> scenes;
  std::u16string call_to_action;
  std::vector<std::u16string> hashtags;
};

struct SocialPost {
  std::u16string platform, hook, body, call_to_action;
  std::vector<std::u16string> hashtags;
};

struct EmailCallToAction {
  std::u16string button_text, target_url_hint;
};
struct EmailNewsletter {
  std::vector<std::u16string> subject_lines;
  std::u16string preview_text, greeting, body;
  // Always a button: a call to action given as text is the button's label.
  EmailCallToAction call_to_action;
  std::u16string sign_off;
};

VideoScript parse_video_script(std::u16string_view answer);
SocialPost parse_social_post(std::u16string_view answer);
EmailNewsletter parse_email_newsletter(std::u16string_view answer);

}  // namespace quillora::answers
