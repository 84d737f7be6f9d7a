#pragma once

#include <string>
#include <string_view>

// Reading the channel answers. The records come back as JSON text with the
// field names of the Part: values present in the answer keep their own JSON text
// (taken unchanged, as the Part says), defaults and fallbacks are filled in. Never
// throw except std::bad_alloc; linear in the answer.
namespace quillora::answers {

std::u16string extract_json_block(std::u16string_view answer);
std::u16string parse_video_script(std::u16string_view answer);
std::u16string parse_social_post(std::u16string_view answer);
std::u16string parse_email_newsletter(std::u16string_view answer);

}  // namespace quillora::answers
