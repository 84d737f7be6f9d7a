#include "quillora/counts/counts.hpp"

#include "quillora/markdown/blocks.hpp"
#include "quillora/text/space.hpp"

namespace quillora::counts {

namespace {

template <typename IsMark>
std::size_t count_with_marks_as_space(std::u16string_view body, IsMark&& is_mark) {
  std::size_t count = 0;
  bool in_word = false;
  for (char16_t c : body) {
    const bool separator = text::is_space(c) || is_mark(c);
    if (!separator && !in_word) ++count;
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

std::size_t count_editor_words(std::u16string_view body) {
  return count_with_marks_as_space(body, [](char16_t c) {
    return c == u'#' || c == u'*' || c == u'`' || c == u'_' || c == u'~' || c == u'[' || c == u']' || c == u'(' ||
           c == u')';
  });
}

std::size_t reading_time_minutes(std::size_t words) { return words <= 200 ? 1 : (words + 199) / 200; }

std::size_t count_publish_words(std::u16string_view body) { return text::count_words(body); }
std::size_t count_rewrite_words(std::u16string_view text) { return text::count_words(text); }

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

std::u16string word_export_file_name(std::u16string_view title) {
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

std::vector<DocxRun> docx_inline_runs(std::u16string_view text) {
  std::vector<DocxRun> runs;
  auto piece = [&](std::u16string_view part) {
    if (part.empty()) return;
    if (part.starts_with(u"**") && part.ends_with(u"**")) {
      runs.push_back(
          {std::u16string(part.size() >= 4 ? part.substr(2, part.size() - 4) : std::u16string_view()), true});
    } else {
      runs.push_back({std::u16string(part), false});
    }
  };
  const std::size_t n = text.size();
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i + 1 < n;) {
    if (text[i] == u'*' && text[i + 1] == u'*') {
      std::size_t j = i + 2;
      while (j < n && text[j] != u'*') ++j;
      if (j > i + 2 && j + 1 < n && text[j + 1] == u'*') {
        piece(text.substr(plain_from, i - plain_from));
        piece(text.substr(i, j + 2 - i));
        i = j + 2;
        plain_from = i;
        continue;
      }
    }
    ++i;
  }
  piece(text.substr(plain_from));
  return runs;
}

std::vector<DocxLine> docx_body_lines(std::u16string_view body) {
  std::vector<DocxLine> lines;
  std::size_t lists = 0;
  bool in_list = false;
  markdown::for_each_line(body, [&](const markdown::MarkdownLine& line) {
    const bool numbered = line.kind == markdown::LineKind::kNumbered;
    if (numbered && !in_list) ++lists;
    in_list = numbered;
    switch (line.kind) {
      case markdown::LineKind::kBlank: break;
      case markdown::LineKind::kHeading: {
        constexpr DocxLineKind kLevels[] = {DocxLineKind::kHeading1, DocxLineKind::kHeading2, DocxLineKind::kHeading3};
        lines.push_back({kLevels[line.level - 1], std::u16string(line.text)});
        break;
      }
      case markdown::LineKind::kBullet: lines.push_back({DocxLineKind::kBullet, std::u16string(line.text)}); break;
      case markdown::LineKind::kNumbered:
        lines.push_back({DocxLineKind::kNumbered, std::u16string(line.text), lists});
        break;
      case markdown::LineKind::kQuote: lines.push_back({DocxLineKind::kQuote, std::u16string(line.text)}); break;
      case markdown::LineKind::kImage:
      case markdown::LineKind::kTableRow:
      case markdown::LineKind::kText: lines.push_back({DocxLineKind::kNormal, std::u16string(line.line)}); break;
    }
  });
  return lines;
}

}  // namespace quillora::counts
