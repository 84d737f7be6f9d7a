#include "quillora/seo/score.hpp"

#include <algorithm>

#include "../markdown/opaque.hpp"
#include "../text/lower_table.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/seo/links.hpp"
#include "quillora/text/decimal.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/spelling.hpp"
#include "quillora/text/utf.hpp"
#include "scan.hpp"

namespace quillora::seo {

namespace {

using text::contains;
using text::to_lower;
using text::trim;

std::u16string number(std::uint64_t value) { return text::decimal(value); }

// Rounds numerator / denominator to the nearest integer, an exact half going up.
std::uint64_t round_half_up(std::uint64_t numerator, std::uint64_t denominator) {
  // Integer form of adding one half before dividing: 5 / 2 gives (10 + 2) / 4 = 3, and 7 / 3 gives
  // (14 + 3) / 6 = 2. The denominator must not be zero.
  return (2 * numerator + denominator) / (2 * denominator);
}

struct Headings {
  std::size_t h1 = 0;
  bool h2_with_keyword = false;
};

Headings scan_headings(std::u16string_view content, std::u16string_view keyword) {
  Headings result;
  markdown::for_each_line(content, [&](const markdown::MarkdownLine& line) {
    if (line.kind != markdown::LineKind::kHeading) return;
    if (line.level == 1) ++result.h1;
    if (line.level == 2 && !result.h2_with_keyword) {
      result.h2_with_keyword = keyword.empty() || text::SpellingSearcher(keyword).contains(to_lower(line.line));
    }
  });
  return result;
}

// The FAQ test on the lower case of the raw content, without building it: the three
// phrases hold no character that a longer mapping (İ) or Final_Sigma could produce, so
// comparing each unit's own lower case is the same test. Each phrase is anchored on a
// letter that is rare in Vietnamese text ("q", "ặ", "ắ"), found a block of units at a
// time; only there is the phrase compared, so the scan stays linear and cheap.
bool phrase_at(std::u16string_view content, std::size_t at, std::u16string_view phrase) {
  // Keeps the comparison inside the content when an anchor letter stands close to the end.
  if (at + phrase.size() > content.size()) return false;
  for (std::size_t k = 0; k < phrase.size(); ++k) {
    if (text::table::lower_bmp(content[at + k]) != phrase[k]) return false;
  }
  return true;
}

bool mentions_faq(std::u16string_view content) {
  struct Anchored {
    std::u16string_view phrase;
    std::size_t anchor;  // index of the anchor letter in the phrase
  };
  static constexpr Anchored kPhrases[] = {{u"faq", 2}, {u"câu hỏi thường gặp", 16}, {u"thắc mắc", 2}};
  auto check = [&](std::size_t at) {
    const char16_t lower = text::table::lower_bmp(content[at]);
    for (const auto& [phrase, anchor] : kPhrases) {
      // `at >= anchor` comes before the subtraction, which would otherwise wrap around for an
      // anchor letter near the start. For "FAQ" at the start of the content, "Q" is at 2, so the
      // comparison begins at 0.
      if (lower == phrase[anchor] && at >= anchor && phrase_at(content, at - anchor, phrase)) return true;
    }
    return false;
  };
  // Where a unit may be an anchor: "q" or "Q", "ặ" or "Ặ", "ắ" or "Ắ".
  static constexpr text::UnitClass kAnchors[] = {{0xFFDF, u'Q'}, {0xFFFE, 0x1EB6}, {0xFFFE, 0x1EAE}};
  // Each search restarts one unit after the last candidate, so a failed comparison does not hide a
  // later phrase.
  for (std::size_t i = text::find_in_classes(content, kAnchors); i != std::u16string_view::npos;
       i = text::find_in_classes(content, kAnchors, i + 1)) {
    if (check(i)) return true;
  }
  return false;
}

using messages::Message;

// A message's number parameter.
messages::Param count(std::string name, std::uint64_t value) { return {std::move(name), std::to_string(value)}; }

SeoCheckItem item(std::u16string_view id, const char* title, int weight, bool passed, int points, Message feedback) {
  return SeoCheckItem{std::u16string(id), Message{title, {}}, passed, weight, points, std::move(feedback)};
}

}  // namespace

std::u16string_view density_status_name(DensityStatus status) {
  switch (status) {
    case DensityStatus::kOptimal: return u"OPTIMAL";
    case DensityStatus::kWarningLow: return u"WARNING_LOW";
    case DensityStatus::kWarningStuffing: return u"WARNING_STUFFING";
  }
  return u"OPTIMAL";
}

// Prints hundredths as a decimal without trailing zeros: 250 gives "2.5", 205 gives "2.05" and 300
// gives "3". The tens digit is written even when it is zero, or 205 would read as 2.5.
std::u16string format_hundredths(std::uint64_t hundredths) {
  std::u16string out = number(hundredths / 100);
  const std::uint64_t fraction = hundredths % 100;
  if (fraction != 0) {
    out += u'.';
    out += static_cast<char16_t>(u'0' + fraction / 10);
    if (fraction % 10 != 0) out += static_cast<char16_t>(u'0' + fraction % 10);
  }
  return out;
}

ScoreBand score_band(int total_score) {
  if (total_score >= 80) return ScoreBand::kExcellent;
  if (total_score >= 60) return ScoreBand::kGood;
  return ScoreBand::kNeedsWork;
}

KeywordAnalysis analyze_keyword(std::u16string_view content, std::u16string_view focus_keyword,
                                const std::vector<std::u16string>& lsi_keywords) {
  // Decomposed text (pasted from some systems) is analysed as the composed text it shows.
  std::vector<std::u16string> lsi;
  lsi.reserve(lsi_keywords.size());
  for (const auto& keyword : lsi_keywords) lsi.push_back(text::to_nfc(keyword));
  std::u16string composed_content;
  return analyze_scan(scan_content(text::composed(content, composed_content)), text::to_nfc(focus_keyword), lsi);
}

KeywordAnalysis analyze_scan(const ContentScan& scan, std::u16string_view focus_keyword,
                             const std::vector<std::u16string>& lsi_keywords) {
  KeywordAnalysis result;
  const std::u16string& lower = scan.lower;
  const std::u16string keyword = to_lower(trim(focus_keyword));
  result.total_words = scan.words;
  // The searchers read the text's spelling only around their candidates: no key of the whole text.
  const text::SpellingSearcher searcher(keyword);
  result.occurrences = keyword.empty() ? 1 : searcher.count_non_overlapping(lower, {});
  if (!keyword.empty() && result.occurrences > 1 && searcher.has_spellings()) {
    auto forms = text::keyword_spellings(lower, keyword);
    if (forms.size() > 1) {
      for (auto& [form, n] : forms) result.spellings.push_back({std::move(form), n});
    }
  }
  result.keyword_words = text::count_words(keyword);
  const std::uint64_t divisor = result.total_words > 0 ? result.total_words : 1;
  result.density_hundredths =
      round_half_up(static_cast<std::uint64_t>(result.occurrences) * result.keyword_words * 10000, divisor);
  result.in_first_100_words = keyword.empty() || searcher.contains(scan.opening_lower);

  // The note on the opening has its own sentence with each verdict, so that no message nests another.
  const bool note_opening = !result.in_first_100_words && result.total_words >= 50;
  messages::Message& advice = result.recommendation;
  if (result.density_hundredths > 350) {
    result.status = DensityStatus::kWarningStuffing;
    advice.code = note_opening ? "seo.densityHighOpening" : "seo.densityHigh";
  } else if (result.density_hundredths < 80 && result.occurrences > 0) {
    result.status = DensityStatus::kWarningLow;
    advice.code = note_opening ? "seo.densityLowOpening" : "seo.densityLow";
  } else {
    advice.code = note_opening ? "seo.densityGoodOpening" : "seo.densityGood";
  }
  if (result.status != DensityStatus::kOptimal) {
    advice.params.push_back({"density", text::u8(format_hundredths(result.density_hundredths))});
  }

  result.lsi_total = lsi_keywords.size();
  for (const auto& entry : lsi_keywords) {
    const std::u16string wanted = to_lower(trim(entry));
    const text::SpellingSearcher lsi(wanted);
    if (wanted.empty() || lsi.contains(lower)) ++result.lsi_found;
  }
  return result;
}

SeoScoreResult score_article(const SeoScoreInput& given) {
  // Decomposed text is scored as the composed text it shows, lengths included; composed
  // text, the usual case, is not copied.
  const auto quick = [](const std::u16string& value) { return text::is_nfc_quick(value); };
  const bool composed = quick(given.title) && quick(given.meta_description) && quick(given.focus_keyword) &&
                        quick(given.content) &&
                        std::all_of(given.lsi_keywords.begin(), given.lsi_keywords.end(), quick);
  SeoScoreInput copy;
  if (!composed) {
    copy = given;
    for (auto* field : {&copy.title, &copy.meta_description, &copy.focus_keyword, &copy.content})
      *field = text::to_nfc(*field);
    for (auto& keyword : copy.lsi_keywords) keyword = text::to_nfc(keyword);
  }
  const SeoScoreInput& input = composed ? given : copy;
  const ContentScan scan = scan_content(input.content);
  const KeywordAnalysis analysis = analyze_scan(scan, input.focus_keyword, input.lsi_keywords);
  const std::u16string keyword = to_lower(trim(input.focus_keyword));
  SeoScoreResult result;
  auto& list = result.checklist;
  list.reserve(9);

  {
    const std::size_t length = input.title.size();
    const bool has_keyword = !keyword.empty() && text::SpellingSearcher(keyword).contains(to_lower(trim(input.title)));
    // Wider than the advised 40-65: the label gives the aim, a title a word off it still scores in full.
    const bool in_band = length >= 35 && length <= 70;
    Message feedback = has_keyword && in_band ? Message{"seo.titleGood", {count("length", length)}}
                       : has_keyword          ? Message{"seo.titleLength", {count("length", length)}}
                                              : Message{"seo.titleNoKeyword", {}};
    list.push_back(item(u"TITLE_KEYWORD", "seo.titleCheck", 15, has_keyword && in_band,
                        has_keyword ? (in_band ? 15 : 8) : 0, std::move(feedback)));
  }
  {
    const std::size_t length = input.meta_description.size();
    const bool has_keyword =
        !keyword.empty() && text::SpellingSearcher(keyword).contains(to_lower(trim(input.meta_description)));
    // Wider than the advised 130-160: the label gives the aim, a description a word off it still scores in full.
    const bool in_band = length >= 120 && length <= 165;
    Message feedback = has_keyword && in_band           ? Message{"seo.metaGood", {count("length", length)}}
                       : input.meta_description.empty() ? Message{"seo.metaMissing", {}}
                       : has_keyword                    ? Message{"seo.metaLength", {count("length", length)}}
                                                        : Message{"seo.metaNoKeyword", {count("length", length)}};
    list.push_back(item(u"META_LENGTH", "seo.metaCheck", 15, has_keyword && in_band,
                        has_keyword ? (in_band ? 15 : 8) : 0, std::move(feedback)));
  }
  list.push_back(item(u"FIRST_100_WORDS", "seo.openingCheck", 10, analysis.in_first_100_words,
                      analysis.in_first_100_words ? 10 : 0,
                      {analysis.in_first_100_words ? "seo.openingGood" : "seo.openingMissing", {}}));
  list.push_back(item(u"KEYWORD_DENSITY", "seo.densityCheck", 15, analysis.status == DensityStatus::kOptimal,
                      analysis.status == DensityStatus::kOptimal      ? 15
                      : analysis.status == DensityStatus::kWarningLow ? 8
                                                                      : 0,
                      analysis.recommendation));

  const Headings headings = scan_headings(input.content, keyword);
  list.push_back(item(u"HEADING_H1", "seo.h1Check", 10, headings.h1 == 1, headings.h1 == 1 ? 10 : 0,
                      headings.h1 == 1   ? Message{"seo.h1Good", {}}
                      : headings.h1 == 0 ? Message{"seo.h1Missing", {}}
                                         : Message{"seo.h1Many", {count("count", headings.h1)}}));
  list.push_back(item(u"HEADING_H2_KEYWORD", "seo.h2Check", 10, headings.h2_with_keyword,
                      headings.h2_with_keyword ? 10 : 0,
                      {headings.h2_with_keyword ? "seo.h2Good" : "seo.h2Missing", {}}));

  const std::size_t words = analysis.total_words;
  list.push_back(item(u"CONTENT_LENGTH", "seo.lengthCheck", 10, words >= 600,
                      words >= 600   ? 10
                      : words >= 300 ? 5
                                     : 0,
                      {words >= 600 ? "seo.lengthGood" : "seo.lengthShort", {count("count", words)}}));

  // An opaque block's Base64 may spell "faq" by chance.
  std::u16string kept;
  const bool faq =
      mentions_faq(scan.without_opaque ? input.content : markdown::opaque::without_lines(input.content, kept));
  list.push_back(
      item(u"FAQ_SECTION", "seo.faqCheck", 5, faq, faq ? 5 : 0, {faq ? "seo.faqGood" : "seo.faqMissing", {}}));

  const std::uint64_t found = analysis.lsi_found;
  const std::uint64_t total = analysis.lsi_total;
  const bool covered = total == 0 || found * 2 >= total;
  const std::uint64_t coverage = total == 0 ? 100 : round_half_up(found * 100, total);
  list.push_back(item(u"LSI_COVERAGE", "seo.lsiCheck", 10, covered, covered ? 10 : 4,
                      {covered ? "seo.lsiGood" : "seo.lsiLow", {count("percent", coverage)}}));

  for (const auto& check : list) result.total_score += check.points;
  result.keyword_spellings = analysis.spellings;
  result.advice = link_advice_of(input.content, &scan, input.focus_keyword, input.site_address);
  return result;
}

}  // namespace quillora::seo
