// quillora-cli: the engine in a terminal, for articles kept as Markdown in Git.
//
//   quillora-cli seo FILE.md... [--keyword K] [--title T] [--meta M] [--lsi "a, b"] [--site URL] [--json]
//                   [--min-score N]
//   quillora-cli md2html [FILE]     quillora-cli html2md [FILE]     quillora-cli wp-blocks [FILE]
//   quillora-cli slug TEXT
//   --lang en anywhere: every text in English (default Vietnamese).
//
// Exit status: 0 done; 1 a file scored below --min-score; 2 bad usage or an unreadable file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "edge/json_writer.hpp"
#include "edge/records.hpp"
#include "quillora/markdown/convert.hpp"
#include "quillora/messages/catalogue.hpp"
#include "quillora/seo/score.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/slug.hpp"
#include "quillora/text/space.hpp"
#include "quillora/text/utf.hpp"
#include "quillora/wordpress/blocks.hpp"

namespace {

using namespace quillora;

// Kept apart from kUsage: run_seo returns it only after every file has been read and scored, so a
// script can tell a low score from a run that could not finish.
constexpr int kBelowMinimum = 1;
constexpr int kUsage = 2;

using messages::Language;
using messages::Message;

// Every text the tool prints comes from the catalogue (assets/messages/cli.json and
// seo.json), in the language of --lang.
struct UsageError {
  // Carries a message id with its arguments, not finished text, because the throwing code may not
  // know the language. Each throw in this tool happens inside main's try block, which renders the
  // message and ends with kUsage.
  Message message;
};

std::string say(const Message& message, Language language) { return messages::render(message, language); }

// The whole input as raw bytes, with "-" standing for standard input. An empty file gives an empty
// string, which callers must keep apart from nullopt, the sign that the file could not be opened.
std::optional<std::string> read_all(const std::string& path) {
  if (path == "-") {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  // Binary mode keeps the bytes as they stand on any platform; split_front_matter drops a carriage
  // return before the newline itself.
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream buffer;
  buffer << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return buffer.str();
}

// The text goes from UTF-8 to UTF-16 and back because text::trim works on UTF-16, so it is
// text::trim that decides what counts as space.
std::string trim_ascii(const std::string& text) { return text::u8(text::trim(text::u16(text))); }

// "value", 'value' or value.
std::string unquote(std::string value) {
  value = trim_ascii(value);
  // Only a matching pair is removed, and only one layer of it. The size check keeps a lone quote
  // from being read as both the opening and the closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Serves both --lsi and the front matter's keywords. Each piece is trimmed and unquoted after the
// split, and empty pieces are dropped: `'seo', "blog", , web` gives seo, blog and web. Order and
// duplicates are kept.
std::vector<std::u16string> keyword_list(const std::string& text) {
  std::vector<std::u16string> out;
  std::string piece;
  std::stringstream stream(text);
  while (std::getline(stream, piece, ',')) {
    const std::string entry = unquote(piece);
    if (!entry.empty()) out.push_back(text::u16(entry));
  }
  return out;
}

// An unset field means that the front matter had no such key, which lets run_seo fall back
// further. The keywords stay one raw string until keyword_list splits them.
struct Article {
  std::optional<std::string> title, meta, keyword, keywords;
  std::string body;
};

// A "---" line, "key: value" lines, a closing "---" line; only at the very top.
Article split_front_matter(const std::string& text) {
  // Two results are held: `article` has the whole text as its body and no fields, while `parsed`
  // collects the fields. `parsed` is returned only once a closing line is met, so keys read from
  // an unclosed block are discarded.
  Article article;
  article.body = text;
  // A UTF-8 byte order mark is three bytes long and would keep the first line from equalling
  // "---". It is skipped for the test only; a text without front matter keeps it in the body.
  std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // Returns the line without its line ending and sets `next` to the start of the following line,
  // or to the text's size after the last one. `next` is therefore always past `from` inside the
  // loop below, which guarantees that the loop ends.
  auto line_at = [&](std::size_t from, std::size_t& next) {
    std::size_t end = text.find('\n', from);
    next = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(from, (end == std::string::npos ? text.size() : end) - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  };
  std::size_t next = 0;
  if (line_at(start, next) != "---") return article;
  Article parsed;
  for (std::size_t at = next; at < text.size();) {
    const std::string line = line_at(at, next);
    // The body starts right after the closing line. For "---\ntitle: A\n---\nText" the title line
    // starts at 4 and the closing line at 13, `next` becomes 17, and the body is "Text".
    if (line == "---" || line == "...") {
      parsed.body = text.substr(next);
      return parsed;
    }
    // Splitting at the first colon leaves later ones in the value, so "title: SEO: a guide" gives
    // "SEO: a guide". A line without a colon is passed over, and a repeated key overwrites the
    // earlier value.
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      const std::string key = trim_ascii(line.substr(0, colon));
      std::string value = line.substr(colon + 1);
      // Takes the inside of an inline list. For "[a, b]" the closing bracket is at 5, so 4
      // characters are taken from position 1: "a, b". Without a closing bracket the rest of the
      // line is used.
      if (key == "keywords" && trim_ascii(value).rfind('[', 0) == 0) {
        value = trim_ascii(value);
        value = value.substr(1, value.find(']') == std::string::npos ? std::string::npos : value.find(']') - 1);
      }
      if (key == "title") parsed.title = unquote(value);
      if (key == "description") parsed.meta = unquote(value);
      if (key == "keyword") parsed.keyword = unquote(value);
      // Left quoted on purpose of the later split: unquoting `"a", "b"` as a whole would strip the
      // outer quotes of two different entries. keyword_list unquotes each entry instead.
      if (key == "keywords") parsed.keywords = value;
    }
    at = next;
  }
  return article;  // no closing line: not front matter
}

std::string band_name(int score, Language language) {
  switch (seo::score_band(score)) {
    case seo::ScoreBand::kExcellent: return say({"cli.bandExcellent", {}}, language);
    case seo::ScoreBand::kGood: return say({"cli.bandGood", {}}, language);
    case seo::ScoreBand::kNeedsWork: return say({"cli.bandNeedsWork", {}}, language);
  }
  return "";
}

// The optional texts tell an option that was not given, which yields to the front matter, from one
// given as "", which overrides it. Without min_score no file is held to a minimum.
struct SeoOptions {
  std::vector<std::string> files;
  std::optional<std::string> title, meta, keyword, lsi;
  std::string site;  // links to its host are internal
  bool json = false;
  std::optional<int> min_score;
};

SeoOptions parse_seo_options(const std::vector<std::string>& args) {
  SeoOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves `i` onto the value so that the loop does not read it again as an argument. The value
    // is taken whatever it looks like, so a title may itself begin with "--".
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError{{"cli.optionNeedsValue", {{"option", arg}}}};
      return args[++i];
    };
    if (arg == "--keyword") {
      options.keyword = value();
    } else if (arg == "--title") {
      options.title = value();
    } else if (arg == "--meta") {
      options.meta = value();
    } else if (arg == "--lsi") {
      options.lsi = value();
    } else if (arg == "--site") {
      options.site = value();
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--min-score") {
      const std::string text = value();
      std::size_t used = 0;
      // The starting -1 is what refuses an empty value: std::stoi throws, `used` is 0 and equals
      // the text's size, and only the range check is left to catch it. For "80x" `used` is 2
      // against a size of 3, so trailing characters are refused too.
      int number = -1;
      try {
        number = std::stoi(text, &used);
      } catch (...) {
        used = 0;
      }
      if (used != text.size() || number < 0 || number > 100) {
        throw UsageError{{"cli.minScoreInvalid", {{"value", text}}}};
      }
      options.min_score = number;
    } else if (arg.rfind("--", 0) == 0) {
      // A lone "-" does not match this test and goes on to the file list, where read_all takes it
      // as standard input.
      throw UsageError{{"cli.unknownOption", {{"option", arg}}}};
    } else {
      options.files.push_back(arg);
    }
  }
  if (options.files.empty()) throw UsageError{{"cli.seoNeedsFile", {}}};
  return options;
}

// The score with the file's name first, its texts as sentences in the language.
void write_file_json(edge::JsonWriter& out, const std::string& file, const seo::SeoScoreResult& result,
                     Language language) {
  out.begin_object().key(u"file").string(text::u16(file));
  edge::write_score_members(out, result, language);
  out.end_object();
}

// std::cout and std::printf are mixed here. Their lines come out in order because the C++ streams
// are synchronized with stdio by default; turning that off would need one of the two to go.
void print_checklist(const std::string& file, const seo::SeoScoreResult& result, Language language) {
  std::cout << file << ": " << result.total_score << "/100 (" << band_name(result.total_score, language) << ")\n";
  for (const auto& item : result.checklist) {
    std::printf("  [%s] %2d/%-2d %s\n", item.passed ? "x" : " ", item.points, item.weight,
                say(item.title, language).c_str());
    std::printf("          %s\n", say(item.feedback, language).c_str());
    // The density item alone gets a further line, which lists each spelling of the keyword that
    // was found with its count.
    if (item.id == u"KEYWORD_DENSITY" && !result.keyword_spellings.empty()) {
      std::string forms;
      for (const auto& spelling : result.keyword_spellings) {
        if (!forms.empty()) forms += ", ";
        forms +=
            say({"seo.keywordSpelling", {{"form", text::u8(spelling.form)}, {"count", std::to_string(spelling.count)}}},
                language);
      }
      std::printf("          %s\n", say({"seo.keywordSpellings", {{"forms", forms}}}, language).c_str());
    }
  }
  // The advice gives no points: "-" marks one that does not apply.
  std::cout << "  " << say({"seo.linksGroup", {}}, language) << "\n";
  for (const auto& advice : result.advice) {
    const char* mark = advice.status == seo::AdviceStatus::kPassed   ? "x"
                       : advice.status == seo::AdviceStatus::kFailed ? " "
                                                                     : "-";
    std::printf("  [%s]       %s\n", mark, say(advice.title, language).c_str());
    std::printf("          %s\n", say(advice.feedback, language).c_str());
  }
  std::cout << "\n";
}

// Written to standard error, so that JSON or HTML piped from standard output does not get the
// message mixed in.
void print_unreadable(const std::string& file, Language language) {
  std::cerr << "quillora-cli: " << say({"cli.unreadableFile", {{"file", file}}}, language) << "\n";
}

int run_seo(const std::vector<std::string>& args, Language language) {
  const SeoOptions options = parse_seo_options(args);
  struct Scored {
    std::string file;
    seo::SeoScoreResult result;
  };
  // All files are scored before anything is printed. One unreadable file therefore ends the run
  // with kUsage and no partial report or half-written JSON.
  std::vector<Scored> scored;
  for (const auto& file : options.files) {
    const auto text = read_all(file);
    if (!text) {
      print_unreadable(file, language);
      return kUsage;
    }
    const Article article = split_front_matter(*text);
    // For each text the option wins, then the front matter, then an empty string. The options
    // apply to every file of the run alike.
    const std::string title = options.title.value_or(article.title.value_or(""));
    const std::string meta = options.meta.value_or(article.meta.value_or(""));
    const std::string keyword = options.keyword.value_or(article.keyword.value_or(""));
    const std::string lsi = options.lsi.value_or(article.keywords.value_or(""));
    scored.push_back({file, seo::score_article({text::u16(title), text::u16(meta), text::u16(keyword),
                                                keyword_list(lsi), text::u16(article.body), text::u16(options.site)})});
  }
  // One file under the minimum is enough to change the exit status. The comparison is strict: with
  // a minimum of 80, a score of 79 is below and 80 passes.
  bool below = false;
  for (const auto& entry : scored)
    below = below || (options.min_score && entry.result.total_score < *options.min_score);

  if (options.json) {
    edge::JsonWriter out;
    // One file gives a bare object, several give an array, so a reader of the output must expect
    // both shapes. An empty list cannot occur, since parse_seo_options refuses to run without a
    // file.
    if (scored.size() != 1) out.begin_array();
    for (const auto& entry : scored) write_file_json(out, entry.file, entry.result, language);
    if (scored.size() != 1) out.end_array();
    std::cout << text::u8(out.text()) << "\n";
  } else {
    for (const auto& entry : scored) print_checklist(entry.file, entry.result, language);
    std::cout << say({"cli.summaryHeader", {}}, language) << "\n";
    // Held in a named string because the loop passes its c_str() to printf, and that pointer is
    // valid only while the string lives.
    const std::string below_note = "  " + say({"cli.belowMinimum", {}}, language);
    for (const auto& entry : scored) {
      std::printf("%4d  %-14s %s%s\n", entry.result.total_score, band_name(entry.result.total_score, language).c_str(),
                  entry.file.c_str(),
                  options.min_score && entry.result.total_score < *options.min_score ? below_note.c_str() : "");
    }
  }
  return below ? kBelowMinimum : 0;
}

int run_conversion(const std::string& command, const std::vector<std::string>& args, Language language) {
  if (args.size() > 1) throw UsageError{{"cli.tooManyFiles", {{"command", command}}}};
  const std::string path = args.empty() ? "-" : args[0];
  const auto text = read_all(path);
  if (!text) {
    print_unreadable(path, language);
    return kUsage;
  }
  // Files pasted from some systems come decomposed; the converters read composed text.
  const std::u16string input = text::to_nfc(text::u16(*text));
  std::u16string output;
  // The caller passes one of these three names. A conversion added to main's test also needs a
  // line here, or the output stays empty.
  if (command == "md2html") output = markdown::markdown_to_html(input);
  if (command == "html2md") output = markdown::html_to_markdown(input);
  if (command == "wp-blocks") output = wordpress::to_wordpress_blocks(input);
  std::cout << text::u8(output) << "\n";
  return 0;
}

// The words of the arguments as one title's address slug.
int run_slug(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError{{"cli.slugNeedsText", {}}};
  std::string title;
  // Joins the arguments with single spaces, so a title typed without shell quotes gives the same
  // text as a quoted one with single spaces.
  for (const auto& arg : args) title += (title.empty() ? "" : " ") + arg;
  std::cout << text::u8(text::vietnamese_slug(text::u16(title))) << "\n";
  return 0;
}

// Takes "--lang vi|en" out of the arguments, wherever it stands.
Language take_language(std::vector<std::string>& args) {
  // When --lang is repeated, the last one wins, though each of them must name a known language.
  Language language = Language::kVietnamese;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--lang") continue;
    if (i + 1 >= args.size()) throw UsageError{{"cli.optionNeedsValue", {{"option", "--lang"}}}};
    const auto chosen = messages::language_from_tag(args[i + 1]);
    if (!chosen) throw UsageError{{"cli.unknownLanguage", {{"value", args[i + 1]}}}};
    language = *chosen;
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    // Steps back so that the argument which moved into this place is looked at too. At `i` = 0 the
    // unsigned value wraps around, and the loop's ++i brings it back to 0.
    --i;
  }
  return language;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> all(argv + 1, argv + argc);
  // A usage error before the language is known is told in the default one.
  Language language = Language::kVietnamese;
  try {
    // Must run before the command is read from all[0], because --lang may stand first: "--lang en
    // slug Title" leaves "slug Title".
    language = take_language(all);
    if (all.empty()) throw UsageError{{"cli.missingCommand", {}}};
    const std::string command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    // Help that was asked for goes to standard output with status 0; after a usage error the same
    // text goes to standard error with kUsage.
    if (command == "--help" || command == "-h" || command == "help") {
      std::cout << say({"cli.usage", {}}, language);
      return 0;
    }
    if (command == "seo") return run_seo(args, language);
    if (command == "slug") return run_slug(args);
    if (command == "md2html" || command == "html2md" || command == "wp-blocks") {
      return run_conversion(command, args, language);
    }
    throw UsageError{{"cli.unknownCommand", {{"command", command}}}};
  } catch (const UsageError& error) {
    std::cerr << "quillora-cli: " << say(error.message, language) << "\n\n" << say({"cli.usage", {}}, language);
    return kUsage;
  }
}
