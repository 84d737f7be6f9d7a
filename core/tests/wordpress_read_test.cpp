// Runs core/tests/data/wordpress.json, the table that page/tests/wordpressBlocks.test.ts
// runs through the WebAssembly build: a post's markup read into Markdown and written back.
#include <gtest/gtest.h>

#include <optional>

#include "quillora/counts/counts.hpp"
#include "quillora/json/json.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/text/space.hpp"
#include "quillora/wordpress/blocks.hpp"
#include "support.hpp"

namespace {

using namespace quillora;
using json::Value;
using testing_support::S;
using testing_support::U;

const json::Document& table() {
  static const json::Document document = testing_support::read_table(QUILLORA_TEST_DATA "/wordpress.json");
  return document;
}

// The post's Markdown with each "{{wp-block NAME}}" as the line of its markup.
std::u16string expected_markdown(Value post) {
  const std::u16string_view written = post.member(u"markdown").string();
  const Value opaque = post.member(u"opaque");
  std::u16string out;
  std::size_t next = 0, from = 0;
  for (std::size_t at = written.find(u"{{wp-block "); at != std::u16string_view::npos;
       at = written.find(u"{{wp-block ", from)) {
    const std::size_t end = written.find(u"}}", at);
    out += written.substr(from, at - from);
    const std::u16string_view name = written.substr(at + 11, end - at - 11);
    out += markdown::opaque_line(name, opaque.element(next++).string());
    from = end + 2;
  }
  out += written.substr(from);
  EXPECT_EQ(next, opaque.size());
  return out;
}

class Posts : public testing::TestWithParam<std::size_t> {};

TEST_P(Posts, ReadAsTheTableSaysAndWrittenBackByteForByte) {
  const Value post = table().root().member(u"posts").element(GetParam());
  SCOPED_TRACE(S(post.member(u"case").string()));
  const std::u16string_view markup = post.member(u"markup").string();
  const std::u16string md = wordpress::wordpress_to_markdown(markup);
  EXPECT_EQ(S(md), S(expected_markdown(post)));
  EXPECT_EQ(S(wordpress::to_wordpress_blocks(md, {}, markup)), S(markup));
  // Through the editor and back, as the article keeps it.
  const std::u16string edited = markdown::html_to_markdown(markdown::markdown_to_html(md));
  EXPECT_EQ(S(edited), S(md));
  EXPECT_EQ(S(wordpress::to_wordpress_blocks(edited, {}, markup)), S(markup));
}

INSTANTIATE_TEST_SUITE_P(Table, Posts, testing::Range<std::size_t>(0, table().root().member(u"posts").size()));

class Edits : public testing::TestWithParam<std::size_t> {};

TEST_P(Edits, UntouchedBlocksKeepTheirMarkup) {
  const Value edit = table().root().member(u"edits").element(GetParam());
  SCOPED_TRACE(S(edit.member(u"case").string()));
  const Value post = table().root().member(u"posts").element(static_cast<std::size_t>(edit.member(u"post").number()));
  const std::u16string_view markup = post.member(u"markup").string();
  const wordpress::SourcePost read = wordpress::read_wordpress_post(markup);
  std::u16string md;
  const Value blocks = edit.member(u"blocks");
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) md += u"\n\n";
    md += blocks.element(i).is_number() ? read.blocks.at(static_cast<std::size_t>(blocks.element(i).number())).markdown
                                        : std::u16string(blocks.element(i).string());
  }
  EXPECT_EQ(S(wordpress::to_wordpress_blocks(md, {}, markup)), S(edit.member(u"written").string()));
}

INSTANTIATE_TEST_SUITE_P(Table, Edits, testing::Range<std::size_t>(0, table().root().member(u"edits").size()));

TEST(OpaqueBlock, EveryReaderKeepsItWhole) {
  const Value entry = table().root().member(u"opaqueLine");
  const std::u16string_view markup = entry.member(u"markup").string();
  const std::u16string line = markdown::opaque_line(u"core/table", markup);
  EXPECT_EQ(S(line), S(entry.member(u"line").string()));
  EXPECT_EQ(S(*markdown::opaque_markup(markdown::read_opaque_line(line)->payload)), S(markup));
  const std::u16string html = markdown::markdown_to_html(line);
  EXPECT_EQ(S(html), S(entry.member(u"markdownToHtml").string()));
  EXPECT_EQ(S(markdown::html_to_markdown(html)), S(line));
  EXPECT_EQ(S(markdown::html_to_markdown(u"<p>a</p>" + html + u"<ul><li>b</li></ul>")), "a\n\n" + S(line) + "\n\n- b");
  EXPECT_EQ(S(*markdown::block_html_to_markdown(html)), S(line) + "\n\n");
  EXPECT_EQ(S(wordpress::to_wordpress_blocks(u"x\n" + line)),
            "<!-- wp:paragraph -->\n<p>x</p>\n<!-- /wp:paragraph -->\n\n" + S(markup));
  EXPECT_TRUE(counts::docx_body_lines(line).empty());
}

TEST(OpaqueBlock, PayloadsThatAreNoUtf8OrNoBase64AreRefused) {
  EXPECT_FALSE(markdown::opaque_markup(u"/w==").has_value());  // the byte 0xFF alone
  EXPECT_FALSE(markdown::opaque_markup(u"PGI").has_value());
  EXPECT_EQ(S(*markdown::opaque_markup(u"w6HEkQ==")), "áđ");
  // An element with the attribute but no closing tag is no opaque block.
  EXPECT_EQ(S(markdown::html_to_markdown(u"<div data-wp-block=\"x\" data-wp-markup=\"PGI+\">x")), "x");
}

// A keystroke converts only its block: a block is an opaque one when it starts with the
// element, and any other block gives what the whole document's conversion gives of it.
TEST(OpaqueBlock, OnlyABlockThatStartsWithTheElementIsReadAsOne) {
  const std::u16string element = markdown::markdown_to_html(u"{{wp-block core/table PGI+}}");
  struct Case {
    std::u16string html;
    std::optional<std::string> block;  // nullopt: left to the whole document's conversion
  };
  const Case cases[] = {
      {element, "{{wp-block core/table PGI+}}\n\n"},
      {element + u"<p>b</p>", "{{wp-block core/table PGI+}}\n\nb\n\n"},
      {u"<p>a</p>" + element, std::nullopt},
      {u"<blockquote>" + element + u"</blockquote>", std::nullopt},
      // The walk reads a span as text, in a block as in the whole document.
      {u"<p>a <span data-wp-block=\"core/table\" data-wp-markup=\"PGI+\">x</span></p>", "a x\n\n"},
      {u"<div data-wp-block=\"core/table\" data-wp-markup=\"PGI\">x</div>", std::nullopt},
  };
  for (const auto& [html, block] : cases) {
    const auto markdown = markdown::block_html_to_markdown(html);
    ASSERT_EQ(markdown.has_value(), block.has_value()) << S(html);
    if (!block) continue;
    EXPECT_EQ(S(*markdown), *block) << S(html);
    EXPECT_EQ(S(text::trim(*markdown)), S(markdown::html_to_markdown(html))) << S(html);
  }
  // Only the div is the element, as the editor reads it: beside one, a span with its
  // attributes is still the walk's text.
  const std::u16string span = u"<p>a <span data-wp-block=\"core/table\" data-wp-markup=\"PGI+\">x</span></p>";
  EXPECT_EQ(S(markdown::html_to_markdown(span + element)), "a x\n\n{{wp-block core/table PGI+}}");
}

}  // namespace
