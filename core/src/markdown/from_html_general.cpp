// The general way of html_to_markdown: editor output is first brought into the subset,
// then each kind of element is replaced in its own pass.
#include <string>
#include <vector>

#include "quillora/markdown/convert.hpp"
#include "quillora/markdown/detail.hpp"
#include "quillora/markdown/escape.hpp"
#include "quillora/text/decimal.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "tag_scanner.hpp"

namespace quillora::markdown {

namespace {

using namespace tags;

bool is_one_of(std::u16string_view name, std::initializer_list<std::u16string_view> names) {
  for (const std::u16string_view candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

// Elements whose content is no text of the article.
bool drops_content(std::u16string_view name) {
  return is_one_of(name, {u"script", u"style", u"noscript", u"template", u"title", u"svg", u"iframe"});
}
// Containers of a web page that keep their text apart from what is around it.
bool is_container(std::u16string_view name) {
  return is_one_of(name, {u"div",    u"section", u"article",    u"header",  u"footer",  u"main", u"nav",
                          u"aside",  u"figure",  u"figcaption", u"address", u"dl",      u"dt",   u"dd",
                          u"center", u"form",    u"fieldset",   u"details", u"summary", u"body", u"html"});
}
bool is_table_part(std::u16string_view name) {
  return is_one_of(name,
                   {u"table", u"tr", u"td", u"th", u"thead", u"tbody", u"tfoot", u"caption", u"colgroup", u"col"});
}

// Brings any HTML into the subset the passes read, working on tags: h4-h6 become h3,
// list items carry their marker (nested ones indented under their item), a top-level
// table is left as table, tr and td only (its cells' blocks flattened to spaces),
// links become Markdown text, images image lines after their block, and every other
// element is dropped (with its content for scripts, styles and the like).
class Subset {
 public:
  explicit Subset(std::u16string_view html) : html_(html) { out_.reserve(html.size()); }

  std::u16string run() {
    std::size_t i = 0;
    while (i < html_.size()) {
      const std::size_t lt = text::find_unit(html_, u'<', i);
      const std::size_t end = lt == npos ? html_.size() : lt;
      append_text(i, end);
      if (lt == npos) break;
      i = lt;
      if (const std::size_t skipped = skip_markup_declaration(i); skipped != npos) {
        i = skipped;
        continue;
      }
      const Tag tag = read_tag(html_, i, gt_);
      if (tag.end == npos) {
        out_ += u'<';
        ++i;
        continue;
      }
      const std::u16string_view original = html_.substr(i, tag.end - i);
      i = tag.end;
      const std::u16string_view name(tag.buffer.data(), tag.length);
      if (drops_content(name)) {
        end_link();
        if (!tag.closing) i = after_closer(i, name);
      } else {
        on_tag(name, tag.closing, original);
      }
      if (!pending_.empty() && at_top()) place_pending();
    }
    end_link();
    if (table_depth_ > 0 && !table_flat_) {
      end_row();
      out_ += u"</table>";
    }
    place_pending();
    return std::move(out_);
  }

 private:
  struct List {
    bool numbered = false;
    std::size_t next = 1;
  };

  void append_text(std::size_t from, std::size_t to) {
    if (pre_depth_ == 0) {
      out_.append(html_.substr(from, to - from));
      return;
    }
    for (std::size_t k = from; k < to; ++k) {
      if (html_[k] == u'\n') {
        out_ += u"<br>";
      } else {
        out_ += html_[k];
      }
    }
  }

  // Comments ("<!--" to "-->" or the end), "<!...>" and "<?...>": the end, or npos.
  std::size_t skip_markup_declaration(std::size_t at) {
    if (at + 1 >= html_.size() || (html_[at + 1] != u'!' && html_[at + 1] != u'?')) return npos;
    if (html_.substr(at, 4) == u"<!--") {
      const std::size_t close = html_.find(u"-->", at + 4);
      return close == npos ? html_.size() : close + 3;
    }
    const std::size_t gt = gt_.get(at, [this](std::size_t from) { return html_.find(u'>', from); });
    return gt == npos ? npos : gt + 1;
  }

  // After the closing tag of `name` from `from` on, or the end.
  std::size_t after_closer(std::size_t from, std::u16string_view name) const {
    for (std::size_t k = html_.find(u"</", from); k != npos; k = html_.find(u"</", k + 2)) {
      const std::size_t after = k + 2 + name.size();
      if (equals_ignoring_case(html_, k + 2, name) && (after >= html_.size() || !is_name_char(html_[after]))) {
        const std::size_t gt = html_.find(u'>', after);
        return gt == npos ? html_.size() : gt + 1;
      }
    }
    return html_.size();
  }

  bool in_text_block() const {
    return p_open_ || heading_open_ || !lists_.empty() || quote_depth_ > 0 || pre_depth_ > 0 || table_depth_ > 0;
  }
  bool at_top() const { return !in_text_block() && !link_open_; }

  // The space that keeps flattened words apart, once.
  void separate_words() {
    if (out_.empty() || !text::is_space(out_.back())) out_ += u' ';
  }

  void place_pending() {
    for (const std::u16string& line : pending_) {
      out_ += u"\n\n";
      out_ += line;
      out_ += u"\n\n";
    }
    pending_.clear();
  }

  // A link's text that is only white space and tags is no link: its "[" goes.
  void end_link() {
    if (!link_open_) return;
    link_open_ = false;
    bool in_tag = false, visible = false;
    for (std::size_t k = link_start_ + 1; k < out_.size() && !visible; ++k) {
      const char16_t c = out_[k];
      if (c == u'<') {
        in_tag = true;
      } else if (c == u'>' && in_tag) {
        in_tag = false;
      } else if (!in_tag && !text::is_space(c)) {
        visible = true;
      }
    }
    if (visible) {
      link_target_.append_end(out_, link_new_tab_);
    } else {
      out_.erase(link_start_, 1);
    }
  }

  void end_cell() {
    if (!cell_open_) return;
    out_ += u"</td>";
    cell_open_ = false;
  }
  void end_row() {
    end_cell();
    if (!row_open_) return;
    out_ += u"</tr>";
    row_open_ = false;
  }

  void on_tag(std::u16string_view name, bool closing, std::u16string_view original) {
    if (name == u"a") {
      end_link();
      if (closing) return;
      const LinkAttributes link = link_attributes(original);
      if (!link.href || !link_target_.read(*link.href)) return;
      link_open_ = true;
      link_start_ = out_.size();
      link_new_tab_ = opens_new_tab(link.target);
      out_ += u'[';
      return;
    }
    if (name == u"img") {
      if (closing) return;
      if (auto line = image_line(original)) {
        if (at_top()) {
          pending_.push_back(std::move(*line));
          place_pending();
        } else {
          pending_.push_back(std::move(*line));
        }
      }
      return;
    }
    if (name == u"br") {
      if (table_depth_ > 0 || link_open_) {
        separate_words();
      } else {
        out_ += original;
      }
      return;
    }
    if (name == u"strong" || name == u"b" || name == u"em" || name == u"i") {
      if (in_text_block()) out_ += original;
      return;
    }
    const bool heading = name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
    const bool block = heading || is_table_part(name) || is_container(name) ||
                       is_one_of(name, {u"p", u"ul", u"ol", u"li", u"blockquote", u"pre", u"hr"});
    if (!block) return;  // any other element: its tags go, its text stays
    end_link();
    if (is_table_part(name)) {
      on_table_tag(name, closing);
      return;
    }
    if (table_depth_ > 0 || is_container(name)) {
      // Inside a table a cell's blocks are its words; a container keeps its text apart.
      if (table_depth_ > 0 || in_text_block()) {
        separate_words();
      } else {
        p_open_ = false;
        out_ += u"\n\n";
      }
      return;
    }
    if (heading) {
      p_open_ = false;
      heading_open_ = !closing;
      if (name[1] >= u'4') {
        out_ += closing ? u"</h3>" : u"<h3>";
      } else {
        out_ += original;
      }
    } else if (name == u"hr") {
      p_open_ = false;
      out_ += u"\n";
    } else if (name == u"pre") {
      p_open_ = false;
      out_ += closing ? u"</p>" : u"<p>";
      if (closing) {
        if (pre_depth_ > 0) --pre_depth_;
      } else {
        ++pre_depth_;
      }
    } else if (name == u"ul" || name == u"ol") {
      on_list_tag(name == u"ol", closing, original);
    } else if (name == u"li") {
      on_item_tag(closing);
    } else if (name == u"p" && item_open_) {
      if (!closing && item_paragraphs_ > 0) out_ += u' ';
      if (closing) ++item_paragraphs_;
    } else if (name == u"blockquote") {
      p_open_ = false;
      if (closing) {
        if (quote_depth_ > 0) --quote_depth_;
      } else {
        ++quote_depth_;
        quote_paragraphs_ = 0;
      }
      out_ += original;
    } else if (name == u"p" && quote_depth_ > 0) {
      if (!closing && quote_paragraphs_ > 0) out_ += u"</blockquote><blockquote>";
      if (closing) ++quote_paragraphs_;
      out_ += original;
    } else {
      if (name == u"p" && lists_.empty()) p_open_ = !closing;
      out_ += original;
    }
  }

  void on_list_tag(bool numbered, bool closing, std::u16string_view original) {
    if (!closing) {
      if (lists_.empty()) {
        p_open_ = false;
        out_ += u"<ul>";
        top_items_ = 0;
      } else if (item_open_) {
        out_ += u"</li>";
        item_open_ = false;
      }
      lists_.push_back({numbered, list_start(original)});
    } else if (!lists_.empty()) {
      lists_.pop_back();
      if (lists_.empty()) {
        if (item_open_) out_ += u"</li>";
        item_open_ = false;
        out_ += u"</ul>";
      }
    }
  }

  // Items of a list inside an item are indented by the width of that item's marker;
  // items of deeper lists join that nested list.
  void on_item_tag(bool closing) {
    if (lists_.empty()) return;
    if (closing) {
      if (item_open_) out_ += u"</li>";
      item_open_ = false;
      return;
    }
    if (item_open_) out_ += u"</li>";
    const bool nested = lists_.size() > 1 && top_items_ > 0;
    List& list = nested ? lists_[1] : lists_[0];
    std::u16string marker;
    if (list.numbered) {
      text::append_decimal(marker, list.next++);
      marker += u". ";
    } else {
      marker = u"- ";
    }
    out_ += u"<li>";
    if (nested) {
      out_.append(parent_width_, u' ');
    } else {
      ++top_items_;
      parent_width_ = marker.size();
    }
    out_ += marker;
    item_open_ = true;
    item_paragraphs_ = 0;
  }

  // A table inside a text block or another table is flattened to its words.
  void on_table_tag(std::u16string_view name, bool closing) {
    if (name == u"table") {
      if (!closing) {
        if (table_depth_++ == 0) {
          table_flat_ = in_text_block_outside_tables();
          if (!table_flat_) {
            p_open_ = false;
            out_ += u"<table>";
            return;
          }
        }
        separate_words();
      } else if (table_depth_ > 0) {
        if (--table_depth_ == 0 && !table_flat_) {
          end_row();
          out_ += u"</table>";
        } else {
          separate_words();
        }
      }
      return;
    }
    if (table_depth_ == 0) return;
    if (table_depth_ > 1 || table_flat_) {
      separate_words();
      return;
    }
    if (name == u"tr") {
      end_row();
      if (!closing) {
        out_ += u"<tr>";
        row_open_ = true;
      }
    } else if (name == u"td" || name == u"th") {
      end_cell();
      if (!closing) {
        if (!row_open_) out_ += u"<tr>";
        row_open_ = true;
        out_ += u"<td>";
        cell_open_ = true;
      }
    }
  }
  bool in_text_block_outside_tables() const {
    return p_open_ || heading_open_ || !lists_.empty() || quote_depth_ > 0 || pre_depth_ > 0;
  }

  std::u16string_view html_;
  std::u16string out_;
  text::ForwardCache gt_;
  std::vector<List> lists_;  // open lists; only the outermost is written
  bool item_open_ = false;
  std::size_t item_paragraphs_ = 0, top_items_ = 0, parent_width_ = 0;
  std::size_t quote_depth_ = 0, quote_paragraphs_ = 0;
  std::size_t pre_depth_ = 0;
  bool p_open_ = false, heading_open_ = false;
  std::size_t table_depth_ = 0;
  bool table_flat_ = false, row_open_ = false, cell_open_ = false;
  bool link_open_ = false, link_new_tab_ = false;
  std::size_t link_start_ = 0;
  LinkTarget link_target_;
  std::vector<std::u16string> pending_;  // image lines waiting for their block's end
};

// Accepts "<br>", "<br/>" and white space before the slash or bracket. A br with attributes stays
// a tag and gives no line feed.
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
    // Only the '<' is consumed here, so a "<br>" that begins inside a broken tag is still found.
    out.append(text.substr(i, lt + 1 - i));
    i = lt + 1;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

// The end of a tag "<name ...>" or "</name>" at `at`, or npos.
std::size_t tag_end(std::u16string_view text, std::size_t at) {
  if (at + 1 >= text.size() || (text[at + 1] != u'/' && !is_name_char(text[at + 1]))) return npos;
  const std::size_t gt = text.find_first_of(u"<>", at + 1);
  return gt == npos || text[gt] == u'<' ? npos : gt + 1;
}

// An emphasis's marks around its content, as the one walk writes them: the white space
// at either end of the content, among the tags of marks inside it, goes outside the
// marks; content of white space and tags alone gets no marks. Done on the tags, without
// converting the content first, so that deeply nested marks cost no deeper calls.
void append_emphasis(std::u16string_view content, std::u16string_view mark, std::u16string& out) {
  bool visible = false;
  std::size_t lead_end = npos;  // the first unit of text that is no white space
  std::size_t trail_start = 0;  // after the last one
  for (std::size_t i = 0; i < content.size();) {
    if (content[i] == u'<') {
      if (const std::size_t end = tag_end(content, i); end != npos) {
        i = end;
        continue;
      }
    }
    if (!text::is_space(content[i])) {
      visible = true;
      if (lead_end == npos) lead_end = i;
      trail_start = i + 1;
    }
    ++i;
  }
  if (!visible) {
    out += content;
    return;
  }
  // White space and tags before lead_end: the spaces first, then the mark, then the tags.
  const auto append_part = [&](std::size_t from, std::size_t to, bool spaces) {
    for (std::size_t i = from; i < to;) {
      const std::size_t end = content[i] == u'<' ? tag_end(content, i) : npos;
      const std::size_t next = end == npos ? i + 1 : end;
      if ((end == npos) == spaces) out.append(content.substr(i, next - i));
      i = next;
    }
  };
  append_part(0, lead_end, true);
  out += mark;
  append_part(0, lead_end, false);
  out.append(content.substr(lead_end, trail_start - lead_end));
  append_part(trail_start, content.size(), false);
  out += mark;
  append_part(trail_start, content.size(), true);
}

// Trims after the conversion, because dropping tags can bare white space: "<span> a </span>" gives
// "a".
void append_trimmed_inline(std::u16string_view content, std::u16string& out) {
  out += text::trim(inline_html_to_markdown(content));
}

}  // namespace

std::u16string inline_html_to_markdown(std::u16string_view fragment) {
  if (text::find_unit(fragment, u'<') == npos) return std::u16string(fragment);
  const auto emphasis = [](std::u16string_view mark) {
    return
        [mark](std::size_t, std::u16string_view content, std::u16string& out) { append_emphasis(content, mark, out); };
  };
  const std::u16string bold = replace_elements(fragment, {u"strong", u"b"}, emphasis(u"**"));
  const std::u16string italic = replace_elements(bold, {u"em", u"i"}, emphasis(u"*"));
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
  std::u16string text = replace_line_breaks(Subset(html).run());
  text = replace_elements(text, {u"table"}, [](std::size_t, std::u16string_view table, std::u16string& out) {
    std::vector<std::vector<std::u16string>> rows;
    replace_elements(
        table, {u"tr"},
        [&rows](std::size_t, std::u16string_view row, std::u16string&) {
          std::vector<std::u16string> cells;
          replace_elements(
              row, {u"td"},
              [&cells](std::size_t, std::u16string_view cell, std::u16string&) {
                cells.push_back(table_cell(inline_html_to_markdown(cell)));
              },
              false);
          if (!cells.empty()) rows.push_back(std::move(cells));
        },
        false);
    if (rows.empty()) return;
    out += u"\n\n";
    append_table(rows, out);
  });
  text = replace_elements(text, {u"h1", u"h2", u"h3"},
                          [](std::size_t level, std::u16string_view content, std::u16string& out) {
                            out.append(level + 1, u'#');
                            out += u' ';
                            out += inline_html_to_markdown(content);
                            out += u"\n\n";
                          });
  text = replace_elements(text, {u"ul"}, [](std::size_t, std::u16string_view items, std::u16string& out) {
    out += replace_elements(
        items, {u"li"},
        [](std::size_t, std::u16string_view item, std::u16string& list_out) {
          list_out += inline_html_to_markdown(item);  // the marker is written into the item
          list_out += u'\n';
        },
        false);
    out += u'\n';
  });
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
  finish_markdown(text);
  return text;
}

}  // namespace detail

}  // namespace quillora::markdown
