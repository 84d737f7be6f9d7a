/*
 * Writes document runs and lines as JSON arrays. Both public functions share write_runs, which
 * serves a bare list of runs as well as each cell of a table line. A line's kind decides which
 * members follow it, so a reader has to look at "kind" first.
 */
#include "edge/json_writer.hpp"
#include "edge/records.hpp"

namespace quillora::edge {

namespace {

void write_runs(JsonWriter& out, const std::vector<counts::DocxRun>& runs) {
  out.begin_array();
  for (const auto& run : runs) {
    out.begin_object().key(u"text").string(run.text).key(u"bold").boolean(run.bold);
    out.key(u"italic").boolean(run.italic);
    // newTab exists only inside link: a run with no target drops the flag.
    if (!run.link.empty()) {
      out.key(u"link").begin_object().key(u"target").string(run.link).key(u"newTab").boolean(run.new_tab).end_object();
    }
    out.end_object();
  }
  out.end_array();
}

}  // namespace

std::u16string docx_runs_to_json(const std::vector<counts::DocxRun>& runs) {
  JsonWriter out;
  write_runs(out, runs);
  return out.take();
}

std::u16string docx_lines_to_json(const std::vector<counts::DocxLine>& lines) {
  using counts::DocxLineKind;
  // Indexed by the numeric value of DocxLineKind, so the names must stay in the enum's order, one
  // for each kind; a new kind needs its name here too.
  static constexpr std::u16string_view kKinds[] = {u"heading1", u"heading2", u"heading3", u"bullet", u"numbered",
                                                   u"quote",    u"normal",   u"image",    u"table"};
  JsonWriter out;
  out.begin_array();
  for (const auto& line : lines) {
    out.begin_object().key(u"kind").string(kKinds[static_cast<std::size_t>(line.kind)]);
    switch (line.kind) {
      case DocxLineKind::kImage:
        out.key(u"alt").string(line.alt).key(u"source").string(line.source).key(u"title").string(line.title);
        break;
      case DocxLineKind::kTable:
        // Nested arrays: rows, then cells, then the runs of a cell.
        out.key(u"rows").begin_array();
        for (const auto& row : line.rows) {
          out.begin_array();
          for (const auto& cell : row) write_runs(out, cell);
          out.end_array();
        }
        out.end_array();
        break;
      default:
        out.key(u"text").string(line.text);
        // Only what differs from a plain top-level item, so the common lines stay short.
        if (line.kind == DocxLineKind::kNumbered) {
          // Written even when zero, unlike start, which is left out at 1, and level, left out at
          // 0.
          out.key(u"list").number(static_cast<double>(line.list));
          if (line.start != 1) out.key(u"start").number(static_cast<double>(line.start));
        }
        if (line.level != 0) out.key(u"level").number(static_cast<double>(line.level));
        break;
    }
    out.end_object();
  }
  return out.end_array().take();
}

}  // namespace quillora::edge
