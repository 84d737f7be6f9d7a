#include "quillora/seo/links.hpp"

#include <algorithm>

#include "../text/lower_table.hpp"
#include "quillora/markdown/blocks.hpp"
#include "quillora/markdown/inline.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/spelling.hpp"
#include "scan.hpp"

namespace quillora::seo {

namespace {

using messages::Message;
using std::u16string_view;
constexpr std::size_t npos = u16string_view::npos;

messages::Param count(std::string name, std::size_t value) { return {std::move(name), std::to_string(value)}; }

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool starts_with_ignoring_case(u16string_view text, u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// An address as host and path, so that two ways of writing one page compare equal: the
// scheme and a leading "www." dropped, the host in lower case, a final "/" dropped. An
// address without a scheme is taken as starting with its host (a site address typed as
// "example.com").
struct Address {
  std::u16string host;
  std::u16string path;
};

Address address_of(u16string_view address) {
  address = text::trim(address);
  if (starts_with_ignoring_case(address, u"https://")) {
    address.remove_prefix(8);
  } else if (starts_with_ignoring_case(address, u"http://")) {
    address.remove_prefix(7);
  }
  std::size_t end = 0;
  while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#') ++end;
  u16string_view authority = address.substr(0, end);
  if (const std::size_t at = authority.rfind(u'@'); at != npos) authority.remove_prefix(at + 1);
  if (const std::size_t colon = authority.find(u':'); colon != npos) authority = authority.substr(0, colon);
  Address out;
  for (const char16_t c : authority) out.host += ascii_lower(c);
  if (out.host.starts_with(u"www.")) out.host.erase(0, 4);
  out.path = std::u16string(address.substr(end));
  while (!out.path.empty() && out.path.back() == u'/') out.path.pop_back();
  return out;
}

bool is_web_address(u16string_view target) {
  return starts_with_ignoring_case(target, u"https://") || starts_with_ignoring_case(target, u"http://");
}
bool is_site_relative(u16string_view target) { return target.starts_with(u"/") && !target.starts_with(u"//"); }

enum class TargetKind { kInternal, kExternal, kOther };

TargetKind kind_of(u16string_view target, u16string_view site_host) {
  if (is_site_relative(target)) return TargetKind::kInternal;
  if (!is_web_address(target)) return TargetKind::kOther;  // mailto:
  return !site_host.empty() && address_of(target).host == site_host ? TargetKind::kInternal : TargetKind::kExternal;
}

// Whether an image's alternative text names the focus keyword (lower case, trimmed).
// The one place that decides it, so that accepted spellings can come in here.
bool alt_mentions_keyword(u16string_view alt, u16string_view keyword) {
  return text::SpellingSearcher(keyword).contains(text::to_lower(alt));
}

struct Census {
  std::size_t internal = 0, external = 0;
  std::size_t images = 0, images_without_alt = 0, images_with_keyword = 0;

  void count_link(u16string_view target, u16string_view site_host) {
    switch (kind_of(target, site_host)) {
      case TargetKind::kInternal: ++internal; break;
      case TargetKind::kExternal: ++external; break;
      case TargetKind::kOther: break;
    }
  }
  void count_image(u16string_view alt, u16string_view keyword) {
    ++images;
    alt = text::trim(alt);
    if (alt.empty()) ++images_without_alt;
    if (!keyword.empty() && !alt.empty() && alt_mentions_keyword(alt, keyword)) ++images_with_keyword;
  }
};

// The alternative text of an image line (classify_line's kImage): between "![" and "](".
u16string_view image_alt(u16string_view line) { return line.substr(2, line.find(u"](") - 2); }

// Only the lines that hold a "[": an image line is an image (its alternative text
// between "![" and "]("); any other line's links, as read_inline reads them, count
// whatever block holds them.
Census take_census(u16string_view content, u16string_view keyword, u16string_view site_host) {
  Census census;
  for (std::size_t at = text::find_unit(content, u'['); at != npos;) {
    const std::size_t start = content.rfind(u'\n', at) + 1;  // 0 on the first line
    std::size_t end = text::find_unit(content, u'\n', at);
    if (end == npos) end = content.size();
    const u16string_view line = text::trim(content.substr(start, end - start));
    if (markdown::classify_line(line).kind == markdown::LineKind::kImage) {
      census.count_image(image_alt(line), keyword);
    } else {
      markdown::LinkScanner links(line);
      for (markdown::LinkSyntax link; links.next(link);) census.count_link(link.target, site_host);
    }
    at = end < content.size() ? text::find_unit(content, u'[', end) : npos;
  }
  return census;
}

// The same census from the scan's image lines and one walk of the links over the whole
// body: a link read across a line break is none, since the lines are read one by one,
// and the reading goes on at the next line.
Census take_census(u16string_view content, const ContentScan& scan, u16string_view keyword, u16string_view site_host) {
  Census census;
  for (const auto& image : scan.images) census.count_image(image.alt, keyword);
  markdown::LinkScanner links(content);
  std::size_t image = 0;
  for (markdown::LinkSyntax link; links.next(link);) {
    const std::size_t line_break = text::find_unit(content.substr(0, link.close), u'\n', link.open);
    if (line_break != npos) {
      links.resume_at(line_break + 1);
      continue;
    }
    while (image < scan.images.size() && scan.images[image].end <= link.open) ++image;
    if (image < scan.images.size() && scan.images[image].start <= link.open) continue;
    census.count_link(link.target, site_host);
  }
  return census;
}

SeoAdvice advice(u16string_view id, const char* title, AdviceStatus status, Message feedback) {
  return SeoAdvice{std::u16string(id), Message{title, {}}, status, std::move(feedback)};
}

// --- suggestions ---------------------------------------------------------------------

// Each unit's own lower case: the same length as the text, so that offsets carry over.
std::u16string lower_units(u16string_view text) {
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = text::table::lower_bmp(text[i]);
  return out;
}

// A letter or digit of a word: keywords match only as whole words. Non-ASCII units
// count as letters except white space and the usual quotation marks and dashes.
bool is_word_unit(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
  if (text::is_space(c)) return false;
  switch (c) {
    case 0x00AB:
    case 0x00BB:
    case 0x2013:
    case 0x2014:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x2026: return false;
    default: return true;
  }
}

// `[text](target)` as written, with a `{target="_blank"}` after it: [start, end).
struct LinkSpan {
  std::size_t start = 0, end = 0;
  u16string_view target;
};

// Every bracketed span that reads as a link, whatever its target (empty where it could
// be none), so that a keyword is never linked inside one. The next "]" and ")" are
// remembered while they lie ahead, so that a run of "[" stays linear.
std::vector<LinkSpan> link_spans(u16string_view body) {
  std::vector<LinkSpan> spans;
  std::size_t close = npos, paren = npos;
  bool close_known = false, paren_known = false;
  for (std::size_t open = text::find_unit(body, u'['); open != npos; open = text::find_unit(body, u'[', open + 1)) {
    if (!close_known || (close != npos && close <= open)) {
      close = text::find_unit(body, u']', open + 1);
      close_known = true;
    }
    if (close == npos) break;
    if (close == open + 1 || close + 1 >= body.size() || body[close + 1] != u'(') continue;
    if (!paren_known || (paren != npos && paren <= close + 1)) {
      paren = text::find_unit(body, u')', close + 2);
      paren_known = true;
    }
    if (paren == npos) {
      // An unclosed "](": a link inserted after it would close it instead.
      spans.push_back({open, body.size(), {}});
      break;
    }
    // What stands between "](" and ")" is no place for a link either, a target or not:
    // the ")" of one inserted there would close this one.
    u16string_view target = body.substr(close + 2, paren - close - 2);
    if (std::any_of(target.begin(), target.end(), text::is_space)) target = {};
    std::size_t end = paren + 1;
    if (body.substr(end).starts_with(markdown::kNewTabMark)) end += markdown::kNewTabMark.size();
    spans.push_back({open, end, target});
    open = end - 1;
  }
  return spans;
}

// The parts of the body a keyword may be linked in: paragraph lines and list items,
// outside link spans; sorted, not overlapping.
struct Range {
  std::size_t start = 0, end = 0;
};

std::vector<Range> linkable_ranges(u16string_view body, const std::vector<LinkSpan>& spans) {
  std::vector<Range> texts;
  const auto add = [&](u16string_view view) {
    // The reader's views point into the body; anything else is not a place in it.
    if (view.empty() || view.data() < body.data() || view.data() + view.size() > body.data() + body.size()) return;
    const auto start = static_cast<std::size_t>(view.data() - body.data());
    texts.push_back({start, start + view.size()});
  };
  for (const auto& block : markdown::read_blocks(body)) {
    using markdown::BlockKind;
    if (block.kind == BlockKind::kParagraph) {
      for (const auto line : block.lines) add(line);
    } else if (block.kind == BlockKind::kBulletList || block.kind == BlockKind::kNumberedList) {
      if (block.items.empty()) {
        for (const auto line : block.lines) add(line);
      }
      for (const auto& item : block.items) {
        add(item.text);
        for (const auto child : item.children) add(child);
      }
    }
  }
  std::sort(texts.begin(), texts.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
  std::vector<Range> out;
  std::size_t next_span = 0;
  for (Range range : texts) {
    while (next_span < spans.size() && spans[next_span].end <= range.start) ++next_span;
    for (std::size_t s = next_span; s < spans.size() && spans[s].start < range.end; ++s) {
      if (spans[s].start > range.start) out.push_back({range.start, spans[s].start});
      range.start = std::max(range.start, spans[s].end);
    }
    if (range.start < range.end) out.push_back(range);
  }
  return out;
}

bool inside(const std::vector<Range>& ranges, std::size_t start, std::size_t end) {
  auto after = std::upper_bound(ranges.begin(), ranges.end(), start,
                                [](std::size_t at, const Range& range) { return at < range.start; });
  if (after == ranges.begin()) return false;
  --after;
  return start >= after->start && end <= after->end;
}

bool links_to(const Address& target, bool relative, const Address& published, u16string_view site_host) {
  if (target.path != published.path) return false;
  // A site-relative address is on the site; where the site is unknown, the path decides.
  const u16string_view target_host = relative ? site_host : u16string_view(target.host);
  const u16string_view published_host = published.host.empty() ? site_host : u16string_view(published.host);
  return target_host.empty() || published_host.empty() || target_host == published_host;
}

// The target as the house writes it: no white space, and no parenthesis to end it early.
std::u16string encode_target(u16string_view address) {
  std::u16string out;
  for (const char16_t c : text::trim(address)) {
    if (c == u' ') {
      out += u"%20";
    } else if (c == u'(') {
      out += u"%28";
    } else if (c == u')') {
      out += u"%29";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::u16string_view advice_status_name(AdviceStatus status) {
  switch (status) {
    case AdviceStatus::kPassed: return u"passed";
    case AdviceStatus::kFailed: return u"failed";
    case AdviceStatus::kNotApplicable: return u"notApplicable";
  }
  return u"failed";
}

std::vector<SeoAdvice> link_advice(u16string_view content, u16string_view focus_keyword, u16string_view site_address) {
  std::u16string composed_content, composed_keyword;
  return link_advice_of(text::composed(content, composed_content), nullptr,
                        text::composed(focus_keyword, composed_keyword), site_address);
}

std::vector<SeoAdvice> link_advice_of(u16string_view content, const ContentScan* scan, u16string_view focus_keyword,
                                      u16string_view site_address) {
  const std::u16string keyword = text::to_lower(text::trim(focus_keyword));
  const std::u16string site_host = address_of(site_address).host;
  Census census;
  // Links and images both begin with "[": most bodies typed today have none.
  const bool brackets = scan ? !scan->without_brackets : text::find_unit(content, u'[') != npos;
  if (brackets && scan && scan->images_read) {
    census = take_census(content, *scan, keyword, site_host);
  } else if (brackets) {
    census = take_census(content, keyword, site_host);
  }
  std::vector<SeoAdvice> out;
  out.reserve(4);
  out.push_back(census.internal > 0 ? advice(u"INTERNAL_LINK", "seo.internalLinkCheck", AdviceStatus::kPassed,
                                             {"seo.internalLinkGood", {count("count", census.internal)}})
                                    : advice(u"INTERNAL_LINK", "seo.internalLinkCheck", AdviceStatus::kFailed,
                                             {"seo.internalLinkMissing", {}}));
  out.push_back(census.external > 0 ? advice(u"EXTERNAL_LINK", "seo.externalLinkCheck", AdviceStatus::kPassed,
                                             {"seo.externalLinkGood", {count("count", census.external)}})
                                    : advice(u"EXTERNAL_LINK", "seo.externalLinkCheck", AdviceStatus::kFailed,
                                             {"seo.externalLinkMissing", {}}));
  if (census.images == 0) {
    out.push_back(
        advice(u"IMAGE_ALT", "seo.imageAltCheck", AdviceStatus::kNotApplicable, {"seo.imageAltNoImages", {}}));
  } else if (census.images_without_alt == 0) {
    out.push_back(advice(u"IMAGE_ALT", "seo.imageAltCheck", AdviceStatus::kPassed,
                         {"seo.imageAltGood", {count("count", census.images)}}));
  } else {
    out.push_back(
        advice(u"IMAGE_ALT", "seo.imageAltCheck", AdviceStatus::kFailed,
               {"seo.imageAltMissing", {count("missing", census.images_without_alt), count("count", census.images)}}));
  }
  if (census.images == 0) {
    out.push_back(advice(u"IMAGE_ALT_KEYWORD", "seo.imageKeywordCheck", AdviceStatus::kNotApplicable,
                         {"seo.imageKeywordNoImages", {}}));
  } else if (keyword.empty()) {
    out.push_back(advice(u"IMAGE_ALT_KEYWORD", "seo.imageKeywordCheck", AdviceStatus::kNotApplicable,
                         {"seo.imageKeywordNoKeyword", {}}));
  } else if (census.images_with_keyword > 0) {
    out.push_back(advice(u"IMAGE_ALT_KEYWORD", "seo.imageKeywordCheck", AdviceStatus::kPassed,
                         {"seo.imageKeywordGood", {count("count", census.images_with_keyword)}}));
  } else {
    out.push_back(
        advice(u"IMAGE_ALT_KEYWORD", "seo.imageKeywordCheck", AdviceStatus::kFailed, {"seo.imageKeywordMissing", {}}));
  }
  return out;
}

std::vector<LinkSuggestion> suggest_internal_links(u16string_view given, u16string_view site_address,
                                                   const std::vector<LibraryArticle>& others) {
  std::u16string composed_body;
  const u16string_view body = text::composed(given, composed_body);
  std::vector<LinkSuggestion> out;
  if (others.empty() || body.empty()) return out;
  const std::u16string site_host = site_address.empty() ? std::u16string() : address_of(site_address).host;
  const std::vector<LinkSpan> spans = link_spans(body);
  struct Linked {
    Address address;
    bool relative;
  };
  std::vector<Linked> linked;
  for (const auto& span : spans) {
    if (is_site_relative(span.target) || is_web_address(span.target)) {
      linked.push_back({address_of(span.target), is_site_relative(span.target)});
    }
  }
  const std::vector<Range> ranges = linkable_ranges(body, spans);
  if (ranges.empty()) return out;
  const std::u16string lower = lower_units(body);

  for (const auto& other : others) {
    if (out.size() >= kMostSuggestions) break;
    std::u16string composed_keyword;
    const std::u16string keyword = lower_units(text::trim(text::composed(other.focus_keyword, composed_keyword)));
    if (keyword.empty()) continue;
    if (!other.published_url.empty()) {
      const Address published = address_of(other.published_url);
      if (std::any_of(linked.begin(), linked.end(), [&](const Linked& link) {
            return links_to(link.address, link.relative, published, site_host);
          })) {
        continue;
      }
    }
    const text::SpellingSearcher searcher(keyword);
    for (std::size_t at = searcher.find(lower, {}); at != npos; at = searcher.find(lower, {}, at + 1)) {
      const std::size_t end = at + keyword.size();
      const bool whole = (at == 0 || !is_word_unit(body[at - 1])) && (end == body.size() || !is_word_unit(body[end]));
      if (whole && inside(ranges, at, end)) {
        out.push_back({other.id,
                       other.title,
                       other.published_url,
                       {at, keyword.size()},
                       std::u16string(body.substr(at, keyword.size()))});
        break;
      }
    }
  }
  return out;
}

std::u16string insert_internal_link(u16string_view given, BodySpan occurrence, u16string_view address) {
  std::u16string composed_body;
  const u16string_view body = text::composed(given, composed_body);
  const std::u16string target = encode_target(address);
  if (occurrence.length == 0 || occurrence.start > body.size() || occurrence.length > body.size() - occurrence.start ||
      !markdown::is_allowed_link_target(target)) {
    return std::u16string(body);
  }
  const u16string_view words = body.substr(occurrence.start, occurrence.length);
  if (std::any_of(words.begin(), words.end(), [](char16_t c) { return c == u'[' || c == u']' || c == u'\n'; })) {
    return std::u16string(body);
  }
  std::u16string out;
  out.reserve(body.size() + target.size() + 4);
  out.append(body.substr(0, occurrence.start));
  out += u'[';
  out.append(words);
  out += u"](";
  out += target;
  out += u')';
  out.append(body.substr(occurrence.start + occurrence.length));
  return out;
}

}  // namespace quillora::seo
