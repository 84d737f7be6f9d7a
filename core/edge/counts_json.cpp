#include "edge/json_writer.hpp"
#include "edge/records.hpp"

namespace quillora::edge {

std::u16string docx_runs_to_json(const std::vector<counts::DocxRun>& runs) {
  JsonWriter out;
  out.begin_array();
  for (const auto& run : runs)
    out.begin_object().key(u"text").string(run.text).key(u"bold").boolean(run.bold).end_object();
  return out.end_array().take();
}

std::u16string docx_lines_to_json(const std::vector<counts::DocxLine>& lines) {
  static constexpr std::u16string_view kKinds[] = {u"heading1", u"heading2", u"heading3", u"bullet",
                                                   u"numbered", u"quote",    u"normal"};
  JsonWriter out;
  out.begin_array();
  for (const auto& line : lines) {
    out.begin_object().key(u"kind").string(kKinds[static_cast<std::size_t>(line.kind)]).key(u"text").string(line.text);
    if (line.kind == counts::DocxLineKind::kNumbered) out.key(u"list").number(static_cast<double>(line.list));
    out.end_object();
  }
  return out.end_array().take();
}

}  // namespace quillora::edge
