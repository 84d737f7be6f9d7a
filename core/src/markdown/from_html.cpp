#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/detail.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"

namespace quillora::markdown {

namespace {

constexpr auto npos = std::u16string_view::npos;

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
bool is_name_char(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
bool equals_ignoring_case(std::u16string_view text, std::size_t at, std::u16string_view lower_name) {
  if (at + lower_name.size() > text.size()) return false;
  for (std::size_t i = 0; i < lower_name.size(); ++i) {
    if (ascii_lower(text[at + i]) != lower_name[i]) return false;
  }
  return true;
}

// Remembers the last answer of a forward search: the scans of one pass move forward
// only, so each search costs amortised O(1) and a run of 100,000 unclosed tags stays
// linear instead of rescanning the rest of the text for every tag.
class ForwardCache {
 public:
  template <typename Find>
  std::size_t get(std::size_t from, Find&& find) {
    if (!valid_ || from < from_ || (found_ != npos && found_ < from)) {
      found_ = find(from);
      from_ = from;
      valid_ = true;
    }
    return found_;
  }

 private:
  std::size_t from_ = 0;
  std::size_t found_ = npos;
  bool valid_ = false;
};

// An element name's opening and closing tags in one text.
class ElementScanner {
 public:
  ElementScanner(std::u16string_view text, std::u16string_view lower_name) : text_(text), name_(lower_name) {}

  // At `at`: "<name>" or "<name" + white space + attributes + ">". Returns the end of the tag.
  std::size_t opening_end(std::size_t at) {
    if (text_[at] != u'<' || !equals_ignoring_case(text_, at + 1, name_)) return npos;
    const std::size_t after = at + 1 + name_.size();
    if (after >= text_.size()) return npos;
    if (text_[after] == u'>') return after + 1;
    if (!text::is_space(text_[after])) return npos;
    const std::size_t gt = gt_.get(after, [this](std::size_t from) { return text::find_unit(text_, u'>', from); });
    return gt == npos ? npos : gt + 1;
  }
  std::size_t closer(std::size_t from) {
    return closer_.get(from, [this](std::size_t start) { return find_closer(start); });
  }
  std::size_t closer_size() const { return name_.size() + 3; }

 private:
  std::size_t find_closer(std::size_t from) const {
    for (std::size_t i = text::find_unit(text_, u'<', from); i != npos; i = text::find_unit(text_, u'<', i + 1)) {
      if (i + 1 >= text_.size() || text_[i + 1] != u'/') continue;
      if (equals_ignoring_case(text_, i + 2, name_) && i + 2 + name_.size() < text_.size() &&
          text_[i + 2 + name_.size()] == u'>') {
        return i;
      }
    }
    return npos;
  }

  std::u16string_view text_;
  std::u16string_view name_;
  ForwardCache closer_;
  ForwardCache gt_;
};

// Replaces every element of the given names (shortest match, any letter case) by
// replace(index of the name, content, out); the rest of the text is kept or, with
// keep_outside false, dropped. Text between tags is copied in bulk.
template <typename Replace>
std::u16string replace_elements(std::u16string_view text, std::initializer_list<std::u16string_view> names,
                                Replace&& replace, bool keep_outside = true) {
  if (text::find_unit(text, u'<') == npos) return keep_outside ? std::u16string(text) : std::u16string();
  std::array<std::optional<ElementScanner>, 3> scanners;
  std::size_t count = 0;
  for (auto name : names) scanners[count++].emplace(text, name);
  std::u16string out;
  out.reserve(text.size() + 64);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t lt = text::find_unit(text, u'<', i);
    const std::size_t end = lt == npos ? text.size() : lt;
    if (keep_outside) out.append(text.substr(i, end - i));
    if (lt == npos) break;
    bool replaced = false;
    for (std::size_t k = 0; k < count && !replaced; ++k) {
      const std::size_t content = scanners[k]->opening_end(lt);
      if (content == npos) continue;
      const std::size_t close = scanners[k]->closer(content);
      if (close == npos) continue;
      replace(k, text.substr(content, close - content), out);
      i = close + scanners[k]->closer_size();
      replaced = true;
    }
    if (replaced) continue;
    if (keep_outside) out += u'<';
    i = lt + 1;
  }
  return out;
}

// A tag at `at`: its name in lower case, whether it closes, and its end.
struct Tag {
  std::array<char16_t, 12> buffer{};
  std::size_t length = 0;
  bool closing = false;
  std::size_t end = npos;
  bool is(std::u16string_view name) const { return name == std::u16string_view(buffer.data(), length); }
};

Tag read_tag(std::u16string_view text, std::size_t at, ForwardCache& gt) {
  Tag tag;
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  while (i < text.size() && is_name_char(text[i])) {
    if (tag.length == tag.buffer.size()) return Tag{};  // no name of interest is this long
    tag.buffer[tag.length++] = ascii_lower(text[i++]);
  }
  if (tag.length == 0 || i >= text.size()) return Tag{};
  if (text[i] != u'>' && text[i] != u'/' && !text::is_space(text[i])) return Tag{};
  const std::size_t close = gt.get(i, [text](std::size_t from) { return text.find(u'>', from); });
  if (close == npos) return Tag{};
  tag.end = close + 1;
  return tag;
}

// Brings editor output outside the subset into it (see convert.hpp), working on tags.
std::u16string bring_into_subset(std::u16string_view html) {
  ForwardCache gt;
  std::u16string out;
  out.reserve(html.size());
  std::vector<std::u16string> lists;  // open lists; only the outermost is written
  bool item_open = false;
  std::size_t item_paragraphs = 0;
  std::size_t quote_depth = 0, quote_paragraphs = 0;
  std::size_t pre_depth = 0;
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = text::find_unit(html, u'<', i);
    const std::size_t end = lt == npos ? html.size() : lt;
    if (pre_depth > 0) {
      for (std::size_t k = i; k < end; ++k) {
        if (html[k] == u'\n') {
          out += u"<br>";
        } else {
          out += html[k];
        }
      }
    } else {
      out.append(html.substr(i, end - i));
    }
    if (lt == npos) break;
    i = lt;
    const Tag tag = read_tag(html, i, gt);
    if (tag.end == npos) {
      out += u'<';
      ++i;
      continue;
    }
    const std::u16string_view original = html.substr(i, tag.end - i);
    const std::u16string_view name(tag.buffer.data(), tag.length);
    i = tag.end;
    if (name == u"h4" || name == u"h5" || name == u"h6") {
      out += tag.closing ? u"</h3>" : u"<h3>";
    } else if (name == u"hr") {
      out += u"\n";
    } else if (name == u"pre") {
      out += tag.closing ? u"</p>" : u"<p>";
      if (tag.closing) {
        if (pre_depth > 0) --pre_depth;
      } else {
        ++pre_depth;
      }
    } else if (name == u"ul" || name == u"ol") {
      if (!tag.closing) {
        if (lists.empty()) {
          out += original;
        } else if (item_open) {
          out += u"</li>";
          item_open = false;
        }
        lists.emplace_back(name);
      } else if (!lists.empty()) {
        const std::u16string outer = lists.front();  // copied: the pop may drop it
        lists.pop_back();
        if (lists.empty()) {
          if (item_open) out += u"</li>";
          item_open = false;
          out += u"</" + outer + u">";
        }
      } else {
        out += original;
      }
    } else if (name == u"li" && !lists.empty()) {
      if (!tag.closing) {
        if (item_open) out += u"</li>";
        out += u"<li>";
        item_open = true;
        item_paragraphs = 0;
      } else if (item_open) {
        out += u"</li>";
        item_open = false;
      }
    } else if (name == u"p" && item_open) {
      if (!tag.closing && item_paragraphs > 0) out += u' ';
      if (tag.closing) ++item_paragraphs;
    } else if (name == u"blockquote") {
      if (tag.closing) {
        if (quote_depth > 0) --quote_depth;
      } else {
        ++quote_depth;
        quote_paragraphs = 0;
      }
      out += original;
    } else if (name == u"p" && quote_depth > 0) {
      if (!tag.closing && quote_paragraphs > 0) out += u"</blockquote><blockquote>";
      if (tag.closing) ++quote_paragraphs;
      out += original;
    } else {
      out += original;
    }
  }
  return out;
}

std::u16string replace_line_breaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t lt = text::find_unit(text, u'<', i);
    if (lt == npos) break;
    if (equals_ignoring_case(text, lt + 1, u"br")) {
      std::size_t j = lt + 3;
      while (j < text.size() && text::is_space(text[j])) ++j;
      if (j < text.size() && text[j] == u'/') ++j;
      if (j < text.size() && text[j] == u'>') {
        out.append(text.substr(i, lt - i));
        out += u'\n';
        i = j + 1;
        continue;
      }
    }
    out.append(text.substr(i, lt + 1 - i));
    i = lt + 1;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

void append_trimmed_inline(std::u16string_view content, std::u16string& out) {
  out += text::trim(inline_html_to_markdown(content));
}

// Trims, then makes runs of three or more line feeds two, in place: units move only
// once a run has been shortened.
void collapse_and_trim(std::u16string& text) {
  const std::u16string_view trimmed = text::trim(text);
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

}  // namespace

std::u16string inline_html_to_markdown(std::u16string_view fragment) {
  if (text::find_unit(fragment, u'<') == npos) return std::u16string(fragment);
  const std::u16string bold =
      replace_elements(fragment, {u"strong", u"b"}, [](std::size_t, std::u16string_view content, std::u16string& out) {
        out += u"**";
        out += content;
        out += u"**";
      });
  const std::u16string italic =
      replace_elements(bold, {u"em", u"i"}, [](std::size_t, std::u16string_view content, std::u16string& out) {
        out += u'*';
        out += content;
        out += u'*';
      });
  const std::u16string plain =
      replace_elements(italic, {u"span", u"mark"},
                       [](std::size_t, std::u16string_view content, std::u16string& out) { out += content; });
  std::u16string out;
  out.reserve(plain.size());
  for (std::size_t i = 0; i < plain.size();) {
    if (plain[i] == u'<') {
      const std::size_t end = plain.find(u'>', i);
      if (end == npos) break;  // a tag cut off at the end goes too
      i = end + 1;
      continue;
    }
    out += plain[i++];
  }
  return out;
}

namespace detail {

std::u16string html_to_markdown_general(std::u16string_view html) {
  std::u16string text = replace_line_breaks(bring_into_subset(html));
  text = replace_elements(text, {u"h1", u"h2", u"h3"},
                          [](std::size_t level, std::u16string_view content, std::u16string& out) {
                            out.append(level + 1, u'#');
                            out += u' ';
                            out += inline_html_to_markdown(content);
                            out += u"\n\n";
                          });
  for (const std::u16string_view list : {u"ul", u"ol"}) {
    const bool numbered = list == u"ol";
    text = replace_elements(text, {list}, [numbered](std::size_t, std::u16string_view items, std::u16string& out) {
      std::size_t number = 0;
      out += replace_elements(
          items, {u"li"},
          [&](std::size_t, std::u16string_view item, std::u16string& list_out) {
            if (numbered) {
              std::u16string digits;
              for (std::size_t value = ++number; value > 0; value /= 10) {
                digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
              }
              list_out += digits + u". ";
            } else {
              list_out += u"- ";
            }
            list_out += inline_html_to_markdown(item);
            list_out += u'\n';
          },
          false);
      out += u'\n';
    });
  }
  text = replace_elements(text, {u"blockquote"}, [](std::size_t, std::u16string_view content, std::u16string& out) {
    out += u"> ";
    append_trimmed_inline(content, out);
    out += u"\n\n";
  });
  text = replace_elements(text, {u"p"}, [](std::size_t, std::u16string_view content, std::u16string& out) {
    const std::size_t before = out.size();
    append_trimmed_inline(content, out);
    if (out.size() > before) out += u"\n\n";
  });
  decode_html_entities_in_place(text);
  collapse_and_trim(text);
  return text;
}

namespace {

enum class Block { kNone, kHeading, kParagraph, kList, kItem, kQuote };

// Inline elements the simple walk knows, by what they become.
enum class Mark : std::uint8_t { kBold, kItalic, kPlain };
struct InlineTag {
  std::u16string_view name;
  Mark mark;
};
constexpr InlineTag kInlineTags[] = {{u"strong", Mark::kBold}, {u"b", Mark::kBold},     {u"em", Mark::kItalic},
                                     {u"i", Mark::kItalic},    {u"span", Mark::kPlain}, {u"mark", Mark::kPlain},
                                     {u"s", Mark::kPlain},     {u"u", Mark::kPlain},    {u"code", Mark::kPlain},
                                     {u"a", Mark::kPlain},     {u"sub", Mark::kPlain},  {u"sup", Mark::kPlain}};

void trim_from(std::u16string& out, std::size_t start) {
  std::size_t end = out.size();
  while (end > start && text::is_space(out[end - 1])) --end;
  std::size_t first = start;
  while (first < end && text::is_space(out[first])) ++first;
  out.erase(end);
  out.erase(start, first - start);
}

}  // namespace

std::optional<std::u16string> html_to_markdown_simple(std::u16string_view html) {
  std::u16string out;
  out.reserve(html.size());
  Block block = Block::kNone;
  char16_t level = 0;  // heading digit
  bool numbered = false;
  std::size_t items = 0, paragraphs = 0, start = 0;
  std::array<std::size_t, 8> open{};  // indices into kInlineTags
  std::size_t depth = 0;
  const std::size_t n = html.size();
  std::size_t i = 0;
  auto in_text_block = [&] {
    return block == Block::kHeading || block == Block::kParagraph || block == Block::kItem || block == Block::kQuote;
  };
  while (i < n) {
    const std::size_t lt = text::find_unit(html, u'<', i);
    const std::size_t end = lt == npos ? n : lt;
    if (block != Block::kList) out.append(html.substr(i, end - i));
    if (lt == npos) break;
    // The tag: "<" + optional "/" + a name + (">" | white space and attributes + ">" | "/>").
    std::size_t k = lt + 1;
    const bool closing = k < n && html[k] == u'/';
    if (closing) ++k;
    const std::size_t name_start = k;
    while (k < n && is_name_char(html[k])) ++k;
    if (k == name_start || k >= n || k - name_start > 10) return std::nullopt;
    std::array<char16_t, 10> buffer{};
    for (std::size_t c = name_start; c < k; ++c) buffer[c - name_start] = ascii_lower(html[c]);
    const std::u16string_view name(buffer.data(), k - name_start);
    const bool bare = html[k] == u'>';
    if (!bare && (closing || !text::is_space(html[k])) && !(name == u"br" && html[k] == u'/')) return std::nullopt;
    const std::size_t gt = text::find_unit(html, u'>', k);
    if (gt == npos) return std::nullopt;
    // A "<" among the attributes (a "<br>" there is a line break to the general way).
    if (text::find_unit(html.substr(0, gt), u'<', k) != npos) return std::nullopt;
    i = gt + 1;

    if (name == u"br") {
      // Only the forms the general way turns into a line feed: "<br>", "<br/>", "<br />".
      std::size_t j = k;
      while (j < gt && text::is_space(html[j])) ++j;
      if (j < gt && html[j] == u'/') ++j;
      if (closing || j != gt) return std::nullopt;
      if (block != Block::kList) out += u'\n';
      continue;
    }
    if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'3') {
      if (!closing) {
        if (block != Block::kNone) return std::nullopt;
        out.append(static_cast<std::size_t>(name[1] - u'0'), u'#');
        out += u' ';
        block = Block::kHeading;
        level = name[1];
      } else {
        if (block != Block::kHeading || level != name[1] || depth != 0) return std::nullopt;
        out += u"\n\n";
        block = Block::kNone;
      }
      continue;
    }
    if (name == u"p") {
      if (!closing) {
        if (block == Block::kNone) {
          block = Block::kParagraph;
          start = out.size();
        } else if (block == Block::kItem) {
          if (paragraphs > 0) out += u' ';
        } else if (block == Block::kQuote) {
          if (++paragraphs > 1) return std::nullopt;  // split into several quotes: the general way
        } else {
          return std::nullopt;
        }
      } else {
        if (depth != 0) return std::nullopt;
        if (block == Block::kParagraph) {
          trim_from(out, start);
          if (out.size() > start) out += u"\n\n";
          block = Block::kNone;
        } else if (block == Block::kItem) {
          ++paragraphs;
        } else if (block != Block::kQuote) {
          return std::nullopt;
        }
      }
      continue;
    }
    if (name == u"ul" || name == u"ol") {
      if (!closing) {
        if (block != Block::kNone) return std::nullopt;
        block = Block::kList;
        numbered = name == u"ol";
        items = 0;
      } else {
        if (block != Block::kList || numbered != (name == u"ol")) return std::nullopt;
        out += u'\n';
        block = Block::kNone;
      }
      continue;
    }
    if (name == u"li") {
      if (!closing) {
        if (block != Block::kList) return std::nullopt;
        ++items;
        if (numbered) {
          std::u16string digits;
          for (std::size_t value = items; value > 0; value /= 10) {
            digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
          }
          out += digits;
          out += u". ";
        } else {
          out += u"- ";
        }
        block = Block::kItem;
        paragraphs = 0;
      } else {
        if (block != Block::kItem || depth != 0) return std::nullopt;
        out += u'\n';
        block = Block::kList;
      }
      continue;
    }
    if (name == u"blockquote") {
      if (!closing) {
        if (block != Block::kNone) return std::nullopt;
        out += u"> ";
        start = out.size();
        block = Block::kQuote;
        paragraphs = 0;
      } else {
        if (block != Block::kQuote || depth != 0) return std::nullopt;
        trim_from(out, start);
        out += u"\n\n";
        block = Block::kNone;
      }
      continue;
    }
    std::size_t tag = 0;
    while (tag < std::size(kInlineTags) && kInlineTags[tag].name != name) ++tag;
    if (tag == std::size(kInlineTags) || !in_text_block()) return std::nullopt;
    const Mark mark = kInlineTags[tag].mark;
    if (!closing) {
      // A mark inside one of its own kind is matched differently by the general way.
      for (std::size_t d = 0; d < depth; ++d) {
        if (kInlineTags[open[d]].mark == mark && (mark != Mark::kPlain || open[d] == tag)) return std::nullopt;
      }
      if (depth == open.size()) return std::nullopt;
      open[depth++] = tag;
    } else {
      if (depth == 0 || open[depth - 1] != tag) return std::nullopt;
      --depth;
    }
    if (mark == Mark::kBold) out += u"**";
    if (mark == Mark::kItalic) out += u'*';
  }
  if (block != Block::kNone || depth != 0) return std::nullopt;
  decode_html_entities_in_place(out);
  collapse_and_trim(out);
  return out;
}

}  // namespace detail

std::u16string html_to_markdown(std::u16string_view html) {
  if (text::trim(html).empty()) return u"";
  if (auto simple = detail::html_to_markdown_simple(html)) return std::move(*simple);
  return detail::html_to_markdown_general(html);
}

}  // namespace quillora::markdown
