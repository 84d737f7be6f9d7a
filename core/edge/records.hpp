#pragma once

#include <optional>
#include <string>

#include "edge/json_writer.hpp"
#include "quillora/answers/channels.hpp"
#include "quillora/answers/outline.hpp"
#include "quillora/counts/counts.hpp"
#include "quillora/seo/links.hpp"
#include "quillora/seo/score.hpp"

// The domain's records as the page's JSON, with the member names of
// page/src/engine/types.ts; the shared case tables check both sides.
namespace quillora::edge {

// {"totalScore", "checklist": [{"id", "title", "passed", "weight", "points", "feedback"}],
//  "advice": [{"id", "title", "status" ("passed" | "failed" | "notApplicable"), "feedback"}]}
std::u16string score_to_json(const seo::SeoScoreResult& result);
// The score's members into an open object. With a language, titles and feedback are
// their sentences in it (the command-line tool's report) instead of messages.
void write_score_members(JsonWriter& out, const seo::SeoScoreResult& result,
                         std::optional<messages::Language> as_text = std::nullopt);
// [{"id", "title", "publishedUrl" ("" when none), "start", "length", "text"}]
std::u16string suggestions_to_json(const std::vector<seo::LinkSuggestion>& suggestions);
// {"totalWords", "occurrences", "density" (a number), "inFirst100Words", "status" (by name),
//  "recommendation", "lsiCoverage"}
std::u16string analysis_to_json(const seo::KeywordAnalysis& analysis);

// [{"text", "bold"}, ...] and [{"kind": "heading1" | ... | "normal", "text"}, ...]
std::u16string docx_runs_to_json(const std::vector<counts::DocxRun>& runs);
std::u16string docx_lines_to_json(const std::vector<counts::DocxLine>& lines);

// {"searchIntent", "titles", "metaDescription", "outline": [{"heading", "level", "keyPoints"}],
//  "faq": [{"question", "answer"}]}
std::u16string outline_to_json(const answers::ArticleOutline& outline);

// The channel records; a verbatim value as the answer wrote it.
std::u16string video_script_to_json(const answers::VideoScript& script);
std::u16string social_post_to_json(const answers::SocialPost& post);
std::u16string email_newsletter_to_json(const answers::EmailNewsletter& email);

}  // namespace quillora::edge
