// The engine's surface for the page, used only by page/src/engine/index.ts. Texts
// cross as buffers.hpp says.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "edge/records.hpp"
#include "quillora/answers/channels.hpp"
#include "quillora/answers/outline.hpp"
#include "quillora/counts/counts.hpp"
#include "quillora/json/json.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/prompts/prompts.hpp"
#include "quillora/secrets/redact.hpp"
#include "quillora/seo/links.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/slug.hpp"
#include "quillora/text/spelling.hpp"
#include "quillora/text/utf.hpp"
#include "quillora/wordpress/blocks.hpp"
#include "wasm/buffers.hpp"

namespace {

using namespace quillora;
using emscripten::val;
using Text = std::u16string;

using wasm::give;
using wasm::take;

// Reads a JSON array of strings, the form in which the page hands over lists. Text that does not
// parse gives an empty list, and elements that are not strings are skipped, so a later element can
// end up at a lower index than it had in the JSON.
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

// Unpacks the JSON object that both section prompts take. Text that does not parse gives a default
// SectionInput rather than an error, so the prompt is still built. Key points that are not strings
// are left out, and the others keep their order.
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

// --- functions of one text ----------------------------------------------------------
using TextFunction = Text (*)(std::u16string_view);
// One row of the dispatch table. The name is what the page looks up through function_ids; the
// row's position in the table is the id that run_text expects.
struct NamedText {
  const char* name;
  TextFunction function;
};
// This wrapper and the ones below turn a structured result into JSON text, which gives them the
// one-text-in, one-text-out shape of TextFunction and so a place in the table.
Text outline_json(std::u16string_view answer) { return edge::outline_to_json(answers::parse_outline_response(answer)); }
Text salvage_json(std::u16string_view answer) { return edge::outline_to_json(answers::salvage_outline_fields(answer)); }
Text video_json(std::u16string_view answer) { return edge::video_script_to_json(answers::parse_video_script(answer)); }
Text social_json(std::u16string_view answer) { return edge::social_post_to_json(answers::parse_social_post(answer)); }
Text email_json(std::u16string_view answer) {
  return edge::email_newsletter_to_json(answers::parse_email_newsletter(answer));
}
Text docx_runs_json(std::u16string_view text) { return edge::docx_runs_to_json(counts::docx_inline_runs(text)); }
Text docx_lines_json(std::u16string_view body) { return edge::docx_lines_to_json(counts::docx_body_lines(body)); }

// A row's position is its id, and both function_ids and run_text derive it from this table. Rows
// can be added or reordered without touching either, as long as the caller takes its ids from
// function_ids instead of writing numbers down.
constexpr NamedText kTextFunctions[] = {
    {"escapeHtml", markdown::escape_html},
    {"decodeHtmlEntities", markdown::decode_html_entities},
    {"markdownToHtml", markdown::markdown_to_html},
    {"renderInlineMarkdown", markdown::render_inline_markdown},
    {"htmlToMarkdown", markdown::html_to_markdown},
    {"inlineHtmlToMarkdown", markdown::inline_html_to_markdown},
    {"toWordPressBlocks", wordpress::to_wordpress_blocks},
    {"wordPressToMarkdown", wordpress::wordpress_to_markdown},
    {"escapeWpText", wordpress::escape_wp_text},
    {"renderWpInline", wordpress::render_wp_inline},
    {"stripMarkdown", seo::strip_markdown},
    {"lowerCase", text::to_lower},
    {"vietnameseSlug", text::vietnamese_slug},
    {"stripLeadingHeading", prompts::strip_leading_heading},
    {"repairTruncatedJson", answers::repair_truncated_json},
    {"extractJsonBlock", answers::extract_json_block},
    {"wordExportFileName", counts::word_export_file_name},
    {"parseOutlineResponse", outline_json},
    {"salvageOutlineFields", salvage_json},
    {"parseVideoScript", video_json},
    {"parseSocialPost", social_json},
    {"parseEmailNewsletter", email_json},
    {"docxInlineRuns", docx_runs_json},
    {"docxBodyLines", docx_lines_json},
};

using CountFunction = std::size_t (*)(std::u16string_view);
// The counting functions have their own table and their own ids from 0. Id 0 is escapeHtml for
// run_text but countWords for count_text, so an id is good only for the group it was listed under.
struct NamedCount {
  const char* name;
  CountFunction function;
};
constexpr NamedCount kCountFunctions[] = {
    {"countWords", seo::count_words},
    {"countListWords", counts::count_list_words},
    {"countEditorWords", counts::count_editor_words},
    {"countPublishWords", counts::count_publish_words},
    {"countRewriteWords", counts::count_rewrite_words},
};

// Function names to ids, as one JSON object, read once by the wrapper.
std::string function_ids() {
  // The JSON is put together by hand and starts {"text":{"escapeHtml":0,"decodeHtmlEntities":1.
  // Names go in without escaping, so a table name must not contain a quote or a backslash. The
  // comma is written before each entry but the first.
  std::string out = "{\"text\":{";
  for (std::size_t i = 0; i < std::size(kTextFunctions); ++i) {
    out += (i ? ",\"" : "\"") + std::string(kTextFunctions[i].name) + "\":" + std::to_string(i);
  }
  out += "},\"count\":{";
  for (std::size_t i = 0; i < std::size(kCountFunctions); ++i) {
    out += (i ? ",\"" : "\"") + std::string(kCountFunctions[i].name) + "\":" + std::to_string(i);
  }
  return out + "}}";
}

val run_text(std::size_t id, std::size_t used) {
  // The bounds check comes first, so an id outside the table gives an empty text and the input is
  // not taken at all.
  return give(id < std::size(kTextFunctions) ? kTextFunctions[id].function(take(used)) : Text());
}
double count_text(std::size_t id, std::size_t used) {
  // An id outside the table counts as 0, which a caller cannot tell from a text without words.
  return id < std::size(kCountFunctions) ? static_cast<double>(kCountFunctions[id].function(take(used))) : 0;
}
// One top-level block of the editor's HTML: its Markdown, or null where the whole
// document's conversion must answer (convert.hpp).
val block_html_to_markdown(std::size_t used) {
  auto markdown = markdown::block_html_to_markdown(take(used));
  // Null and an empty text mean different things here: an empty text is a finished answer for this
  // block, while null sends the caller to the conversion of the whole document.
  return markdown ? give(std::move(*markdown)) : val::null();
}
double reading_time_minutes(double words) {
  // Numbers arrive from JavaScript as doubles, and converting a negative one or NaN to an unsigned
  // integer is undefined in C++. The comparison is false for both, so they become 0; a fraction is
  // cut off, 199.9 giving 199.
  return static_cast<double>(counts::reading_time_minutes(words > 0 ? static_cast<std::size_t>(words) : 0));
}
// Here the value comes as a direct parameter and not through take(), and `secrets` is a JSON array
// that string_list unpacks.
val redact_secrets(const Text& value, const Text& secrets) {
  return give(secrets::redact_secrets(value, string_list(secrets)));
}

// --- records as JSON text ---------------------------------------------------------
val score_article(const Text& title, const Text& meta, const Text& keyword, const Text& lsi, const Text& site,
                  std::size_t used) {
  // The input is filled by position: title, meta, keyword, related keywords, body, site. The body
  // goes before the site although `used` comes last among the parameters, and swapping two
  // neighbouring texts would still compile.
  return give(
      edge::score_to_json(seo::score_article({title, meta, keyword, string_list(lsi), Text(take(used)), site})));
}
// [{"id", "title", "focusKeyword", "publishedUrl"}], missing members as "".
std::vector<seo::LibraryArticle> library_articles(const Text& json_text) {
  std::vector<seo::LibraryArticle> out;
  const auto document = json::Document::parse(json_text);
  if (!document) return out;
  const json::Value list = document->root();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json::Value entry = list.element(i);
    // A member that is not a string, such as a number, is read as "" too. An entry is kept even if
    // all its members end up empty, so the result has as many articles as the list has elements.
    auto member = [&](std::u16string_view name) {
      const json::Value value = entry.member(name);
      return value.is_string() ? Text(value.string()) : Text();
    };
    // Filled by position, so the order of these four must follow the fields of
    // seo::LibraryArticle.
    out.push_back({member(u"id"), member(u"title"), member(u"focusKeyword"), member(u"publishedUrl")});
  }
  return out;
}
val suggest_internal_links(const Text& site, const Text& others, std::size_t used) {
  return give(edge::suggestions_to_json(seo::suggest_internal_links(take(used), site, library_articles(others))));
}
val insert_internal_link(double start, double length, const Text& address, std::size_t used) {
  // Guards the conversion from a JavaScript number to an unsigned offset: -3 and NaN become 0, and
  // 7.9 becomes 7. Whether the range lies within the text is left to the engine's function.
  const auto offset = [](double value) { return value > 0 ? static_cast<std::size_t>(value) : std::size_t{0}; };
  return give(seo::insert_internal_link(take(used), {offset(start), offset(length)}, address));
}
// The body with every occurrence of the keyword in the keyword's own spelling.
val unify_keyword_spelling(const Text& keyword, std::size_t used) {
  return give(text::unify_keyword_spelling(take(used), keyword));
}
// Unlike score_article, this takes the content as a direct parameter, so the caller passes no
// `used` length.
val analyze_keyword(const Text& content, const Text& keyword, const Text& lsi) {
  return give(edge::analysis_to_json(seo::analyze_keyword(content, keyword, string_list(lsi))));
}
// The link targets the Markdown reader turns into links, for the editor's link form.
bool is_allowed_link_target(const Text& target) { return markdown::is_allowed_link_target(target); }
// Gives the page fixed English identifiers, not text in the user's language, so changing one
// breaks code that compares them. The seo:: prefix inside is needed because this function has the
// same name as the engine's. The last return covers a value outside the enumerators and agrees
// with the lowest band.
std::string score_band(int total) {
  switch (seo::score_band(total)) {
    case seo::ScoreBand::kExcellent: return "excellent";
    case seo::ScoreBand::kGood: return "good";
    case seo::ScoreBand::kNeedsWork: return "needs-work";
  }
  return "needs-work";
}
// "null" where the JavaScript normaliser throws.
val normalize_outline(const Text& value_json) {
  const auto document = json::Document::parse(value_json);
  // Two failures meet here: text that is not JSON, and JSON from which the normaliser can make no
  // outline. Both leave `outline` empty.
  const auto outline = document ? answers::normalize_outline(document->root()) : std::nullopt;
  // The failure is the four-letter JSON text, not val::null() as in block_html_to_markdown, so the
  // caller can parse the result the same way in both cases.
  return give(outline ? edge::outline_to_json(*outline) : Text(u"null"));
}

// --- prompts ------------------------------------------------------------------------
val build_outline_prompt(const Text& keyword, const Text& targets, const Text& tone, const Text& audience) {
  // `targets` is a JSON array of strings; the other parameters are plain text and go to the prompt
  // builder as they are.
  return give(prompts::build_outline_prompt(keyword, string_list(targets), tone, audience));
}
val build_section_prompt(const Text& input, int word_count) {
  return give(prompts::build_section_prompt(section_input(input), word_count));
}
val build_section_part_prompt(const Text& input, int part, const Text& previous) {
  // `input` is the same JSON object that build_section_prompt takes, and it is parsed again on
  // each call, since nothing is kept between the parts.
  return give(prompts::build_section_part_prompt(section_input(input), part, previous));
}
// The answers come as one JSON array, and their order there is the order in which the parts are
// handed on for joining.
val join_section_parts(const Text& answers) { return give(prompts::join_section_parts(string_list(answers))); }
val build_rewrite_prompt(const Text& content, const Text& keyword, const Text& tone) {
  return give(prompts::build_rewrite_prompt(content, keyword, tone));
}
val build_video_script_prompt(const Text& content, const Text& keyword, double seconds) {
  // The length stays a double all the way, so a fraction of a second reaches the prompt builder
  // uncut.
  return give(prompts::build_video_script_prompt(content, keyword, seconds));
}
val build_social_post_prompt(const Text& content, const Text& keyword, const Text& platform) {
  return give(prompts::build_social_post_prompt(content, keyword, platform));
}
val build_email_prompt(const Text& content, const Text& keyword) {
  return give(prompts::build_email_prompt(content, keyword));
}

}  // namespace

// These strings are the names that JavaScript calls, so renaming one breaks the page while the C++
// still compiles. A function of one text needs no line here, only a row in kTextFunctions; one
// with more parameters or another result type must be registered.
EMSCRIPTEN_BINDINGS(quillora_engine) {
  using emscripten::function;
  function("lastResultWasIllFormed", &wasm::last_result_was_ill_formed);
  function("inputBuffer", &wasm::input_buffer);
  // To be called before runText and countText, which know functions only by the ids listed here.
  function("functionIds", &function_ids);
  function("runText", &run_text);
  function("countText", &count_text);
  function("blockHtmlToMarkdown", &block_html_to_markdown);
  function("readingTimeMinutes", &reading_time_minutes);
  function("redactSecrets", &redact_secrets);

  function("scoreArticle", &score_article);
  function("analyzeKeyword", &analyze_keyword);
  function("scoreBand", &score_band);
  function("suggestInternalLinks", &suggest_internal_links);
  function("insertInternalLink", &insert_internal_link);
  function("unifyKeywordSpelling", &unify_keyword_spelling);
  function("normalizeOutline", &normalize_outline);
  function("isAllowedLinkTarget", &is_allowed_link_target);

  function("buildOutlinePrompt", &build_outline_prompt);
  function("buildSectionPrompt", &build_section_prompt);
  function("buildSectionPartPrompt", &build_section_part_prompt);
  function("joinSectionParts", &join_section_parts);
  function("buildRewritePrompt", &build_rewrite_prompt);
  function("buildVideoScriptPrompt", &build_video_script_prompt);
  function("buildSocialPostPrompt", &build_social_post_prompt);
  function("buildEmailPrompt", &build_email_prompt);
}
