#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/json/json.hpp"

// Reading the outline answer of the model. Nothing here throws (except
// std::bad_alloc) and everything is linear, whatever the answer holds.
namespace quillora::answers {

struct OutlineSection {
  std::u16string heading;
  double level = 2;
  std::vector<std::u16string> key_points;
};

struct FaqItem {
  std::u16string question;
  std::u16string answer;
};

struct ArticleOutline {
  std::u16string search_intent;
  std::vector<std::u16string> titles;
  std::u16string meta_description;
  std::vector<OutlineSection> outline;
  std::vector<FaqItem> faq;
};

inline constexpr std::u16string_view kSalvageSearchIntent = u"Tìm hiểu thông tin và các bước On-Page SEO toàn diện";

ArticleOutline parse_outline_response(std::u16string_view answer);
// Closes an answer cut off by the output limit; "{}" when it holds no "{".
std::u16string repair_truncated_json(std::u16string_view text);
// nullopt where the JavaScript normaliser would throw (a null element or root).
// Headings, key points and FAQ texts become strings (numbers and booleans as their
// text, other values dropped or defaulted), so the outline always passes the
// library's saved-data check.
std::optional<ArticleOutline> normalize_outline(json::Value value);
ArticleOutline salvage_outline_fields(std::u16string_view text);

}  // namespace quillora::answers
