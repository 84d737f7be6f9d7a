#pragma once

#include <optional>
#include <string>
#include <string_view>

// The opaque block's element in the editor's HTML (blocks.hpp has its forms).
namespace quillora::markdown::opaque {

// The element of an opaque block, for markdown_to_html.
void append_element(std::u16string& html, std::u16string_view name, std::u16string_view payload);
// html_to_markdown of HTML that holds opaque blocks' elements: the HTML between them
// converted as usual, each element as its line, blocks one empty line apart. nullopt
// when the HTML holds none.
std::optional<std::u16string> html_to_markdown(std::u16string_view html);
// Whether a top-level block of editor HTML starts with an opaque block's element: the
// per-block conversion looks no further, so that a keystroke in any other block costs
// nothing here.
bool starts_with_element(std::u16string_view html);

// The Markdown with every opaque block's line left empty, its line feed kept, for the
// score and the counts, which read no words in it; `markdown` itself, not copied, when
// it holds no such line.
std::u16string_view without_lines(std::u16string_view markdown, std::u16string& storage);

}  // namespace quillora::markdown::opaque
