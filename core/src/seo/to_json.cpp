/*
 * Writes the score result and the keyword analysis as JSON text, appending the keys in a fixed
 * order. Text values go through json::append_string, which has to supply the quotes, as none are
 * written around them here. Numbers are appended bare.
 */
#include "quillora/json/json.hpp"
#include "quillora/seo/score.hpp"

namespace quillora::seo {

std::u16string score_to_json(const SeoScoreResult& result) {
  std::u16string out = u"{\"totalScore\":" + json::number_to_string(result.total_score) + u",\"checklist\":[";
  for (std::size_t i = 0; i < result.checklist.size(); ++i) {
    const auto& item = result.checklist[i];
    if (i > 0) out += u',';
    out += u"{\"id\":";
    json::append_string(out, item.id);
    out += u",\"title\":";
    json::append_string(out, item.title);
    out += item.passed ? u",\"passed\":true" : u",\"passed\":false";
    out += u",\"weight\":" + json::number_to_string(item.weight);
    out += u",\"points\":" + json::number_to_string(item.points);
    out += u",\"feedback\":";
    json::append_string(out, item.feedback);
    out += u'}';
  }
  return out + u"]}";
}

std::u16string analysis_to_json(const KeywordAnalysis& analysis) {
  // The conversion to double is exact for counts up to 2^53.
  auto number = [](std::size_t value) { return json::number_to_string(static_cast<double>(value)); };
  std::u16string out = u"{\"totalWords\":" + number(analysis.total_words);
  out += u",\"occurrences\":" + number(analysis.occurrences);
  // The formatted density serves directly as a JSON number: 250 hundredths become 2.5, with no
  // quotes and no trailing zeros.
  out += u",\"density\":" + format_hundredths(analysis.density_hundredths);
  out += u",\"inFirst100Words\":";
  out += analysis.in_first_100_words ? u"true" : u"false";
  out += u",\"status\":";
  json::append_string(out, density_status_name(analysis.status));
  out += u",\"recommendation\":";
  json::append_string(out, analysis.recommendation);
  // Coverage is not rounded here, unlike in the checklist feedback: 1 of 3 gives 33.33... and not
  // 33. An empty list counts as 100, which also avoids dividing by zero.
  const double coverage = analysis.lsi_total == 0 ? 100.0
                                                  : static_cast<double>(analysis.lsi_found) * 100.0 /
                                                        static_cast<double>(analysis.lsi_total);
  out += u",\"lsiCoverage\":" + json::number_to_string(coverage);
  return out + u"}";
}

}  // namespace quillora::seo
