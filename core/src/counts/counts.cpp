#include "quillora/counts/counts.hpp"

#include "../markdown/opaque.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"

namespace quillora::counts {

namespace {

// Every count and line reads the text composed, as the reader sees it: a decomposed
// letter is one letter, and the export names and runs hold the composed letters.
// A WordPress block the article keeps whole is no words of it.
struct CountedText {
  std::u16string composed, kept;
  std::u16string_view text;
  explicit CountedText(std::u16string_view given)
      : text(markdown::opaque::without_lines(text::composed(given, composed), kept)) {}
  CountedText(const CountedText&) = delete;
  CountedText& operator=(const CountedText&) = delete;
};

// An opaque block's line, looked at only where a word starts with "{": the end of the
// line when it is one, else `at`.
std::size_t past_opaque_line(std::u16string_view body, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && body[start - 1] != u'\n' && text::is_space(body[start - 1])) --start;
  if (start > 0 && body[start - 1] != u'\n') return at;
  std::size_t end = text::find_unit(body, u'\n', at);
  if (end == std::u16string_view::npos) end = body.size();
  return markdown::read_opaque_line(text::trim(body.substr(at, end - at))) ? end : at;
}

// The editor's count follows every keystroke: it skips opaque lines in its one pass.
template <typename IsMark>
std::size_t count_with_marks_as_space(std::u16string_view given, IsMark&& is_mark) {
  std::u16string storage;
  const std::u16string_view body = text::composed(given, storage);
  std::size_t count = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char16_t c = body[i];
    const bool separator = text::is_space(c) || is_mark(c);
    if (!separator && !in_word) {
      if (c == u'{') {
        const std::size_t end = past_opaque_line(body, i);
        if (end != i) {
          i = end - 1;
          continue;
        }
      }
      ++count;
    }
    in_word = !separator;
  }
  return count;
}

}  // namespace

std::size_t count_list_words(std::u16string_view body) {
  return count_with_marks_as_space(body, [](char16_t c) {
    return c == u'#' || c == u'*' || c == u'`' || c == u'_' || c == u'~' || c == u'>' || c == u'-';
  });
}

// Brackets and parentheses separate here while '>' and '-' don't: "well-known" is 1 word here and
// 2 in count_list_words.
std::size_t count_editor_words(std::u16string_view body) {
  return count_with_marks_as_space(body, [](char16_t c) {
    return c == u'#' || c == u'*' || c == u'`' || c == u'_' || c == u'~' || c == u'[' || c == u']' || c == u'(' ||
           c == u')';
  });
}

// Rounds up at 200 words a minute with a floor of one minute: 0 and 200 give 1, 201 gives 400 /
// 200 = 2.
std::size_t reading_time_minutes(std::size_t words) { return words <= 200 ? 1 : (words + 199) / 200; }

std::size_t count_publish_words(std::u16string_view body) { return text::count_words(CountedText(body).text); }
std::size_t count_rewrite_words(std::u16string_view given) { return text::count_words(CountedText(given).text); }

namespace {

// Device names other systems refuse as a file's name, whatever its extension.
bool is_reserved_device_name(std::u16string_view stem) {
  std::u16string lower;
  for (char16_t c : stem) lower += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
  if (lower == u"con" || lower == u"prn" || lower == u"aux" || lower == u"nul") return true;
  return lower.size() == 4 && (lower.starts_with(u"com") || lower.starts_with(u"lpt")) && lower[3] >= u'1' &&
         lower[3] <= u'9';
}

}  // namespace

std::u16string word_export_file_name(std::u16string_view given) {
  std::u16string storage;
  const std::u16string_view title = text::composed(given, storage);
  const std::u16string_view name = title.empty() ? std::u16string_view(u"Bai_Viet_SEO") : title;
  // A file name holds 255 bytes of UTF-8; the extension always stays, so the
  // stem is cut at a whole character (every kept one is 1 to 3 bytes).
  constexpr std::size_t kStemBytes = 255 - 5;
  std::u16string out;
  std::size_t bytes = 0;
  for (char16_t c : name) {
    const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                      (c >= 0x00C0 && c <= 0x024F) || (c >= 0x1EA0 && c <= 0x1EF9);
    const char16_t written = kept ? c : u'_';
    const std::size_t size = written < 0x80 ? 1 : written < 0x800 ? 2 : 3;
    if (bytes + size > kStemBytes) break;
    out += written;
    bytes += size;
  }
  // Built anew rather than insert(0, …), which GCC 12 in release wrongly flags as an overlapping copy.
  if (is_reserved_device_name(out)) out = u"_" + out;
  return out + u".docx";
}

std::vector<DocxRun> docx_inline_runs(std::u16string_view given) {
  std::u16string storage;
  markdown::InlineText read = markdown::read_inline(text::composed(given, storage));
  std::vector<DocxRun> runs;
  runs.reserve(read.runs.size());
  for (auto& run : read.runs) {
    const bool linked = run.link != markdown::kNoLink;
    runs.push_back({std::move(run.text), run.bold, run.italic, linked ? read.links[run.link].target : std::u16string(),
                    linked && read.links[run.link].new_tab});
  }
  return runs;
}

std::vector<DocxLine> docx_body_lines(std::u16string_view given) {
  std::u16string storage;
  const std::u16string_view body = text::composed(given, storage);
  // Word keeps every text line a paragraph of its own, as the article shows it.
  const std::vector<markdown::MarkdownBlock> blocks = markdown::read_blocks(body, {.paragraph_per_line = true});
  std::vector<DocxLine> lines;
  std::size_t lists = 0;
  auto text_line = [&](DocxLineKind kind, std::u16string_view text) {
    DocxLine line;
    line.kind = kind;
    line.text = std::u16string(text);
    lines.push_back(std::move(line));
  };
  // A numbered item names its list; a new list, nested ones included, is numbered on its own.
  auto item = [&](markdown::BlockKind list_kind, std::u16string_view text, std::size_t level, std::size_t list,
                  std::size_t start) {
    const bool numbered = list_kind == markdown::BlockKind::kNumberedList;
    text_line(numbered ? DocxLineKind::kNumbered : DocxLineKind::kBullet, text);
    lines.back().level = level;
    if (numbered) {
      lines.back().list = list;
      lines.back().start = start;
    }
  };
  auto new_list = [&](markdown::BlockKind kind) { return kind == markdown::BlockKind::kNumberedList ? ++lists : 0; };
  for (const auto& block : blocks) {
    switch (block.kind) {
      case markdown::BlockKind::kHeading: {
        constexpr DocxLineKind kLevels[] = {DocxLineKind::kHeading1, DocxLineKind::kHeading2, DocxLineKind::kHeading3};
        text_line(kLevels[block.level - 1], block.lines.front());
        break;
      }
      case markdown::BlockKind::kParagraph:
        for (const auto text : block.lines) text_line(DocxLineKind::kNormal, text);
        break;
      case markdown::BlockKind::kQuote: text_line(DocxLineKind::kQuote, block.lines.front()); break;
      case markdown::BlockKind::kBulletList:
      case markdown::BlockKind::kNumberedList: {
        const std::size_t list = new_list(block.kind);
        for (const auto& entry : block.items) {
          item(block.kind, entry.text, 0, list, block.start);
          if (entry.children.empty()) continue;
          const std::size_t nested = new_list(entry.sublist);
          for (const auto child : entry.children) item(entry.sublist, child, 1, nested, entry.start);
        }
        break;
      }
      case markdown::BlockKind::kImage: {
        DocxLine line;
        line.kind = DocxLineKind::kImage;
        line.alt = std::u16string(block.image.alt);
        line.source = std::u16string(block.image.source);
        line.title = std::u16string(block.image.title);
        lines.push_back(std::move(line));
        break;
      }
      // A WordPress block the article keeps whole has no form in Word.
      case markdown::BlockKind::kOpaque: break;
      case markdown::BlockKind::kTable: {
        DocxLine line;
        line.kind = DocxLineKind::kTable;
        line.rows.reserve(block.rows.size());
        for (const auto& row : block.rows) {
          auto& cells = line.rows.emplace_back();
          cells.reserve(row.size());
          for (const auto& cell : row) cells.push_back(docx_inline_runs(cell));
        }
        lines.push_back(std::move(line));
        break;
      }
    }
  }
  return lines;
}

}  // namespace quillora::counts
