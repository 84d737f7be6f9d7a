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

}  // namespace quillora::markdown::opaque
