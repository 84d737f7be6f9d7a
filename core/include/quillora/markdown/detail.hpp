#pragma once

#include <optional>
#include <string>
#include <string_view>

// The two ways html_to_markdown works, exposed for the tests and the differential
// fuzzer that keep them equal.
namespace quillora::markdown::detail {

// The conversion passes, one after another, for any input.
std::u16string html_to_markdown_general(std::u16string_view html);

// One walk over the tags, for well-formed editor output: headings 1-3, paragraphs,
// lists nested one level, one-paragraph quotes, top-level images, tables of
// paragraphs and properly nested inline elements with links. Gives
// exactly what the general way gives, or nullopt for anything else.
std::optional<std::u16string> html_to_markdown_simple(std::u16string_view html);
// That walk's Markdown before its last pass (entities decoded, line feeds
// collapsed, the whole trimmed). It is the joined Markdown of the walks of the
// input's top-level blocks, each of which starts and ends between blocks.
std::optional<std::u16string> walk_editor_html(std::u16string_view html);

}  // namespace quillora::markdown::detail
