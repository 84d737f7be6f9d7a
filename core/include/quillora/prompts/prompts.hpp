#pragma once

#include <string>
#include <string_view>
#include <vector>

// The prompt texts of the article and channel flows. Pure; never throw except std::bad_alloc.
namespace quillora::prompts {

std::u16string build_outline_prompt(std::u16string_view focus_keyword,
                                    const std::vector<std::u16string>& target_keywords, std::u16string_view tone,
                                    std::u16string_view target_audience);

struct SectionInput {
  std::u16string focus_keyword;
  std::u16string section_title;
  std::vector<std::u16string> key_points;
  std::u16string tone;
  std::u16string previous_context_summary;
};

std::u16string build_section_prompt(const SectionInput& input, int word_count);

// The relay's three-part split of writeSection, as a planner: the prompt of part
// `part` (1..3); `previous_answer` is the answer to the part before (ignored for part 1).
std::u16string build_section_part_prompt(const SectionInput& input, int part, std::u16string_view previous_answer);
// The three trimmed answers joined by an empty line.
std::u16string join_section_parts(const std::vector<std::u16string>& answers);
// Removes one leading heading line: "#"-run at the very start, white space, the rest of
// the line and the line breaks after it.
std::u16string strip_leading_heading(std::u16string_view text);

std::u16string build_rewrite_prompt(std::u16string_view original_content, std::u16string_view focus_keyword,
                                    std::u16string_view tone);
std::u16string build_video_script_prompt(std::u16string_view original_content, std::u16string_view focus_keyword,
                                         double duration_seconds);
std::u16string build_social_post_prompt(std::u16string_view original_content, std::u16string_view focus_keyword,
                                        std::u16string_view platform);
std::u16string build_email_prompt(std::u16string_view original_content, std::u16string_view focus_keyword);

}  // namespace quillora::prompts
