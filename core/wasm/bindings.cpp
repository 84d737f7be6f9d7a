// The engine's surface for the page, used only by page/src/engine/index.ts.
//
// Strings cross as std::u16string, so the page's UTF-16 code units arrive exactly,
// unpaired surrogates included. On the way back embind decodes with TextDecoder,
// which would turn an unpaired surrogate into U+FFFD; a result that holds one is kept
// in a slot whose code units the wrapper reads instead (lastResultUnits). Lists and
// records cross as JSON text.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quillora/answers/channels.hpp"
#include "quillora/answers/outline.hpp"
#include "quillora/counts/counts.hpp"
#include "quillora/json/json.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/prompts/prompts.hpp"
#include "quillora/secrets/redact.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/utf.hpp"
#include "quillora/wordpress/blocks.hpp"

namespace {

using namespace quillora;
using emscripten::val;
using Text = std::u16string;

struct Slot {
  Text units;
  bool ill_formed = false;
};
Slot& slot() {
  static Slot value;
  return value;
}

bool has_unpaired_surrogate(const Text& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text::is_high_surrogate(text[i]) && i + 1 < text.size() && text::is_low_surrogate(text[i + 1])) {
      ++i;
    } else if (text[i] >= 0xD800 && text[i] <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

Text give(Text result) {
  Slot& kept = slot();
  kept.ill_formed = has_unpaired_surrogate(result);
  if (kept.ill_formed) {
    kept.units = result;
  } else {
    kept.units.clear();
  }
  return result;
}

bool last_result_was_ill_formed() { return slot().ill_formed; }
val last_result_units() {
  const Text& units = slot().units;
  return val(emscripten::typed_memory_view(units.size(), reinterpret_cast<const std::uint16_t*>(units.data())));
}

std::vector<Text> string_list(const Text& json_text) {
  std::vector<Text> out;
  const auto document = json::Document::parse(json_text);
  if (!document) return out;
  const json::Value list = document->root();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list.element(i).is_string()) out.emplace_back(list.element(i).string());
  }
  return out;
}

prompts::SectionInput section_input(const Text& json_text) {
  prompts::SectionInput input;
  const auto document = json::Document::parse(json_text);
  if (!document) return input;
  const json::Value root = document->root();
  input.focus_keyword = root.member(u"focusKeyword").string();
  input.section_title = root.member(u"sectionTitle").string();
  const json::Value points = root.member(u"keyPoints");
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points.element(i).is_string()) input.key_points.emplace_back(points.element(i).string());
  }
  input.tone = root.member(u"tone").string();
  input.previous_context_summary = root.member(u"previousContextSummary").string();
  return input;
}

// --- text functions ---------------------------------------------------------------
Text escape_html(const Text& text) { return give(markdown::escape_html(text)); }
Text decode_html_entities(const Text& text) { return give(markdown::decode_html_entities(text)); }
Text markdown_to_html(const Text& text) { return give(markdown::markdown_to_html(text)); }
Text render_inline_markdown(const Text& text) { return give(markdown::render_inline_markdown(text)); }
Text html_to_markdown(const Text& text) { return give(markdown::html_to_markdown(text)); }
Text inline_html_to_markdown(const Text& text) { return give(markdown::inline_html_to_markdown(text)); }
Text to_wordpress_blocks(const Text& text) { return give(wordpress::to_wordpress_blocks(text)); }
Text escape_wp_text(const Text& text) { return give(wordpress::escape_wp_text(text)); }
Text render_wp_inline(const Text& text) { return give(wordpress::render_wp_inline(text)); }
Text strip_markdown(const Text& text) { return give(seo::strip_markdown(text)); }
Text lower_case(const Text& text) { return give(text::to_lower(text)); }
Text strip_leading_heading(const Text& text) { return give(prompts::strip_leading_heading(text)); }
Text repair_truncated_json(const Text& text) { return give(answers::repair_truncated_json(text)); }
Text extract_json_block(const Text& text) { return give(answers::extract_json_block(text)); }
Text word_export_file_name(const Text& text) { return give(counts::word_export_file_name(text)); }
Text redact_secrets(const Text& text, const Text& secrets) {
  return give(secrets::redact_secrets(text, string_list(secrets)));
}

double count_words(const Text& text) { return static_cast<double>(seo::count_words(text)); }
double count_list_words(const Text& text) { return static_cast<double>(counts::count_list_words(text)); }
double count_editor_words(const Text& text) { return static_cast<double>(counts::count_editor_words(text)); }
double count_publish_words(const Text& text) { return static_cast<double>(counts::count_publish_words(text)); }
double count_rewrite_words(const Text& text) { return static_cast<double>(counts::count_rewrite_words(text)); }
double reading_time_minutes(double words) {
  return static_cast<double>(counts::reading_time_minutes(words > 0 ? static_cast<std::size_t>(words) : 0));
}

// --- records as JSON text ---------------------------------------------------------
Text score_article(const Text& title, const Text& meta, const Text& keyword, const Text& lsi, const Text& content) {
  return give(seo::score_to_json(seo::score_article({title, meta, keyword, string_list(lsi), content})));
}
Text analyze_keyword(const Text& content, const Text& keyword, const Text& lsi) {
  return give(seo::analysis_to_json(seo::analyze_keyword(content, keyword, string_list(lsi))));
}
Text score_band(int total) {
  switch (seo::score_band(total)) {
    case seo::ScoreBand::kExcellent: return u"excellent";
    case seo::ScoreBand::kGood: return u"good";
    case seo::ScoreBand::kNeedsWork: return u"needs-work";
  }
  return u"needs-work";
}

Text parse_outline_response(const Text& answer) {
  return give(answers::outline_to_json(answers::parse_outline_response(answer)));
}
Text salvage_outline_fields(const Text& answer) {
  return give(answers::outline_to_json(answers::salvage_outline_fields(answer)));
}
// "null" where the JavaScript normaliser throws.
Text normalize_outline(const Text& value_json) {
  const auto document = json::Document::parse(value_json);
  if (!document) return u"null";
  const auto outline = answers::normalize_outline(document->root());
  return give(outline ? answers::outline_to_json(*outline) : Text(u"null"));
}
Text parse_video_script(const Text& answer) { return give(answers::parse_video_script(answer)); }
Text parse_social_post(const Text& answer) { return give(answers::parse_social_post(answer)); }
Text parse_email_newsletter(const Text& answer) { return give(answers::parse_email_newsletter(answer)); }

Text docx_inline_runs(const Text& text) {
  Text out = u"[";
  const auto runs = counts::docx_inline_runs(text);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) out += u',';
    out += u"{\"text\":";
    json::append_string(out, runs[i].text);
    out += runs[i].bold ? u",\"bold\":true}" : u",\"bold\":false}";
  }
  return give(out + u"]");
}
Text docx_body_lines(const Text& body) {
  static constexpr const char16_t* kKinds[] = {u"heading1", u"heading2", u"heading3", u"bullet", u"normal"};
  Text out = u"[";
  const auto lines = counts::docx_body_lines(body);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += u',';
    out += u"{\"kind\":\"";
    out += kKinds[static_cast<int>(lines[i].kind)];
    out += u"\",\"text\":";
    json::append_string(out, lines[i].text);
    out += u'}';
  }
  return give(out + u"]");
}

// --- prompts ------------------------------------------------------------------------
Text build_outline_prompt(const Text& keyword, const Text& targets, const Text& tone, const Text& audience) {
  return give(prompts::build_outline_prompt(keyword, string_list(targets), tone, audience));
}
Text build_section_prompt(const Text& input, int word_count) {
  return give(prompts::build_section_prompt(section_input(input), word_count));
}
Text build_section_part_prompt(const Text& input, int part, const Text& previous) {
  return give(prompts::build_section_part_prompt(section_input(input), part, previous));
}
Text join_section_parts(const Text& answers) { return give(prompts::join_section_parts(string_list(answers))); }
Text section_system_instruction() { return Text(prompts::kSectionSystemInstruction); }
Text build_rewrite_prompt(const Text& content, const Text& keyword, const Text& tone) {
  return give(prompts::build_rewrite_prompt(content, keyword, tone));
}
Text build_video_script_prompt(const Text& content, const Text& keyword, double seconds) {
  return give(prompts::build_video_script_prompt(content, keyword, seconds));
}
Text build_social_post_prompt(const Text& content, const Text& keyword, const Text& platform) {
  return give(prompts::build_social_post_prompt(content, keyword, platform));
}
Text build_email_prompt(const Text& content, const Text& keyword) {
  return give(prompts::build_email_prompt(content, keyword));
}

}  // namespace

EMSCRIPTEN_BINDINGS(quillora_engine) {
  using emscripten::function;
  function("lastResultWasIllFormed", &last_result_was_ill_formed);
  function("lastResultUnits", &last_result_units);

  function("escapeHtml", &escape_html);
  function("decodeHtmlEntities", &decode_html_entities);
  function("markdownToHtml", &markdown_to_html);
  function("renderInlineMarkdown", &render_inline_markdown);
  function("htmlToMarkdown", &html_to_markdown);
  function("inlineHtmlToMarkdown", &inline_html_to_markdown);
  function("toWordPressBlocks", &to_wordpress_blocks);
  function("escapeWpText", &escape_wp_text);
  function("renderWpInline", &render_wp_inline);
  function("stripMarkdown", &strip_markdown);
  function("lowerCase", &lower_case);
  function("stripLeadingHeading", &strip_leading_heading);
  function("repairTruncatedJson", &repair_truncated_json);
  function("extractJsonBlock", &extract_json_block);
  function("wordExportFileName", &word_export_file_name);
  function("redactSecrets", &redact_secrets);

  function("countWords", &count_words);
  function("countListWords", &count_list_words);
  function("countEditorWords", &count_editor_words);
  function("countPublishWords", &count_publish_words);
  function("countRewriteWords", &count_rewrite_words);
  function("readingTimeMinutes", &reading_time_minutes);

  function("scoreArticle", &score_article);
  function("analyzeKeyword", &analyze_keyword);
  function("scoreBand", &score_band);
  function("parseOutlineResponse", &parse_outline_response);
  function("salvageOutlineFields", &salvage_outline_fields);
  function("normalizeOutline", &normalize_outline);
  function("parseVideoScript", &parse_video_script);
  function("parseSocialPost", &parse_social_post);
  function("parseEmailNewsletter", &parse_email_newsletter);
  function("docxInlineRuns", &docx_inline_runs);
  function("docxBodyLines", &docx_body_lines);

  function("buildOutlinePrompt", &build_outline_prompt);
  function("buildSectionPrompt", &build_section_prompt);
  function("buildSectionPartPrompt", &build_section_part_prompt);
  function("joinSectionParts", &join_section_parts);
  function("sectionSystemInstruction", &section_system_instruction);
  function("buildRewritePrompt", &build_rewrite_prompt);
  function("buildVideoScriptPrompt", &build_video_script_prompt);
  function("buildSocialPostPrompt", &build_social_post_prompt);
  function("buildEmailPrompt", &build_email_prompt);
}
