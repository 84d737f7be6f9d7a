/*
 * Scores an article against a focus keyword and produces a checklist with points and Vietnamese
 * feedback. analyze_keyword takes the lower-cased text, word count and opening words from
 * scan_content and derives density, status and secondary keyword coverage from them. score_article
 * builds on that analysis, adds its own tests of the title, the description and the raw content,
 * and sums the points. Keyword comparisons are made with both sides lower-cased.
 */
#include "quillora/seo/score.hpp"

#include "../text/lower_table.hpp"
#include "quillora/text/decimal.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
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

// Works on raw lines, because stripping the markdown would remove the marks it looks for. The
// keyword must already be lower-cased, as only the line is lowered here. An empty keyword is met
// by the first H2.
Headings scan_headings(std::u16string_view content, std::u16string_view keyword) {
  Headings result;
  std::size_t start = 0;
  // The last line has no newline: `end` becomes the content size and `start` then moves one past
  // it, which ends the loop. Empty content still gives one empty line.
  while (start <= content.size()) {
    std::size_t end = text::find_unit(content, u'\n', start);
    if (end == std::u16string_view::npos) end = content.size();
    const std::u16string_view line = trim(content.substr(start, end - start));
    // The line was trimmed, so a "#" with nothing but spaces after it has lost them and does not
    // count. "## " cannot match here either, its second unit being "#".
    if (line.starts_with(u"# ")) ++result.h1;
    if (line.starts_with(u"## ") && !result.h2_with_keyword) {
      result.h2_with_keyword = keyword.empty() || contains(to_lower(line), keyword);
    }
    start = end + 1;
  }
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

// Takes `weight` before `passed`, while the struct is filled with `passed` first; keep the two
// orders apart when adding a field.
SeoCheckItem item(std::u16string_view id, std::u16string_view title, int weight, bool passed, int points,
                  std::u16string feedback) {
  return SeoCheckItem{std::u16string(id), std::u16string(title), passed, weight, points, std::move(feedback)};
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

// The steps depend on each other: counts give the density, the density gives the status and its
// advice, and the note on the opening words is appended to that advice.
KeywordAnalysis analyze_keyword(std::u16string_view content, std::u16string_view focus_keyword,
                                const std::vector<std::u16string>& lsi_keywords) {
  KeywordAnalysis result;
  const ContentScan scan = scan_content(content);
  const std::u16string& lower = scan.lower;
  const std::u16string keyword = to_lower(trim(focus_keyword));
  result.total_words = scan.words;
  // An empty keyword counts as one occurrence but has zero words, so its density is 0 and the
  // status becomes kWarningLow.
  result.occurrences = keyword.empty() ? 1 : text::Searcher(keyword).count_non_overlapping(lower);
  result.keyword_words = text::count_words(keyword);
  // Content without words would otherwise divide by zero.
  const std::uint64_t divisor = result.total_words > 0 ? result.total_words : 1;
  // Density is the share of all words taken up by the keyword, in hundredths of a percent. Three
  // occurrences of a two-word keyword in 400 words give 3 * 2 * 10000 / 400 = 150, that is 1.5%.
  result.density_hundredths =
      round_half_up(static_cast<std::uint64_t>(result.occurrences) * result.keyword_words * 10000, divisor);
  result.in_first_100_words = keyword.empty() || contains(scan.opening_lower, keyword);

  const std::u16string density = format_hundredths(result.density_hundredths);
  // The limits are 3.5% and 0.8%, and both values themselves still fall outside the two warnings.
  if (result.density_hundredths > 350) {
    result.status = DensityStatus::kWarningStuffing;
    result.recommendation = u"Mật độ từ khóa quá cao (" + density +
                            u"%). Bạn nên giảm tần suất xuất hiện xuống khoảng 1.0% - 2.5% để tránh bị Google phạt "
                            u"lỗi nhồi nhét từ khóa (Keyword Stuffing).";
  } else if (result.density_hundredths < 80 && result.occurrences > 0) {
    result.status = DensityStatus::kWarningLow;
    result.recommendation =
        u"Mật độ từ khóa hơi thấp (" + density + u"%). Bạn nên bổ sung thêm từ khóa vào nội dung một cách tự nhiên.";
  } else {
    result.recommendation = u"Mật độ từ khóa đạt chuẩn SEO lý tưởng.";
  }
  // Texts under 50 words get no such note. It follows whichever advice was chosen above and leaves
  // the status unchanged.
  if (!result.in_first_100_words && result.total_words >= 50) {
    result.recommendation += u" Lưu ý: Từ khóa chính nên xuất hiện trong 100 từ đầu tiên của bài viết (phần mở bài).";
  }

  result.lsi_total = lsi_keywords.size();
  for (const auto& entry : lsi_keywords) {
    const std::u16string wanted = to_lower(trim(entry));
    // A blank entry counts as found, since it is also included in lsi_total; leaving it out here
    // alone would lower the coverage.
    if (wanted.empty() || contains(lower, wanted)) ++result.lsi_found;
  }
  return result;
}

// Adds nine checks in a fixed order, whose weights sum to 100. An empty keyword fails the title
// and description checks but passes the opening words and, given any H2, the H2 check.
SeoScoreResult score_article(const SeoScoreInput& input) {
  const KeywordAnalysis analysis = analyze_keyword(input.content, input.focus_keyword, input.lsi_keywords);
  const std::u16string keyword = to_lower(trim(input.focus_keyword));
  SeoScoreResult result;
  auto& list = result.checklist;
  list.reserve(9);

  {
    // Length is counted in UTF-16 units of the title as given, spaces at the ends included,
    // although the keyword search uses the trimmed title.
    const std::size_t length = input.title.size();
    const bool has_keyword = !keyword.empty() && contains(to_lower(trim(input.title)), keyword);
    // Wider than the advised 40-65: the label gives the aim, a title a word off it still scores in full.
    const bool in_band = length >= 35 && length <= 70;
    const std::u16string len = number(length);
    std::u16string feedback =
        has_keyword && in_band ? u"Tuyệt vời! Tiêu đề đạt " + len + u" ký tự và chứa từ khóa chính."
        : has_keyword ? u"Độ dài tiêu đề (" + len + u" ký tự) chưa tối ưu cho SERP (khuyến nghị 40-65 ký tự)."
                      : u"Tiêu đề chưa chứa từ khóa chính.";
    // The keyword decides first: with it, a length from 35 to 70 earns 15 points and any other 8;
    // without it the title earns 0 whatever its length.
    list.push_back(item(u"TITLE_KEYWORD", u"Tiêu đề (Title) chứa từ khóa chính và độ dài hợp lý (40-65 ký tự)", 15,
                        has_keyword && in_band, has_keyword ? (in_band ? 15 : 8) : 0, std::move(feedback)));
  }
  {
    const std::size_t length = input.meta_description.size();
    const bool has_keyword = !keyword.empty() && contains(to_lower(trim(input.meta_description)), keyword);
    // Wider than the advised 130-160: the label gives the aim, a description a word off it still scores in full.
    const bool in_band = length >= 120 && length <= 165;
    const std::u16string len = number(length);
    // The empty description is tested before the keyword cases, so that it gets its own message
    // and not the one about a missing keyword.
    std::u16string feedback = has_keyword && in_band ? u"Meta description chuẩn On-page (" + len + u" ký tự)."
                              : input.meta_description.empty() ? u"Chưa có đoạn mô tả Meta Description."
                              : has_keyword ? u"Đoạn Meta (" + len + u" ký tự) quá ngắn hoặc quá dài."
                                            : u"Đoạn Meta (" + len + u" ký tự) chưa chứa từ khóa chính.";
    list.push_back(item(u"META_LENGTH", u"Meta Description chứa từ khóa và độ dài chuẩn (130-160 ký tự)", 15,
                        has_keyword && in_band, has_keyword ? (in_band ? 15 : 8) : 0, std::move(feedback)));
  }
  list.push_back(item(u"FIRST_100_WORDS", u"Từ khóa chính xuất hiện trong 100 từ đầu tiên", 10,
                      analysis.in_first_100_words, analysis.in_first_100_words ? 10 : 0,
                      analysis.in_first_100_words
                          ? u"Đạt chuẩn: Người đọc và công cụ tìm kiếm nhận biết chủ đề ngay từ phần mở bài."
                          : u"Cần bổ sung từ khóa chính vào đoạn mở đầu bài viết."));
  // Too low a density still earns 8 points, while stuffing earns none.
  list.push_back(item(u"KEYWORD_DENSITY", u"Mật độ từ khóa On-page trong khoảng tối ưu (1.0% - 2.5%)", 15,
                      analysis.status == DensityStatus::kOptimal,
                      analysis.status == DensityStatus::kOptimal      ? 15
                      : analysis.status == DensityStatus::kWarningLow ? 8
                                                                      : 0,
                      analysis.recommendation));

  const Headings headings = scan_headings(input.content, keyword);
  list.push_back(
      item(u"HEADING_H1", u"Có duy nhất 1 thẻ Heading 1 (H1)", 10, headings.h1 == 1, headings.h1 == 1 ? 10 : 0,
           headings.h1 == 1   ? u"Đạt chuẩn cấu trúc phân cấp H1."
           : headings.h1 == 0 ? u"Bài viết đang thiếu thẻ H1."
                              : u"Phát hiện " + number(headings.h1) + u" thẻ H1 (chỉ nên có duy nhất 1 thẻ H1)."));
  list.push_back(item(u"HEADING_H2_KEYWORD", u"Từ khóa chính xuất hiện trong ít nhất một thẻ H2", 10,
                      headings.h2_with_keyword, headings.h2_with_keyword ? 10 : 0,
                      headings.h2_with_keyword ? u"Rất tốt, thẻ H2 chứa từ khóa giúp bot tìm kiếm phân loại cấu trúc."
                                               : u"Nên thêm từ khóa chính vào ít nhất 1 tiêu đề H2."));

  const std::size_t words = analysis.total_words;
  // Partial credit starts at 300 words: 299 earn 0 points, 300 earn 5 and 600 earn 10. Only the
  // last counts as passed.
  list.push_back(
      item(u"CONTENT_LENGTH", u"Độ dài bài viết chuyên sâu (> 600 từ)", 10, words >= 600,
           words >= 600   ? 10
           : words >= 300 ? 5
                          : 0,
           words >= 600 ? u"Bài viết có dung lượng tốt (" + number(words) + u" từ)."
                        : u"Bài viết hiện tại (" + number(words) + u" từ) còn ngắn so với tiêu chuẩn bài chuyên sâu."));

  const bool faq = mentions_faq(input.content);
  list.push_back(
      item(u"FAQ_SECTION", u"Có phần Câu Hỏi Thường Gặp (FAQ / Q&A)", 5, faq, faq ? 5 : 0,
           faq ? u"Có phần FAQ giúp mở rộng Search Intent." : u"Nên bổ sung 2-3 câu hỏi thường gặp ở cuối bài."));

  const std::uint64_t found = analysis.lsi_found;
  const std::uint64_t total = analysis.lsi_total;
  // Doubling avoids a division that would cut off the fraction: 1 of 2 passes, while 1 of 3 fails
  // (2 < 3) and is reported as 33%. An empty list passes with 100%.
  const bool covered = total == 0 || found * 2 >= total;
  const std::u16string coverage = number(total == 0 ? 100 : round_half_up(found * 100, total));
  list.push_back(item(u"LSI_COVERAGE", u"Độ phủ từ khóa phụ (LSI Keywords) đạt trên 50%", 10, covered, covered ? 10 : 4,
                      covered ? u"Độ phủ LSI đạt " + coverage + u"%."
                              : u"Độ phủ LSI mới đạt " + coverage + u"%, cần bổ sung thêm các từ khóa liên quan."));

  // Insufficient LSI coverage still gives 4 points, so the points added here come to between 4 and
  // 100.
  for (const auto& check : list) result.total_score += check.points;
  return result;
}

}  // namespace quillora::seo
