/*
 * Builds prompts by putting named values into the templates of prompt_templates.inc, and tidies
 * the answers that go into the article. The builders prepare their values, with a default text
 * where a list is empty, and end in fill_template, which walks the template line by line and lets
 * fill_line replace the {{name}} marks. A section can also be asked for in three parts: each
 * narrows the input and goes through build_section_prompt, and join_section_parts puts the answers
 * together.
 */
#include "quillora/prompts/prompts.hpp"

#include <algorithm>
#include <utility>

#include "quillora/json/json.hpp"
#include "quillora/prompts/fill.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/space.hpp"

namespace quillora::prompts {

namespace {

#include "prompt_templates.inc"

constexpr auto npos = std::u16string_view::npos;

// Names match exactly, letter case included. A mark with no matching value disappears; one with no
// "}}" after it on its line stays as text. Values go straight to `out` and are not scanned again,
// so a "{{" inside an article's text is kept as it is.
void fill_line(std::u16string_view line, TemplateValues values, std::u16string& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t open = line.find(u"{{", i);
    const std::size_t close = open == npos ? npos : line.find(u"}}", open + 2);
    if (close == npos) break;
    out.append(line.substr(i, open - i));
    const std::u16string_view name = line.substr(open + 2, close - open - 2);
    for (const auto& [key, value] : values) {
      if (key == name) out += value;
    }
    i = close + 2;
  }
  out.append(line.substr(i));
}

std::u16string join(const std::vector<std::u16string>& parts, std::u16string_view separator) {
  std::u16string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::u16string upper_ascii(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return out;
}

}  // namespace

// Lines are counted in the template, before values go in, so line feeds inside a value don't shift
// the count. `emptied_line` counts from zero: that line loses its text but keeps its line feed,
// and npos matches no line.
std::u16string fill_template(std::u16string_view text, TemplateValues values, std::size_t emptied_line) {
  std::u16string out;
  out.reserve(text.size() + 256);
  std::size_t start = 0;
  for (std::size_t index = 0;; ++index) {
    std::size_t end = text.find(u'\n', start);
    if (end == npos) end = text.size();
    if (index > 0) out += u'\n';
    if (index != emptied_line) fill_line(text.substr(start, end - start), values, out);
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

std::u16string build_outline_prompt(std::u16string_view focus_keyword,
                                    const std::vector<std::u16string>& target_keywords, std::u16string_view tone,
                                    std::u16string_view target_audience) {
  const std::u16string keywords =
      target_keywords.empty() ? std::u16string(u"Tự động mở rộng từ khóa liên quan") : join(target_keywords, u", ");
  return fill_template(kOutlineTemplate, {{u"focusKeyword", focus_keyword},
                                          {u"lsiKeywords", keywords},
                                          {u"tone", tone},
                                          {u"targetAudience", target_audience},
                                          {u"language", u"vi"}});
}

// The summary's line is known only by its position: adding or removing a line above it in
// kSectionTemplate means changing the 7 below.
std::u16string build_section_prompt(const SectionInput& input, int word_count) {
  const std::u16string points = input.key_points.empty() ? std::u16string(u"Phân tích đa chiều, cung cấp giá trị thực")
                                                         : join(input.key_points, u"; ");
  const std::u16string words = json::number_to_string(word_count);
  // The summary's line (the eighth) is there only with a summary; otherwise it stays empty.
  const std::size_t summary_line = input.previous_context_summary.empty() ? 7 : npos;
  return fill_template(kSectionTemplate,
                       {{u"focusKeyword", input.focus_keyword},
                        {u"sectionTitle", input.section_title},
                        {u"keyPoints", points},
                        {u"tone", input.tone},
                        {u"wordCount", words},
                        {u"summary", input.previous_context_summary}},
                       summary_line);
}

// Works on a copy of the input whose key points become this part's share, a focus and a note on
// which part it is. The list is therefore never empty, and the default points of
// build_section_prompt are not used.
std::u16string build_section_part_prompt(const SectionInput& input, int part, std::u16string_view previous_answer) {
  static constexpr std::u16string_view kFocus[] = {u"Giải thích ý chính và lợi ích", u"Minh họa bằng một ví dụ thực tế",
                                                   u"Các bước áp dụng và lưu ý"};
  // Clamped first, since part - 1 is both the factor for the share's start and the index into
  // kFocus.
  if (part < 1) part = 1;
  if (part > 3) part = 3;
  const std::size_t count = input.key_points.size();
  // A third of the points, rounded up, so the last parts may get fewer: 7 points are shared 3, 3
  // and 1; 4 are shared 2, 2 and 0.
  const std::size_t share = std::max<std::size_t>(1, (count + 2) / 3);
  SectionInput part_input = input;
  part_input.key_points.clear();
  for (std::size_t i = (static_cast<std::size_t>(part) - 1) * share;
       i < static_cast<std::size_t>(part) * share && i < count; ++i) {
    part_input.key_points.push_back(input.key_points[i]);
  }
  part_input.key_points.emplace_back(kFocus[part - 1]);
  part_input.key_points.push_back(u"Đây là phần " + json::number_to_string(part) +
                                  u"/3 của cùng một mục. Chỉ viết phần này, nối mạch và không lặp lại các phần trước.");
  // Part one keeps the section's own summary. Later parts get the last 600 UTF-16 units of the
  // trimmed previous answer instead; a blank answer empties the summary line.
  if (part > 1) {
    const std::u16string_view trimmed = text::trim(previous_answer);
    part_input.previous_context_summary =
        std::u16string(trimmed.substr(trimmed.size() > 600 ? trimmed.size() - 600 : 0));
  }
  return build_section_prompt(part_input, 100);
}

std::u16string join_section_parts(const std::vector<std::u16string>& answers) {
  std::u16string out;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (i > 0) out += u"\n\n";
    out += text::trim(answers[i]);
  }
  text::compose(out);  // the answers go into the article: composed, as the editor stores it
  return out;
}

// Text whose first unit is not "#" is only composed. Otherwise the hashes, the white space after
// them, the rest of that line and the line breaks that follow are dropped: "## Title\n\nBody"
// gives "Body". No space is needed after the hashes, and a heading with nothing after it gives an
// empty string.
std::u16string strip_leading_heading(std::u16string_view given) {
  // The answer goes into the article: composed, as the editor stores it.
  std::u16string storage;
  const std::u16string_view text = text::composed(given, storage);
  if (text.empty() || text[0] != u'#') return std::u16string(text);
  std::size_t i = 0;
  while (i < text.size() && text[i] == u'#') ++i;
  while (i < text.size() && text::is_space(text[i])) ++i;
  // ".*" stops at any line terminator.
  while (i < text.size() && !text::is_line_terminator(text[i])) ++i;
  while (i < text.size() && (text[i] == u'\n' || text[i] == u'\r')) ++i;
  return std::u16string(text.substr(i));
}

std::u16string build_rewrite_prompt(std::u16string_view original_content, std::u16string_view focus_keyword,
                                    std::u16string_view tone) {
  // The style for any tone not matched exactly below, an empty one included.
  std::u16string_view style =
      u"Góc nhìn chuyên gia uy tín, lập luận chặt chẽ, dẫn chứng xác thực và phân tích chiều sâu.";
  if (tone == u"conversational") {
    style = u"Thân mật, gần gũi như người bạn chia sẻ kinh nghiệm thực tế, ngôn từ sinh động, dễ hiểu.";
  } else if (tone == u"comparison") {
    style = u"Khách quan so sánh đa chiều, phân tích ưu nhược điểm rõ ràng, công tâm.";
  } else if (tone == u"action_driven") {
    style = u"Trực diện, đánh trúng tâm lý, nhấn mạnh lợi ích và thôi thúc độc giả hành động ngay.";
  }
  return fill_template(
      kRewriteTemplate,
      {{u"focusKeyword", focus_keyword}, {u"styleLine", style}, {u"originalContent", original_content}});
}

std::u16string build_video_script_prompt(std::u16string_view original_content, std::u16string_view focus_keyword,
                                         double duration_seconds) {
  const std::u16string duration = json::number_to_string(duration_seconds);
  return fill_template(
      kVideoTemplate,
      {{u"durationSeconds", duration}, {u"focusKeyword", focus_keyword}, {u"originalContent", original_content}});
}

// The template can name the platform in two ways, as given or in capitals, because marks are
// matched by case: "blog" fills {{platform}} as "blog" and {{PLATFORM}} as "BLOG". Only a to z are
// raised.
std::u16string build_social_post_prompt(std::u16string_view original_content, std::u16string_view focus_keyword,
                                        std::u16string_view platform) {
  const std::u16string upper = upper_ascii(platform);
  return fill_template(kSocialTemplate, {{u"platform", platform},
                                         {u"PLATFORM", upper},
                                         {u"focusKeyword", focus_keyword},
                                         {u"originalContent", original_content}});
}

std::u16string build_email_prompt(std::u16string_view original_content, std::u16string_view focus_keyword) {
  return fill_template(kEmailTemplate, {{u"focusKeyword", focus_keyword}, {u"originalContent", original_content}});
}

}  // namespace quillora::prompts
