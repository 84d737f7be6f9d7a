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

template <typename Own, typename WriteOwn>
void write_field(JsonWriter& out, const answers::Field<Own>& field, WriteOwn write_own) {
  if (const auto* verbatim = std::get_if<answers::Verbatim>(&field)) {
    out.raw(verbatim->json);
  } else {
    write_own(std::get<Own>(field));
  }
}

void write_text(JsonWriter& out, const answers::TextField& field) {
  write_field(out, field, [&](const std::u16string& text) { out.string(text); });
}

void write_texts(JsonWriter& out, const answers::TextListField& field) {
  write_field(out, field, [&](const std::vector<std::u16string>& texts) {
    out.begin_array();
    for (const auto& text : texts) out.string(text);
    out.end_array();
  });
}

}  // namespace

std::u16string video_script_to_json(const answers::VideoScript& script) {
  JsonWriter out;
  out.begin_object().key(u"title");
  write_text(out, script.title);
  write_text(out.key(u"hook"), script.hook);
  write_text(out.key(u"targetDuration"), script.target_duration);
  write_field(out.key(u"scenes"), script.scenes, [&](const std::vector<answers::VideoScene>& scenes) {
    out.begin_array();
    for (const auto& scene : scenes) {
      out.begin_object()
          .key(u"sceneNumber")
          .number(scene.scene_number)
          .key(u"timeRange")
          .string(scene.time_range)
          .key(u"visualCue")
          .string(scene.visual_cue)
          .key(u"voiceover")
          .string(scene.voiceover)
          .end_object();
    }
    out.end_array();
  });
  write_text(out.key(u"callToAction"), script.call_to_action);
  write_texts(out.key(u"hashtags"), script.hashtags);
  return out.end_object().take();
}

std::u16string social_post_to_json(const answers::SocialPost& post) {
  JsonWriter out;
  out.begin_object().key(u"platform");
  write_text(out, post.platform);
  write_text(out.key(u"hook"), post.hook);
  write_text(out.key(u"body"), post.body);
  write_text(out.key(u"callToAction"), post.call_to_action);
  write_texts(out.key(u"hashtags"), post.hashtags);
  return out.end_object().take();
}

std::u16string email_newsletter_to_json(const answers::EmailNewsletter& email) {
  JsonWriter out;
  out.begin_object().key(u"subjectLines");
  write_texts(out, email.subject_lines);
  write_text(out.key(u"previewText"), email.preview_text);
  write_text(out.key(u"greeting"), email.greeting);
  write_text(out.key(u"body"), email.body);
  write_field(out.key(u"callToAction"), email.call_to_action, [&](const answers::EmailCallToAction& call) {
    out.begin_object()
        .key(u"buttonText")
        .string(call.button_text)
        .key(u"targetUrlHint")
        .string(call.target_url_hint)
        .end_object();
  });
  write_text(out.key(u"signOff"), email.sign_off);
  return out.end_object().take();
}

}  // namespace quillora::edge
