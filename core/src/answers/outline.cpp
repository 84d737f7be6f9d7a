/*
 * Turns the text of an answer into an ArticleOutline, whatever state that text is in.
 * parse_outline_response tries three ways in turn: the cleaned text as JSON, the same text after
 * repair_truncated_json has closed what was cut off, and last a scan of the raw answer for known
 * fields. The first two end in normalize_outline, which can refuse with nullopt and so hand over
 * to the next way. The scan has no such refusal, so the caller gets an outline in the end, if only
 * one with default fields.
 */
#include "quillora/answers/outline.hpp"

#include <cmath>

#include "quillora/text/normalize.hpp"
#include "quillora/text/space.hpp"

namespace quillora::answers {

namespace {

using json::Kind;
using json::Value;
constexpr auto npos = std::u16string_view::npos;

// Strings stay; numbers and booleans become their JavaScript text; others give nullopt.
std::optional<std::u16string> as_text(Value value) {
  if (!value.exists()) return std::nullopt;
  switch (value.kind()) {
    case Kind::kString: return std::u16string(value.string());
    case Kind::kNumber: return json::number_to_string(value.number());
    case Kind::kTrue: return u"true";
    case Kind::kFalse: return u"false";
    default: return std::nullopt;
  }
}

// `value || fallback` where the result must be a string.
std::u16string text_or(Value value, std::u16string_view fallback) {
  // Truthiness is tested before the type, so 0, false and an empty string give the fallback while
  // 2024 gives "2024". An object is truthy but has no text, so it takes the fallback too.
  if (!value.truthy()) return std::u16string(fallback);
  auto text = as_text(value);
  return text ? *text : std::u16string(fallback);
}

// Only A to Z of `text` are folded, so `lower` must come in lower case: a capital in it could
// never match.
bool starts_with_ignoring_case(std::u16string_view text, std::u16string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

// Strips a code fence from either end on its own, so an answer cut off before its closing fence
// still loses the opening one.
std::u16string_view clean(std::u16string_view answer) {
  std::u16string_view text = text::trim(answer);
  if (text.starts_with(u"```") && starts_with_ignoring_case(text.substr(3), u"json")) {
    // 7 is the three backticks plus the four letters of "json".
    text = text::trim_start(text.substr(7));
  }
  if (text.starts_with(u"```")) text = text::trim_start(text.substr(3));
  if (text.ends_with(u"```")) text = text::trim(text.substr(0, text.rfind(u"```")));
  return text;
}

// The outline's texts go into the article as they are: composed, whether the answer wrote
// letters decomposed or as \u escapes of marks.
ArticleOutline composed(ArticleOutline outline) {
  text::compose(outline.search_intent);
  for (auto& title : outline.titles) text::compose(title);
  text::compose(outline.meta_description);
  for (auto& section : outline.outline) {
    text::compose(section.heading);
    for (auto& point : section.key_points) text::compose(point);
  }
  for (auto& item : outline.faq) {
    text::compose(item.question);
    text::compose(item.answer);
  }
  return outline;
}

// Gives nullopt both for text that does not parse and for a tree that normalize_outline refuses;
// the caller treats the two alike and tries its next way.
std::optional<ArticleOutline> parse_and_normalize(std::u16string_view text) {
  const auto document = json::Document::parse(text);
  if (!document) return std::nullopt;
  return normalize_outline(document->root());
}

// --- salvage: field patterns over the raw text ------------------------------------

class Salvager {
 public:
  // Keeps a view and no copy, so the text must outlive the object.
  explicit Salvager(std::u16string_view text) : text_(text) {}

  // Position after `"key"`, searching from `from` in any letter case; npos when absent.
  std::size_t find_key(std::u16string_view lower_key, std::size_t from) const {
    const std::size_t size = lower_key.size() + 2;
    // `size` counts both quotes, so the closing one must follow the key at once: "level" does not
    // match "levels". A quote that opens something else just moves the search to the next quote.
    for (std::size_t i = text_.find(u'"', from); i != npos && i + size <= text_.size(); i = text_.find(u'"', i + 1)) {
      if (starts_with_ignoring_case(text_.substr(i + 1), lower_key) && text_[i + size - 1] == u'"') return i + size;
    }
    return npos;
  }

  // After a key: white space, ":", white space. Returns the position after them.
  std::size_t colon(std::size_t at) const {
    while (at < text_.size() && text::is_space(text_[at])) ++at;
    if (at >= text_.size() || text_[at] != u':') return npos;
    ++at;
    while (at < text_.size() && text::is_space(text_[at])) ++at;
    // May equal the text's size when nothing follows the colon, so callers check the bound before
    // they read there.
    return at;
  }

  // A double-quoted run with backslash escapes at `at`; sets `end` after it. Only the
  // pair backslash + quote is undone.
  std::optional<std::u16string> string_at(std::size_t at, std::size_t& end) const {
    // `end` is written only on success; after a nullopt it still holds its earlier value.
    if (at >= text_.size() || text_[at] != u'"') return std::nullopt;
    std::u16string value;
    for (std::size_t i = at + 1; i < text_.size(); ++i) {
      const char16_t c = text_[i];
      if (c == u'"') {
        end = i + 1;
        return value;
      }
      if (c == u'\\') {
        if (i + 1 >= text_.size() || text::is_line_terminator(text_[i + 1])) return std::nullopt;
        if (text_[i + 1] == u'"') {
          value += u'"';
        } else {
          // Other escapes keep their backslash: the two characters \n stay two characters, not a
          // line break.
          value += c;
          value += text_[i + 1];
        }
        // Steps over the escaped character, so in \\" the second backslash does not escape the
        // quote and the string ends there.
        ++i;
        continue;
      }
      value += c;
    }
    return std::nullopt;
  }

  // `"key" : "value"`: the first occurrence at or after `from` that has a string value.
  std::optional<std::u16string> keyed_string(std::u16string_view key, std::size_t from, std::size_t& end) const {
    for (std::size_t at = find_key(key, from); at != npos; at = find_key(key, at)) {
      const std::size_t value = colon(at);
      // A key without a colon or with a value that is no string is passed over: with "heading": 3,
      // "heading": "A" the result is A.
      if (value == npos) continue;
      if (auto result = string_at(value, end)) return result;
    }
    return std::nullopt;
  }

  std::u16string_view text() const { return text_; }

 private:
  std::u16string_view text_;
};

// Expects digits only. A double lets a very long run of digits grow large instead of wrapping
// around as an integer would.
double parse_digits(std::u16string_view digits) {
  double value = 0;
  for (char16_t c : digits) value = value * 10 + (c - u'0');
  return value;
}

}  // namespace

// Closes what a cut-off answer left open. For {"titles":["A","B the scan ends inside a string with
// "{[" on the stack; the quote is added first, then "]" and "}" from the top of the stack down,
// giving {"titles":["A","B"]}. Text before the first brace is dropped.
std::u16string repair_truncated_json(std::u16string_view input) {
  const std::u16string_view trimmed = text::trim(input);
  const std::size_t brace = trimmed.find(u'{');
  if (brace == npos) return u"{}";
  std::u16string text(trimmed.substr(brace));
  bool escaped = false, in_string = false;
  std::u16string stack;
  for (char16_t c : text) {
    // The character after a backslash is skipped, so \" does not count as the end of a string.
    if (escaped) {
      escaped = false;
      continue;
    }
    if (c == u'\\') {
      escaped = true;
    } else if (c == u'"') {
      in_string = !in_string;
    } else if (!in_string) {
      if (c == u'{' || c == u'[') stack += c;
      // A closer pops only its own kind of opener. One that does not match leaves the stack alone
      // but stays in the text.
      if (c == u'}' && !stack.empty() && stack.back() == u'{') stack.pop_back();
      if (c == u']' && !stack.empty() && stack.back() == u'[') stack.pop_back();
    }
  }
  if (in_string) text += u'"';
  // ",\s*([}\]])" -> "$1" over the whole text.
  std::u16string without_commas;
  without_commas.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == u',') {
      std::size_t j = i + 1;
      while (j < text.size() && text::is_space(text[j])) ++j;
      if (j < text.size() && (text[j] == u'}' || text[j] == u']')) {
        // Jumps over the comma and the white space to the bracket, which the next turn copies.
        i = j;
        continue;
      }
    }
    without_commas += text[i++];
  }
  auto drop_final_comma = [](std::u16string& value) {
    const std::size_t end = text::trim_end(value).size();
    // Cuts the white space after the comma as well; with no comma at the end the text is left as
    // it is.
    if (end > 0 && value[end - 1] == u',') value.resize(end - 1);
  };
  drop_final_comma(without_commas);
  while (!stack.empty()) {
    const char16_t open = stack.back();
    stack.pop_back();
    drop_final_comma(without_commas);
    without_commas += open == u'{' ? u'}' : u']';
  }
  return without_commas;
}

// Reads each field only when it has the expected type; otherwise the field keeps its initial
// value. Titles that are not strings are skipped one by one, while a null section or question
// refuses the whole outline.
std::optional<ArticleOutline> normalize_outline(Value root) {
  if (!root.exists() || root.is_null()) return std::nullopt;
  ArticleOutline outline;
  if (const Value intent = root.member(u"searchIntent"); intent.is_string()) outline.search_intent = intent.string();
  if (const Value titles = root.member(u"titles"); titles.is_array()) {
    for (std::size_t i = 0; i < titles.size(); ++i) {
      if (titles.element(i).is_string()) outline.titles.emplace_back(titles.element(i).string());
    }
  }
  if (const Value meta = root.member(u"metaDescription"); meta.is_string()) outline.meta_description = meta.string();
  if (const Value sections = root.member(u"outline"); sections.is_array()) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const Value element = sections.element(i);
      // This sends parse_outline_response on to its next way instead of returning an outline with
      // the entry left out.
      if (element.is_null()) return std::nullopt;
      OutlineSection section;
      section.heading = text_or(element.member(u"heading"), u"Mục nội dung");
      if (const Value level = element.member(u"level"); level.is_number()) section.level = level.number();
      if (const Value points = element.member(u"keyPoints"); points.is_array()) {
        for (std::size_t k = 0; k < points.size(); ++k) {
          // Points skip the truthiness test that headings get, so a 0 here is kept as "0". Null,
          // lists and objects are left out.
          if (auto point = as_text(points.element(k))) section.key_points.push_back(std::move(*point));
        }
      }
      outline.outline.push_back(std::move(section));
    }
  }
  if (const Value faq = root.member(u"faq"); faq.is_array()) {
    for (std::size_t i = 0; i < faq.size(); ++i) {
      const Value element = faq.element(i);
      if (element.is_null()) return std::nullopt;
      outline.faq.push_back({text_or(element.member(u"question"), u""), text_or(element.member(u"answer"), u"")});
    }
  }
  return composed(std::move(outline));
}

// Picks fields out of text that no longer parses as JSON. Each field is searched for on its own
// from the start, so their order does not matter and a broken one does not hide the others. Key
// points are not recovered.
ArticleOutline salvage_outline_fields(std::u16string_view text) {
  const Salvager salvager(text);
  ArticleOutline outline;
  // Stands unless a searchIntent string is found below.
  outline.search_intent = kSalvageSearchIntent;
  std::size_t end = 0;
  if (auto intent = salvager.keyed_string(u"searchintent", 0, end)) outline.search_intent = std::move(*intent);
  if (auto meta = salvager.keyed_string(u"metadescription", 0, end)) outline.meta_description = std::move(*meta);

  for (std::size_t at = salvager.find_key(u"titles", 0); at != npos; at = salvager.find_key(u"titles", at)) {
    const std::size_t open = salvager.colon(at);
    // The word may turn up as a key without a list; the search then goes on after it.
    if (open == npos || open >= text.size() || text[open] != u'[') continue;
    const std::size_t close = text.find(u']', open + 1);
    if (close == npos) break;  // no later "titles" can find a "]" either
    // A scanner over the inside of the brackets alone, so a string with no closing quote cannot
    // run on into later fields.
    const Salvager inside(text.substr(open + 1, close - open - 1));
    for (std::size_t i = 0; i < inside.text().size();) {
      const std::size_t quote = inside.text().find(u'"', i);
      if (quote == npos) break;
      std::size_t value_end = 0;
      if (auto value = inside.string_at(quote, value_end)) {
        const std::u16string_view title = text::trim(*value);
        if (!title.empty()) outline.titles.emplace_back(title);
        i = value_end;
      } else {
        // No complete string starts here, so only this quote is passed and the next one is tried.
        i = quote + 1;
      }
    }
    // Only the first list found is read, even when it gave no titles.
    break;
  }

  // Each "heading" string followed, with anything in between, by a "level" of digits.
  for (std::size_t from = 0;;) {
    std::size_t heading_end = 0;
    auto heading = salvager.keyed_string(u"heading", from, heading_end);
    if (!heading) break;
    std::size_t digits_at = npos, digits_end = 0;
    for (std::size_t at = salvager.find_key(u"level", heading_end); at != npos; at = salvager.find_key(u"level", at)) {
      const std::size_t value = salvager.colon(at);
      // Needs a bare digit: "level": 3 counts, "level": "3" is passed over.
      if (value == npos || value >= text.size() || text[value] < u'0' || text[value] > u'9') continue;
      digits_at = value;
      digits_end = value;
      while (digits_end < text.size() && text[digits_end] >= u'0' && text[digits_end] <= u'9') ++digits_end;
      break;
    }
    // With no level left in the text no later heading can have one either, so the loop ends and
    // this heading is not kept.
    if (digits_at == npos) break;
    const std::u16string_view trimmed = text::trim(*heading);
    if (!trimmed.empty()) {
      const double level = parse_digits(text.substr(digits_at, digits_end - digits_at));
      // A level of 0 becomes 2; the empty braces are the key points.
      outline.outline.push_back({std::u16string(trimmed), level == 0 ? 2 : level, {}});
    }
    // Resumes after the digits, which lie past the heading, so each turn moves forward and the
    // loop ends.
    from = digits_end;
  }

  for (std::size_t from = 0;;) {
    std::size_t question_end = 0, answer_end = 0;
    auto question = salvager.keyed_string(u"question", from, question_end);
    if (!question) break;
    auto answer = salvager.keyed_string(u"answer", question_end, answer_end);
    // A question with no answer after it, as at a cut, is dropped and ends the list.
    if (!answer) break;
    outline.faq.push_back({std::move(*question), std::move(*answer)});
    from = answer_end;
  }
  return composed(std::move(outline));
}

ArticleOutline parse_outline_response(std::u16string_view answer) {
  const std::u16string_view cleaned = clean(answer);
  if (auto outline = parse_and_normalize(cleaned)) return *outline;
  // With no "{" at all there is nothing to repair: plain prose goes to salvage.
  if (cleaned.find(u'{') != npos) {
    // Repair also helps when prose stands before the JSON, as it starts at the first brace. The
    // repaired string is gone once this condition is initialised, so the outline must own its
    // texts.
    if (auto outline = parse_and_normalize(repair_truncated_json(cleaned))) return *outline;
  }
  // Gets the raw answer rather than `cleaned`, as the scan looks for quoted keys anywhere and a
  // fence does not disturb it.
  return salvage_outline_fields(answer);
}

}  // namespace quillora::answers
