/*
 * Turns text into lower-case ASCII words joined by single hyphens. A hyphen is written only once
 * the next letter or digit arrives, so none opens or ends the text.
 */
#include "quillora/text/slug.hpp"

#include "quillora/text/lower.hpp"
#include "quillora/text/normalize.hpp"

namespace quillora::text {
namespace {

constexpr std::size_t kMaxSlug = 75;

bool is_diacritic(char16_t unit) { return unit >= 0x0300 && unit <= 0x036F; }

}  // namespace

std::u16string vietnamese_slug(std::u16string_view text) {
  // Decomposing splits each accented letter into its base and marks, which are dropped.
  const std::u16string letters = to_nfd(to_lower(to_nfc(text)));
  std::u16string slug;
  bool gap = false;
  for (char16_t unit : letters) {
    if (unit == u'đ') unit = u'd';
    if (is_diacritic(unit)) continue;
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
      if (gap && !slug.empty()) slug += u'-';
      gap = false;
      slug += unit;
    } else {
      gap = true;
    }
  }
  if (slug.size() > kMaxSlug) {
    // A hyphen at index 75 counts too, so words filling exactly 75 units stay whole; one longer
    // word with no hyphen is cut at 75.
    const std::size_t cut = slug.rfind(u'-', kMaxSlug);
    slug.resize(cut == std::u16string::npos || cut == 0 ? kMaxSlug : cut);
    if (!slug.empty() && slug.back() == u'-') slug.pop_back();
  }
  return slug;
}

}  // namespace quillora::text
