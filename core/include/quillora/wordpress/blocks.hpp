#pragma once

#include <span>
#include <string>
#include <string_view>

// The Markdown body as WordPress block-editor markup. Linear; never
// throws except std::bad_alloc.
namespace quillora::wordpress {

// A local image of the project as the site's media library holds it.
struct UploadedImage {
  std::u16string source;  // "local-image:..."
  double id = 0;          // the attachment's id
  std::u16string url;     // its address on the site
};

// A local image without an upload is left out: the site could not show it.
std::u16string to_wordpress_blocks(std::u16string_view markdown, std::span<const UploadedImage> uploads);
std::u16string to_wordpress_blocks(std::u16string_view markdown);
// "&", "<", ">", '"' and "'" (as "&#039;"), in this order.
std::u16string escape_wp_text(std::u16string_view text);
// Escaped; "**x**" as strong, "*x*" as em and allowed links as a elements.
std::u16string render_wp_inline(std::u16string_view text);

}  // namespace quillora::wordpress
