// Google Benchmark of the engine's functions on generated Vietnamese articles of
// 1,000, 5,000 and 20,000 words. Keystroke benchmarks change one token per iteration,
// as an edit does, so that nothing can be reused between runs. Doubling the input
// should roughly double the time: every function is linear.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "edge/records.hpp"
#include "quillora/answers/channels.hpp"
#include "quillora/answers/outline.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/secrets/redact.hpp"
#include "quillora/seo/links.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/utf.hpp"
#include "quillora/wordpress/blocks.hpp"

namespace {

using namespace quillora;

// The remainder in article() is taken from this array's own length, 30 at present, so entries can
// be added or removed without touching the generator, though doing so changes the text that is
// measured.
const char* const kWords[] = {"cà",    "phê",  "phin", "Việt", "Nam",  "hương",  "vị",    "đậm",  "đà",   "người",
                              "pha",   "nước", "sôi",  "hạt",  "rang", "xay",    "thơm",  "ngon", "sáng", "uống",
                              "đường", "sữa",  "đặc",  "đá",   "quán", "truyền", "thống", "Đà",   "Lạt",  "Buôn"};

// A deterministic article: an H1, sections of about 150 words with H2 headings, a
// list in every third section, bold words, and a closing FAQ. With `links_and_tables`,
// the article the *LinksTables benchmarks compare with the plain one: the same prose,
// word for word, with one word of every paragraph made a link (half of them internal)
// and ten tables of a header and four rows added over the sections, whose cells bring
// about 20 words, bold and a link each. The richer text is longer by that markup and
// those tables; each pair reports bytes per second, so the cost per unit shows too.
std::string article(std::size_t words, bool links_and_tables = false) {
  // The tables draw their words apart, so that the prose stays the same word for word.
  std::uint32_t seed = 12345, cell_seed = 54321;
  auto draw = [](std::uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % (sizeof kWords / sizeof *kWords);
  };
  auto next = [&] { return draw(seed); };
  auto next_cell = [&] { return draw(cell_seed); };
  std::string out = "# Hướng dẫn pha cà phê phin ngon tại nhà\n\n";
  std::size_t written = 0, section = 0, tables = 0;
  const std::size_t sections = words / 150 + 1;
  while (written < words) {
    out += "## Phần " + std::to_string(++section) + " về cà phê phin\n\n";
    for (std::size_t i = 0; i < 150 && written < words; ++i, ++written) {
      if (i > 0) out += (i % 25 == 0) ? "\n\n" : " ";
      std::string word = kWords[next()];
      if (links_and_tables && i % 25 == 12) {
        word = (i % 50 == 12 ? "[" + word + "](/bai-viet/ca-phe-" : "[" + word + "](https://nguon.vn/ca-phe/") +
               std::to_string(written) + ")";
      }
      out += (i % 40 == 7) ? "**" + word + "**" : word;
    }
    out += "\n\n";
    if (links_and_tables && tables < 10 && section % ((sections + 9) / 10) == 0) {
      ++tables;
      out += "| Loại | Giá | Ghi chú |\n| --- | ---: | --- |\n";
      for (int row = 0; row < 4; ++row) {
        out += "| " + std::string(kWords[next_cell()]) + " | " + std::to_string(20 + row) + ".000đ | **" +
               kWords[next_cell()] + "** [xem](/gia) |\n";
      }
      out += "\n";
    }
    if (section % 3 == 0) out += "- Chọn hạt rang vừa\n- Ủ cà phê 30 giây\n- Rót nước thật chậm\n\n";
  }
  out += "## Câu hỏi thường gặp\n\nCà phê phin có đắng không? Tùy cách pha.";
  return out;
}

std::u16string article16(std::size_t words, bool links_and_tables = false) {
  return text::u16(article(words, links_and_tables));
}

// Changes one letter of a word at a rotating position, as a keystroke would; tags and
// entities are left alone, as typing in the editor leaves them.
void change_token(std::u16string& text, std::size_t iteration) {
  // The text must be longer than 8 units, or the subtraction wraps or the remainder divides by
  // zero. With 1,008 units, iterations 0, 1 and 2 start at 4, 923 and 842, so successive edits
  // land far apart.
  std::size_t at = (iteration * 7919) % (text.size() - 8) + 4;
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0xC0; };
  // Walks forward, wrapping at the end, to the first letter outside tags and entities. The text
  // must hold such a letter, since nothing else ends the loop.
  for (;;) {
    const std::size_t open = text.rfind(u'<', at);
    // The search for ">" stops one unit before the position, so a tag's own ">" still counts as
    // inside it. In "<p>ab" position 2 is in the tag and position 3 is not.
    const bool in_tag = open != std::u16string::npos &&
                        (text.rfind(u'>', at - 1) == std::u16string::npos || text.rfind(u'>', at - 1) < open);
    const std::size_t amp = text.rfind(u'&', at);
    const std::size_t semi = text.rfind(u';', at - 1);
    // The distance limit keeps a bare "&" from blocking all the text after it up to the next ";".
    const bool in_entity = amp != std::u16string::npos && (semi == std::u16string::npos || amp > semi) && at - amp < 8;
    if (!in_tag && !in_entity && letter(text[at])) break;
    at = (at + 1) % text.size();
  }
  // Writing "y" over an existing "x" makes sure that the text differs after every call. The length
  // stays the same, and edits add up over the iterations.
  text[at] = text[at] == u'x' ? u'y' : u'x';
}

// A post of the article's blocks with an embed, a group of images and an HTML block
// after every tenth block, as a site's editor stores it.
std::u16string wordpress_post(std::size_t words) {
  const std::u16string blocks = wordpress::to_wordpress_blocks(article16(words, true));
  std::u16string out;
  std::size_t count = 0;
  for (std::size_t at = 0; at < blocks.size();) {
    std::size_t end = blocks.find(u"\n\n<!-- wp:", at + 1);
    if (end == std::u16string::npos) end = blocks.size();
    out.append(blocks, at, end - at);
    if (++count % 10 == 0) {
      out +=
          u"\n\n<!-- wp:embed {\"url\":\"https://www.youtube.com/watch?v=abc\",\"type\":\"video\"} -->\n"
          u"<figure class=\"wp-block-embed\"><div class=\"wp-block-embed__wrapper\">\n"
          u"https://www.youtube.com/watch?v=abc\n</div></figure>\n<!-- /wp:embed -->\n\n"
          u"<!-- wp:group -->\n<div class=\"wp-block-group\"><!-- wp:image {\"id\":5} -->\n"
          u"<figure class=\"wp-block-image\"><img src=\"https://example.com/a.jpg\" alt=\"\"/></figure>\n"
          u"<!-- /wp:image --></div>\n<!-- /wp:group -->\n\n"
          u"<!-- wp:html -->\n<div class=\"hộp\">Khung <b>quảng cáo</b></div>\n<!-- /wp:html -->";
    }
    at = end;
  }
  return out;
}

// Lines of block comments that never close, each of which the reader asks about.
void BM_PathologicalOpenComments(benchmark::State& state) {
  std::u16string post;
  for (std::int64_t i = 0; i < state.range(0); ++i) post += u"x\n<!-- wp:a {\"b\":1}\n";
  for (auto _ : state) benchmark::DoNotOptimize(wordpress::wordpress_to_markdown(post));
}

// Opening a post and updating it unchanged: its markup read into Markdown, then written
// back over the markup as read.
void BM_WordPressPostReadAndWriteBack(benchmark::State& state) {
  const std::u16string post = wordpress_post(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const std::u16string markdown = wordpress::wordpress_to_markdown(post);
    benchmark::DoNotOptimize(wordpress::to_wordpress_blocks(markdown, {}, post));
  }
}

void BM_HtmlToMarkdownKeystroke(benchmark::State& state) {
  // Built before the loop, so this conversion is not timed; the edit inside the loop is.
  std::u16string html = markdown::markdown_to_html(article16(static_cast<std::size_t>(state.range(0))));
  std::size_t iteration = 0;
  for (auto _ : state) {
    change_token(html, iteration++);
    benchmark::DoNotOptimize(markdown::html_to_markdown(html));
  }
  // Each UTF-16 unit is two bytes. The size after the loop holds for every iteration because edits
  // keep the length.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size() * 2));
}

// The editor's conversion block by block, as after a paste or an undo that touches them
// all: the article's HTML as its top-level blocks, one changed per iteration.
void BM_BlockHtmlToMarkdownKeystroke(benchmark::State& state) {
  const std::u16string markdown = article16(static_cast<std::size_t>(state.range(0)));
  std::vector<std::u16string> blocks;
  std::size_t bytes = 0;
  for (std::size_t at = 0; at < markdown.size();) {
    std::size_t end = markdown.find(u"\n\n", at);
    if (end == std::u16string::npos) end = markdown.size();
    blocks.push_back(markdown::markdown_to_html(std::u16string_view(markdown).substr(at, end - at)));
    bytes += blocks.back().size() * 2;
    at = end + 2;
  }
  std::size_t iteration = 0;
  for (auto _ : state) {
    auto& changed = blocks[iteration % blocks.size()];
    change_token(changed, iteration++);
    for (const auto& block : blocks) benchmark::DoNotOptimize(markdown::block_html_to_markdown(block));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

template <bool LinksAndTables>
void BM_ScoreArticleKeystroke(benchmark::State& state) {
  seo::SeoScoreInput input{u"Hướng dẫn pha cà phê phin ngon tại nhà cho người mới",
                           u"Mô tả cà phê phin",
                           u"cà phê phin",
                           {u"hạt rang", u"sữa đặc", u"đá"},
                           article16(static_cast<std::size_t>(state.range(0)), LinksAndTables)};
  std::size_t iteration = 0;
  for (auto _ : state) {
    change_token(input.content, iteration++);
    benchmark::DoNotOptimize(seo::score_article(input));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.content.size() * 2));
}

// The same score on an article pasted decomposed (NFD), which is composed first.
void BM_ScoreArticleDecomposedKeystroke(benchmark::State& state) {
  seo::SeoScoreInput input{text::to_nfd(u"Hướng dẫn pha cà phê phin ngon tại nhà cho người mới"),
                           text::to_nfd(u"Mô tả cà phê phin"),
                           text::to_nfd(u"cà phê phin"),
                           {text::to_nfd(u"hạt rang"), text::to_nfd(u"sữa đặc"), text::to_nfd(u"đá")},
                           text::to_nfd(article16(static_cast<std::size_t>(state.range(0)), false))};
  std::size_t iteration = 0;
  for (auto _ : state) {
    change_token(input.content, iteration++);
    benchmark::DoNotOptimize(seo::score_article(input));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.content.size() * 2));
}

// The same score with a keyword that has two accepted spellings, which the article
// mixes ("hòa" and "hoà" where the others have "phin"): the text's spelling key and the
// search in every spelling.
void BM_ScoreArticleSpellingsKeystroke(benchmark::State& state) {
  std::u16string content = article16(static_cast<std::size_t>(state.range(0)));
  bool old_placement = false;
  for (std::size_t at = content.find(u"phin"); at != std::u16string::npos; at = content.find(u"phin", at)) {
    content.replace(at, 4, (old_placement = !old_placement) ? u"hòa" : u"hoà");
  }
  seo::SeoScoreInput input{u"Hướng dẫn pha cà phê hòa ngon tại nhà cho người mới",
                           u"Mô tả cà phê hoà",
                           u"cà phê hòa",
                           {u"hạt rang", u"sữa đặc", u"đá"},
                           content};
  if (seo::score_article(input).keyword_spellings.size() != 2) state.SkipWithError("the article mixes no spellings");
  std::size_t iteration = 0;
  for (auto _ : state) {
    change_token(input.content, iteration++);
    benchmark::DoNotOptimize(seo::score_article(input));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.content.size() * 2));
}

// The editor's Markdown shown again after a change, as on opening or an edit from outside.
template <bool LinksAndTables>
void BM_MarkdownToHtmlKeystroke(benchmark::State& state) {
  std::u16string input = article16(static_cast<std::size_t>(state.range(0)), LinksAndTables);
  std::size_t iteration = 0;
  for (auto _ : state) {
    change_token(input, iteration++);
    benchmark::DoNotOptimize(markdown::markdown_to_html(input));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size() * 2));
}

template <bool LinksAndTables>
void BM_PerKeystrokeWork(benchmark::State& state) {
  std::u16string html = markdown::markdown_to_html(article16(static_cast<std::size_t>(state.range(0)), LinksAndTables));
  std::size_t iteration = 0;
  for (auto _ : state) {
    change_token(html, iteration++);
    const std::u16string markdown = markdown::html_to_markdown(html);
    benchmark::DoNotOptimize(seo::score_article({u"Hướng dẫn pha cà phê phin ngon tại nhà cho người mới",
                                                 u"Mô tả cà phê phin",
                                                 u"cà phê phin",
                                                 {u"hạt rang"},
                                                 markdown}));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size() * 2));
}

// What the page receives of a prose answer: the record as JSON.
std::u16string video_script_json(std::u16string_view answer) {
  return edge::video_script_to_json(answers::parse_video_script(answer));
}

// The function is a template argument, so each one measured gets its own instantiation. It must
// match this signature exactly, and its input is the Markdown article.
template <std::u16string (*Function)(std::u16string_view)>
void BM_Text(benchmark::State& state) {
  std::u16string input = article16(static_cast<std::size_t>(state.range(0)));
  std::size_t iteration = 0;
  for (auto _ : state) {
    change_token(input, iteration++);
    benchmark::DoNotOptimize(Function(input));
  }
}

void BM_ParseOutlineTruncated(benchmark::State& state) {
  std::u16string answer = u"{\"searchIntent\":\"S\",\"titles\":[\"a\",\"b\"],\"outline\":[";
  // The argument is scaled down to a number of sections: 1,000 gives 50 and 20,000 gives 1,000.
  for (int i = 0; i < state.range(0) / 20; ++i) {
    answer += u"{\"heading\":\"## Mục cà phê phin\",\"level\":2,\"keyPoints\":[\"Ý chính một\",\"Ý chính hai\"]},";
  }
  // Ends inside a string, with the section, the array and the root object still open.
  answer += u"{\"heading\":\"## Cắt ngang";
  for (auto _ : state) benchmark::DoNotOptimize(answers::parse_outline_response(answer));
}

void BM_RedactSecrets(benchmark::State& state) {
  const std::u16string input = article16(static_cast<std::size_t>(state.range(0)));
  // None of these values occurs in the generated article, so the run measures searching rather
  // than replacing.
  const std::vector<std::u16string> secrets = {u"AIzaSyA-secret-key-123", u"mật khẩu ứng dụng", u"abcd efgh ijkl"};
  for (auto _ : state) benchmark::DoNotOptimize(secrets::redact_secrets(input, secrets));
}

// The internal link suggestions for one article of 2,000 words against a library of
// 500: keywords made of the body's own words, so that the search meets many near
// matches, of which only the last few occur, and half of them published.
void BM_SuggestInternalLinks(benchmark::State& state) {
  const std::u16string body = article16(2000);
  // In the body's list items, the last five of the library.
  const char* const kFound[] = {"hạt rang vừa", "cà phê 30 giây", "rót nước", "chọn hạt", "nước thật chậm"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof *kWords;
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<seo::LibraryArticle> others;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    const std::string keyword =
        i + 5 >= count ? kFound[count - 1 - i]
                       : std::string(kWords[i % kWordCount]) + " " + kWords[(i * 7 + 1) % kWordCount] + " số " + n;
    others.push_back({text::u16("art-" + n), text::u16("Bài viết " + n), text::u16(keyword),
                      i % 2 == 0 ? text::u16("https://quan-ca-phe.vn/bai-" + n + "/") : u""});
  }
  if (seo::suggest_internal_links(body, u"https://quan-ca-phe.vn", others).size() != 5) {
    state.SkipWithError("the five keywords of the body were not all found");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(seo::suggest_internal_links(body, u"https://quan-ca-phe.vn", others));
  }
}

// Pathological inputs at two sizes each: the time should grow about twofold.
void BM_PathologicalBrackets(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  // An argument of 25,000 gives 50,001 units. Looking for the partner of each bracket separately
  // would take quadratic time here.
  const std::u16string input = std::u16string(n, u'[') + u"a" + std::u16string(n, u']');
  for (auto _ : state) {
    benchmark::DoNotOptimize(seo::strip_markdown(input));
    benchmark::DoNotOptimize(answers::parse_outline_response(input));
  }
}

void BM_PathologicalAngles(benchmark::State& state) {
  // With no ">" anywhere, a search from each "<" to the end of the text would be quadratic.
  const std::u16string input(static_cast<std::size_t>(state.range(0)), u'<');
  for (auto _ : state) {
    benchmark::DoNotOptimize(markdown::html_to_markdown(input));
    benchmark::DoNotOptimize(markdown::markdown_to_html(input));
  }
}

void BM_PathologicalHashLines(benchmark::State& state) {
  std::u16string input;
  // Each line is a heading marker with no heading text.
  for (std::int64_t i = 0; i < state.range(0); ++i) input += u"# \n";
  for (auto _ : state) benchmark::DoNotOptimize(markdown::markdown_to_html(input));
}

void BM_PathologicalOpenTags(benchmark::State& state) {
  std::u16string input;
  // Nothing is ever closed, and each attribute's quote meets its partner only in the next
  // repetition, so tags and quotes overlap throughout.
  for (std::int64_t i = 0; i < state.range(0); ++i) input += u"<p><strong><h1 a=\"";
  for (auto _ : state) benchmark::DoNotOptimize(markdown::html_to_markdown(input));
}

}  // namespace

#define ARTICLE_SIZES ->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_HtmlToMarkdownKeystroke) ARTICLE_SIZES;
BENCHMARK(BM_BlockHtmlToMarkdownKeystroke) ARTICLE_SIZES;
BENCHMARK(BM_ScoreArticleKeystroke<false>)->Name("BM_ScoreArticleKeystroke") ARTICLE_SIZES;
BENCHMARK(BM_PerKeystrokeWork<false>)->Name("BM_PerKeystrokeWork") ARTICLE_SIZES;
BENCHMARK(BM_ScoreArticleDecomposedKeystroke) ARTICLE_SIZES;
BENCHMARK(BM_ScoreArticleSpellingsKeystroke) ARTICLE_SIZES;
// The same articles with a link in every paragraph and ten tables: within 10 % of the above.
#define RICH_SIZES ->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_MarkdownToHtmlKeystroke<false>)->Name("BM_MarkdownToHtmlKeystroke") RICH_SIZES;
BENCHMARK(BM_MarkdownToHtmlKeystroke<true>)->Name("BM_MarkdownToHtmlKeystrokeLinksTables") RICH_SIZES;
BENCHMARK(BM_ScoreArticleKeystroke<true>)->Name("BM_ScoreArticleKeystrokeLinksTables") RICH_SIZES;
BENCHMARK(BM_PerKeystrokeWork<true>)->Name("BM_PerKeystrokeWorkLinksTables") RICH_SIZES;
BENCHMARK(BM_Text<markdown::markdown_to_html>)->Name("BM_MarkdownToHtml") ARTICLE_SIZES;
BENCHMARK(BM_Text<wordpress::to_wordpress_blocks>)->Name("BM_ToWordPressBlocks") ARTICLE_SIZES;
BENCHMARK(BM_Text<seo::strip_markdown>)->Name("BM_StripMarkdown") ARTICLE_SIZES;
BENCHMARK(BM_Text<text::to_lower>)->Name("BM_ToLower") ARTICLE_SIZES;
BENCHMARK(BM_Text<video_script_json>)->Name("BM_ParseVideoScriptProse") ARTICLE_SIZES;
BENCHMARK(BM_ParseOutlineTruncated) ARTICLE_SIZES;
BENCHMARK(BM_RedactSecrets) ARTICLE_SIZES;
BENCHMARK(BM_WordPressPostReadAndWriteBack)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathologicalOpenComments)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestInternalLinks)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathologicalBrackets)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathologicalAngles)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathologicalHashLines)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathologicalOpenTags)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
