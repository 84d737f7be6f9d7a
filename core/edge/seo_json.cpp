/*
 * Turns score, link suggestion and keyword analysis records into JSON text through a JsonWriter.
 * The score and analysis writers both end with the shared spellings helper, so that list has the
 * same form in both results. The score's members are written apart from their enclosing braces,
 * which lets a caller place them in an object of its own. Order matters throughout: a key must be
 * followed directly by its value, and whatever is opened must be closed before the text is taken.
 */
#include "edge/json_writer.hpp"
#include "edge/records.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::edge {

namespace {

// Only when the body mixes spellings, so that results without them stay as they were.
void write_spellings(JsonWriter& out, const std::vector<seo::KeywordSpelling>& spellings) {
  if (spellings.empty()) return;
  out.key(u"keywordSpellings").begin_array();
  for (const auto& spelling : spellings) {
    out.begin_object()
        .key(u"form")
        .string(spelling.form)
        .key(u"count")
        .number(static_cast<double>(spelling.count))
        .end_object();
  }
  out.end_array();
}

}  // namespace

void write_score_members(JsonWriter& out, const seo::SeoScoreResult& result,
                         std::optional<messages::Language> as_text) {
  // Titles and feedback all pass through here, so one call cannot mix rendered sentences with
  // message records. It returns nothing, which is why the chains below stop after a key and start
  // again once the value is written.
  auto write = [&](const messages::Message& message) {
    if (as_text) {
      out.string(text::u16(messages::render(message, *as_text)));
    } else {
      out.message(message);
    }
  };
  out.key(u"totalScore").number(result.total_score).key(u"checklist").begin_array();
  for (const auto& item : result.checklist) {
    out.begin_object().key(u"id").string(item.id).key(u"title");
    write(item.title);
    out.key(u"passed")
        .boolean(item.passed)
        .key(u"weight")
        .number(item.weight)
        .key(u"points")
        .number(item.points)
        .key(u"feedback");
    write(item.feedback);
    out.end_object();
  }
  out.end_array().key(u"advice").begin_array();
  for (const auto& advice : result.advice) {
    out.begin_object().key(u"id").string(advice.id).key(u"title");
    write(advice.title);
    out.key(u"status").string(seo::advice_status_name(advice.status)).key(u"feedback");
    write(advice.feedback);
    out.end_object();
  }
  out.end_array();
  // Comes after the advice array is closed, as the spellings are a member beside it; the object
  // itself stays open for the caller to end.
  write_spellings(out, result.keyword_spellings);
}

std::u16string score_to_json(const seo::SeoScoreResult& result) {
  JsonWriter out;
  out.begin_object();
  write_score_members(out, result);
  return out.end_object().take();
}

std::u16string suggestions_to_json(const std::vector<seo::LinkSuggestion>& suggestions) {
  JsonWriter out;
  out.begin_array();
  for (const auto& suggestion : suggestions) {
    out.begin_object()
        .key(u"id")
        .string(suggestion.id)
        .key(u"title")
        .string(suggestion.title)
        .key(u"publishedUrl")
        .string(suggestion.published_url)
        .key(u"start")
        .number(static_cast<double>(suggestion.occurrence.start))
        .key(u"length")
        .number(static_cast<double>(suggestion.occurrence.length))
        .key(u"text")
        .string(suggestion.text)
        .end_object();
  }
  return out.end_array().take();
}

std::u16string analysis_to_json(const seo::KeywordAnalysis& analysis) {
  // A percentage: 3 of 4 terms found gives 3 * 100.0 / 4 = 75. With no terms to look for it is
  // 100, which also avoids dividing by zero.
  const double coverage = analysis.lsi_total == 0 ? 100.0
                                                  : static_cast<double>(analysis.lsi_found) * 100.0 /
                                                        static_cast<double>(analysis.lsi_total);
  JsonWriter out;
  // The density goes in as already formatted text through raw, so it stands as a number and not as
  // a quoted string.
  out.begin_object()
      .key(u"totalWords")
      .number(static_cast<double>(analysis.total_words))
      .key(u"occurrences")
      .number(static_cast<double>(analysis.occurrences))
      .key(u"density")
      .raw(seo::format_hundredths(analysis.density_hundredths))
      .key(u"inFirst100Words")
      .boolean(analysis.in_first_100_words)
      .key(u"status")
      .string(seo::density_status_name(analysis.status))
      .key(u"recommendation")
      .message(analysis.recommendation)
      .key(u"lsiCoverage")
      .number(coverage);
  write_spellings(out, analysis.spellings);
  return out.end_object().take();
}

}  // namespace quillora::edge
