#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The Markdown body as WordPress block-editor markup, and a post's markup (blocks or
// classic HTML) as the article's Markdown. Linear; never throws except std::bad_alloc.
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
// The body written over the post's markup as it was read (`original`, content.raw):
// every block whose Markdown is one the original read as is that block's own markup
// again, after the white space that was before it when it follows the block it
// followed there; so a post read and written back unchanged is the same text.
std::u16string to_wordpress_blocks(std::u16string_view markdown, std::span<const UploadedImage> uploads,
                                   std::u16string_view original);

// One top-level piece of a post's markup and what it reads as.
struct SourceBlock {
  std::u16string_view gap;     // the white space before it
  std::u16string_view markup;  // the block, from its opening comment to its closing one
  // Its Markdown: headings (1 to 3), paragraphs, lists (one level nested), quotes of
  // one paragraph, images, with bold, italic and links; or, for every block whose
  // markup the Markdown could not give back whole, its opaque line (blocks.hpp).
  std::u16string markdown;
};
struct SourcePost {
  std::vector<SourceBlock> blocks;
  std::u16string_view tail;  // the white space after the last block
};
// Block markup, classic HTML (paragraphs apart by empty lines, shortcodes) or both.
SourcePost read_wordpress_post(std::u16string_view content);
// The blocks' Markdown, one empty line apart: the article's body of a post.
std::u16string wordpress_to_markdown(std::u16string_view content);

// "&", "<", ">", '"' and "'" (as "&#039;"), in this order.
std::u16string escape_wp_text(std::u16string_view text);
// Escaped; "**x**" as strong, "*x*" as em and allowed links as a elements.
std::u16string render_wp_inline(std::u16string_view text);

}  // namespace quillora::wordpress
