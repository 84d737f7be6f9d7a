#include <cmath>

#include "edge/json_writer.hpp"
#include "edge/records.hpp"

namespace quillora::edge {

std::u16string outline_to_json(const answers::ArticleOutline& outline) {
  JsonWriter out;
  out.begin_object().key(u"searchIntent").string(outline.search_intent).key(u"titles").begin_array();
  for (const auto& title : outline.titles) out.string(title);
  out.end_array().key(u"metaDescription").string(outline.meta_description).key(u"outline").begin_array();
  for (const auto& section : outline.outline) {
    out.begin_object().key(u"heading").string(section.heading).key(u"level");
    // 1e999 reads back as Infinity, which JSON cannot spell.
    if (std::isfinite(section.level)) {
      out.number(section.level);
    } else {
      out.raw(section.level > 0 ? u"1e999" : u"-1e999");
    }
    out.key(u"keyPoints").begin_array();
    for (const auto& point : section.key_points) out.string(point);
    out.end_array().end_object();
  }
  out.end_array().key(u"faq").begin_array();
  for (const auto& item : outline.faq) {
    out.begin_object().key(u"question").string(item.question).key(u"answer").string(item.answer).end_object();
  }
  return out.end_array().end_object().take();
}

}  // namespace quillora::edge
