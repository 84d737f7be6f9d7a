#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Markdown subset of the article body <-> the editor's HTML.
// Both directions are linear in their input and never throw except std::bad_alloc.
namespace quillora::markdown {

// HTML without line breaks between elements; "<p></p>" for a blank input.
std::u16string markdown_to_html(std::u16string_view markdown);

// The escaped line with "**bold**" and "*italic*" turned into elements.
std::u16string render_inline_markdown(std::u16string_view line);

// Markdown in normal form (blocks separated by one empty line, no surrounding white
// space); "" for a blank input. Links with allowed targets, images with allowed
// sources (each after its block), tables and lists nested one level are written in
// the article's forms. HTML outside the subset is first brought into it: h4-h6
// become h3, deeper nested items join the nested level, several paragraphs of one
// item are joined by a space, several paragraphs of one quote become several quotes,
// a code block becomes a paragraph keeping its line breaks, a rule is dropped, and
// every other element goes (scripts, styles and the like with their text).
std::u16string html_to_markdown(std::u16string_view html);

// The Markdown of one top-level block of editor HTML, as it stands inside
// html_to_markdown of the whole document, untrimmed: html_to_markdown of blocks'
// joined HTML is their joined Markdown, trimmed, whenever every block has one.
// nullopt for a block that needs the whole document's conversion, or whose Markdown
// does not end a block (two line feeds).
std::optional<std::u16string> block_html_to_markdown(std::u16string_view html);
// The fragment's text with bold and italic marks; every other tag removed.
std::u16string inline_html_to_markdown(std::u16string_view fragment);

}  // namespace quillora::markdown
