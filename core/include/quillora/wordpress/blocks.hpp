#pragma once

#include <string>
#include <string_view>

// The Markdown body as WordPress block-editor markup. Linear; never
// throws except std::bad_alloc.
namespace quillora::wordpress {

std::u16string to_wordpress_blocks(std::u16string_view markdown);
// "&", "<", ">", '"' and "'" (as "&#039;"), in this order.
std::u16string escape_wp_text(std::u16string_view text);
// Escaped, then "**x**" as strong and "*x*" as em.
std::u16string render_wp_inline(std::u16string_view text);

}  // namespace quillora::wordpress
