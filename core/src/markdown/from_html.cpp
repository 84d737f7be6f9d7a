// html_to_markdown: the fast way where it applies, the general way otherwise.
#include <optional>
#include <string>

#include "opaque.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/detail.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "tag_scanner.hpp"

namespace quillora::markdown {

namespace tags {

// Trims when asked, then makes runs of three or more line feeds two, in place:
// units move only once a run has been shortened.
void collapse_line_feeds(std::u16string& text, bool trim) {
  const std::u16string_view trimmed = trim ? text::trim(text) : std::u16string_view(text);
  const std::size_t begin = static_cast<std::size_t>(trimmed.data() - text.data());
  const std::size_t end = begin + trimmed.size();
  const std::u16string_view view(text.data(), end);
  char16_t* const data = text.data();
  std::size_t w = 0;
  std::size_t i = begin;
  auto keep = [&](std::size_t from, std::size_t count) {
    if (w != from) std::char_traits<char16_t>::move(data + w, data + from, count);
    w += count;
  };
  while (i < end) {
    std::size_t feed = text::find_unit(view, u'\n', i);
    if (feed == npos) feed = end;
    std::size_t run_end = feed;
    while (run_end < end && data[run_end] == u'\n') ++run_end;
    keep(i, std::min<std::size_t>(run_end, feed + 2) - i);
    i = run_end;
  }
  text.resize(w);
}

void finish_markdown(std::u16string& text) {
  decode_html_entities_in_place(text);
  collapse_line_feeds(text, true);
}

}  // namespace tags

// What goes back into the article is composed: letters pasted decomposed come back as
// the one code point each that the rest of the engine compares.
namespace {
std::u16string composed(std::u16string markdown) {
  text::compose(markdown);
  return markdown;
}
}  // namespace

std::u16string html_to_markdown(std::u16string_view html) {
  if (text::trim(html).empty()) return u"";
  // The fast way takes no opaque block's element: looked for only when it gives up.
  if (auto simple = detail::html_to_markdown_simple(html)) return composed(std::move(*simple));
  if (auto with_opaque = opaque::html_to_markdown(html)) return std::move(*with_opaque);
  return composed(detail::html_to_markdown_general(html));
}

// A block's walk that is empty or ends in two line feeds lets no entity run on into
// the next block, and leaves the next block's table or image nothing to keep apart
// from; once its own runs are two line feeds at most and it starts with no line feed,
// no run crosses into the next block either. What is left of the whole conversion is
// the trim, which the caller makes of the joined blocks.
std::optional<std::u16string> block_html_to_markdown(std::u16string_view html) {
  // An opaque block's element is a top-level block of its own. In any other block the
  // walk gives up at its div, leaving it to the whole document's conversion.
  if (opaque::starts_with_element(html)) {
    if (auto with_opaque = opaque::html_to_markdown(html)) return *with_opaque + u"\n\n";
    return std::nullopt;
  }
  auto walked = detail::walk_editor_html(html);
  if (!walked || (!walked->empty() && !walked->ends_with(u"\n\n"))) return std::nullopt;
  decode_html_entities_in_place(*walked);
  tags::collapse_line_feeds(*walked, false);
  if (!walked->empty() && walked->front() == u'\n') return std::nullopt;
  return composed(std::move(*walked));
}

}  // namespace quillora::markdown
