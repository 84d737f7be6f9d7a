#pragma once

#include <string>
#include <string_view>

namespace quillora::markdown {

// Escapes text for HTML element content and double-quoted attributes:
// "&" first, then "<", ">" and '"'. The single quote is left as it is.
// Never throws except std::bad_alloc.
std::u16string escape_html(std::u16string_view text);
// The same, appended to `out`.
void append_escaped_html(std::u16string& out, std::u16string_view text);

// Decodes "&amp;", "&lt;", "&gt;", "&quot;", "&#039;" and "&nbsp;" (to a plain
// space), each once: decoded text is never decoded again.
std::u16string decode_html_entities(std::u16string_view text);
// The same on a text of one's own, without a copy.
void decode_html_entities_in_place(std::u16string& text);

}  // namespace quillora::markdown
