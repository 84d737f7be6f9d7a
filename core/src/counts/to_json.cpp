/*
 * Writes the results of docx_inline_runs and docx_body_lines as JSON arrays of objects, with
 * json::append_string quoting the texts and an empty result giving "[]".
 */
#include "quillora/counts/counts.hpp"
#include "quillora/json/json.hpp"

namespace quillora::counts {

std::u16string docx_inline_runs_json(std::u16string_view text) {
  std::u16string out = u"[";
  const auto runs = docx_inline_runs(text);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) out += u',';
    out += u"{\"text\":";
    json::append_string(out, runs[i].text);
    out += runs[i].bold ? u",\"bold\":true}" : u",\"bold\":false}";
  }
  return out + u"]";
}

std::u16string docx_body_lines_json(std::u16string_view body) {
  // Indexed by the numeric value of DocxLineKind, so the entries must stay in the order of the
  // enum's values; a kind without an entry would read past the array.
  static constexpr std::u16string_view kKinds[] = {u"heading1", u"heading2", u"heading3", u"bullet", u"normal"};
  std::u16string out = u"[";
  const auto lines = docx_body_lines(body);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += u',';
    out += u"{\"kind\":\"";
    out += kKinds[static_cast<std::size_t>(lines[i].kind)];
    out += u"\",\"text\":";
    json::append_string(out, lines[i].text);
    out += u'}';
  }
  return out + u"]";
}

}  // namespace quillora::counts
