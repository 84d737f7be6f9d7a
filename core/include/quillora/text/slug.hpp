#pragma once

#include <string>
#include <string_view>

namespace quillora::text {

// An address slug for a Vietnamese title: composed, lower case, diacritics removed with
// "đ" as "d", every run of other characters than a-z and 0-9 as one "-", no "-" at
// either end, and at most 75 characters, cut at a "-" when there is one to cut at.
// "Đà Nẵng" -> "da-nang"; decomposed input gives the same slug.
std::u16string vietnamese_slug(std::u16string_view text);

}  // namespace quillora::text
