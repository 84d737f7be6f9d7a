/*
 * Writes parsed answer records (an outline, a video script, a social post, a newsletter) as JSON
 * text. Each function builds one object in a fresh JsonWriter, member by member in a fixed order,
 * and hands the finished text over with take(). Empty texts and lists are still written, so a
 * reader finds the same members each time; a scene's soundEffect is the exception.
 */
#include <cmath>

#include "edge/json_writer.hpp"
#include "edge/records.hpp"

namespace quillora::edge {

std::u16string outline_to_json(const answers::ArticleOutline& outline) {
  JsonWriter out;
  out.begin_object().key(u"searchIntent").string(outline.search_intent).key(u"titles").begin_array();
  for (const auto& title : outline.titles) out.string(title);
  out.end_array().key(u"metaDescription").string(outline.meta_description).key(u"outline").begin_array();
  for (const auto& section : outline.outline) {
    // The level's name is written first and its value left open: exactly one branch below must
    // supply it, or the colon would be followed by the next name.
    out.begin_object().key(u"heading").string(section.heading).key(u"level");
    // 1e999 reads back as Infinity, which JSON cannot spell.
    if (std::isfinite(section.level)) {
      out.number(section.level);
    } else {
      out.raw(section.level > 0 ? u"1e999" : u"-1e999");
    }
    out.key(u"keyPoints").begin_array();
    for (const auto& point : section.key_points) out.string(point);
    out.end_array().end_object();
  }
  out.end_array().key(u"faq").begin_array();
  for (const auto& item : outline.faq) {
    out.begin_object().key(u"question").string(item.question).key(u"answer").string(item.answer).end_object();
  }
  return out.end_array().end_object().take();
}

namespace {

// Writes the value for a name the caller has just written. An empty list gives [], so that name
// never stays without a value.
void write_texts(JsonWriter& out, const std::vector<std::u16string>& texts) {
  out.begin_array();
  for (const auto& text : texts) out.string(text);
  out.end_array();
}

}  // namespace

std::u16string video_script_to_json(const answers::VideoScript& script) {
  JsonWriter out;
  out.begin_object()
      .key(u"title")
      .string(script.title)
      .key(u"hook")
      .string(script.hook)
      .key(u"targetDuration")
      .string(script.target_duration)
      .key(u"scenes")
      .begin_array();
  for (const auto& scene : script.scenes) {
    out.begin_object()
        .key(u"sceneNumber")
        .number(scene.scene_number)
        .key(u"timeRange")
        .string(scene.time_range)
        .key(u"visualCue")
        .string(scene.visual_cue)
        .key(u"voiceover")
        .string(scene.voiceover);
    // An absent effect leaves the member out, while one that is present but empty is written as
    // "".
    if (scene.sound_effect) out.key(u"soundEffect").string(*scene.sound_effect);
    out.end_object();
  }
  out.end_array().key(u"callToAction").string(script.call_to_action);
  // key() returns the writer itself, so the helper carries on in the same buffer, right after the
  // name.
  write_texts(out.key(u"hashtags"), script.hashtags);
  return out.end_object().take();
}

std::u16string social_post_to_json(const answers::SocialPost& post) {
  JsonWriter out;
  out.begin_object()
      .key(u"platform")
      .string(post.platform)
      .key(u"hook")
      .string(post.hook)
      .key(u"body")
      .string(post.body)
      .key(u"callToAction")
      .string(post.call_to_action);
  write_texts(out.key(u"hashtags"), post.hashtags);
  return out.end_object().take();
}

std::u16string email_newsletter_to_json(const answers::EmailNewsletter& email) {
  JsonWriter out;
  out.begin_object();
  // The chain stops here because the list is written by a helper, and resumes on the same writer
  // below.
  write_texts(out.key(u"subjectLines"), email.subject_lines);
  out.key(u"previewText")
      .string(email.preview_text)
      .key(u"greeting")
      .string(email.greeting)
      .key(u"body")
      .string(email.body)
      .key(u"callToAction")
      .begin_object()
      .key(u"buttonText")
      .string(email.call_to_action.button_text)
      .key(u"targetUrlHint")
      .string(email.call_to_action.target_url_hint)
      .end_object()
      .key(u"signOff")
      .string(email.sign_off);
  return out.end_object().take();
}

}  // namespace quillora::edge
