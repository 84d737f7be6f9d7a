#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/messages/catalogue.hpp"

// The on-page SEO score. Pure, linear in the content, never throws
// except std::bad_alloc.
namespace quillora::seo {

struct SeoScoreInput {
  std::u16string title;
  std::u16string meta_description;
  std::u16string focus_keyword;
  std::vector<std::u16string> lsi_keywords;
  std::u16string content;
  // The saved WordPress connection's site address: links to its host are internal.
  // Empty when there is none; then only site-relative paths are.
  std::u16string site_address = {};
};

// The title and the feedback are messages (assets/messages/seo.json): the edge writes
// them in the reader's language.
struct SeoCheckItem {
  std::u16string id;
  messages::Message title;
  bool passed = false;
  int weight = 0;
  int points = 0;
  messages::Message feedback;
};

// Advice beside the checklist: it gives no points, so that totals stay comparable
// with every article scored before it existed.
enum class AdviceStatus { kPassed, kFailed, kNotApplicable };
std::u16string_view advice_status_name(AdviceStatus status);  // "passed", "failed", "notApplicable"

struct SeoAdvice {
  std::u16string id;
  messages::Message title;
  AdviceStatus status = AdviceStatus::kFailed;
  messages::Message feedback;

  bool operator==(const SeoAdvice&) const = default;
};

// One accepted spelling of the focus keyword as the body writes it (lower case), with its count.
struct KeywordSpelling {
  std::u16string form;
  std::size_t count = 0;
};

struct SeoScoreResult {
  int total_score = 0;
  std::vector<SeoCheckItem> checklist;
  // The links and images group, in the order of link_advice (links.hpp).
  std::vector<SeoAdvice> advice;
  // The body's spellings of the focus keyword, when it uses more than one.
  std::vector<KeywordSpelling> keyword_spellings;
};

enum class DensityStatus { kOptimal, kWarningLow, kWarningStuffing };
std::u16string_view density_status_name(DensityStatus status);

struct KeywordAnalysis {
  std::size_t total_words = 0;
  std::size_t occurrences = 0;  // an empty keyword counts as one occurrence
  std::size_t keyword_words = 0;
  // The density in hundredths of a percent, rounded with an exact half going up.
  std::uint64_t density_hundredths = 0;
  bool in_first_100_words = false;
  DensityStatus status = DensityStatus::kOptimal;
  messages::Message recommendation;
  std::size_t lsi_found = 0;
  std::size_t lsi_total = 0;  // coverage is lsi_found / lsi_total, 100% when lsi_total is 0
  // Filled only when the body writes the keyword in more than one accepted spelling.
  std::vector<KeywordSpelling> spellings;
};

std::u16string strip_markdown(std::u16string_view content);
std::size_t count_words(std::u16string_view text);
KeywordAnalysis analyze_keyword(std::u16string_view content, std::u16string_view focus_keyword,
                                const std::vector<std::u16string>& lsi_keywords);
SeoScoreResult score_article(const SeoScoreInput& input);

// "2.5", "0", "1.33": the shortest decimal form of a value given in hundredths.
std::u16string format_hundredths(std::uint64_t hundredths);

enum class ScoreBand { kExcellent, kGood, kNeedsWork };
ScoreBand score_band(int total_score);

}  // namespace quillora::seo
