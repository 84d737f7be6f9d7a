/*
 * Extends a Hunspell word list with variant spellings of its entries. with_other_spellings cuts
 * the list into lines and asks other_spellings about each word, then appends what is not yet
 * listed. For one word, rewritings proposes forms syllable by syllable, these are combined into
 * whole candidates, and the engine's SpellingSearcher decides which are kept. Work on a word is
 * done in UTF-16, with UTF-8 at the edges.
 */
#include "spell/dictionary_spellings.hpp"

#include <algorithm>
#include <charconv>
#include <set>

#include "quillora/text/lower.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/spelling.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::host::spell {

namespace {

using text::u16;
using text::u8;

// Grave, acute, tilde, hook above and dot below. The circumflex, breve and horn are left out
// because they belong to the vowel and must stay with it when the tone moves.
bool is_tone_mark(char16_t c) { return c == 0x0300 || c == 0x0301 || c == 0x0303 || c == 0x0309 || c == 0x0323; }
bool is_combining(char16_t c) { return c >= 0x0300 && c <= 0x036F; }
bool is_base_vowel(char16_t c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u' || c == u'y'; }

// Every way of writing a lower-case syllable with its tone mark after any of its
// vowels and any of its "i"/"y" swapped: a wide net, from which the engine's own
// spelling key keeps what it takes for the same word.
std::vector<std::u16string> rewritings(std::u16string_view syllable) {
  // Decomposing splits the tone from its vowel, so it can be lifted out: "hoà" becomes "hoa" and
  // U+0300.
  std::u16string bare = text::to_nfd(syllable);
  char16_t tone = 0;
  if (const auto at = std::find_if(bare.begin(), bare.end(), is_tone_mark); at != bare.end()) {
    tone = *at;
    bare.erase(at);
  }
  std::vector<std::u16string> placed;
  if (tone == 0) {
    placed.push_back(bare);
  } else {
    for (std::size_t i = 0; i < bare.size(); ++i) {
      if (!is_base_vowel(bare[i])) continue;
      // The tone goes after the vowel's own marks, so a horn or circumflex stays attached to its
      // letter. For "hoa" and U+0300 the loop yields "hòa" and "hoà".
      std::size_t after = i + 1;
      while (after < bare.size() && is_combining(bare[after])) ++after;
      std::u16string moved = bare;
      moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(after), tone);
      placed.push_back(std::move(moved));
    }
  }
  std::vector<std::u16string> out;
  for (auto& form : placed) {
    std::vector<std::u16string> swapped{form};
    for (std::size_t i = 0; i < form.size(); ++i) {
      if (form[i] != u'i' && form[i] != u'y') continue;
      // Fixed before the inner loop, which appends to the same vector. Each "i" or "y" doubles the
      // forms, so two such letters give four.
      const std::size_t count = swapped.size();
      for (std::size_t k = 0; k < count; ++k) {
        std::u16string other = swapped[k];
        other[i] = other[i] == u'i' ? u'y' : u'i';
        swapped.push_back(std::move(other));
      }
    }
    for (auto& each : swapped) out.push_back(text::to_nfc(each));
  }
  return out;
}

// Only ASCII characters separate, such as a hyphen or a digit; "đ" and accented letters stay
// inside their syllable.
bool is_separator(char16_t c) { return c < 0x80 && !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')); }

}  // namespace

std::vector<std::string> other_spellings(std::string_view word) {
  const std::u16string written = text::to_nfc(u16(word));
  const std::u16string lower = text::to_lower(written);
  // The later steps match positions and lengths between the two texts, so a word whose length
  // changes in lower case gets no other spellings.
  if (lower.size() != written.size()) return {};
  const std::u16string key = text::spelling_key(lower);
  if (std::all_of(key.begin(), key.end(), [](char16_t c) { return c == 0; })) return {};

  // The word's syllables, each with its rewritings when it has a unit with two spellings.
  std::vector<std::u16string> candidates{u""};
  // Each round joins every candidate so far with every form of the next syllable: syllables with 2
  // and 4 forms make 8 candidates. Unmarked syllables contribute only themselves.
  for (std::size_t start = 0; start < lower.size();) {
    std::size_t end = start;
    while (end < lower.size() && !is_separator(lower[end])) ++end;
    const std::u16string_view syllable = std::u16string_view(lower).substr(start, end - start);
    const bool marked = std::any_of(key.begin() + static_cast<std::ptrdiff_t>(start),
                                    key.begin() + static_cast<std::ptrdiff_t>(end), [](char16_t c) { return c != 0; });
    const std::vector<std::u16string> forms = marked ? rewritings(syllable) : std::vector{std::u16string(syllable)};
    std::vector<std::u16string> longer;
    for (const auto& head : candidates) {
      for (const auto& form : forms) longer.push_back(head + form);
    }
    candidates = std::move(longer);
    if (end < lower.size()) {
      // The separator is copied unchanged into every candidate, and stepping past it keeps the
      // loop moving even when the syllable before it is empty.
      for (auto& head : candidates) head += lower[end];
      ++end;
    }
    start = end;
  }

  const text::SpellingSearcher searcher(lower);
  std::set<std::u16string> kept;
  for (const auto& candidate : candidates) {
    if (candidate == lower || candidate.size() != lower.size()) continue;
    const auto found = searcher.matches(candidate, text::spelling_key(candidate));
    // The match must begin at 0; as both texts have the same length, a match further in would not
    // be the whole word.
    if (found.empty() || found.front() != 0) continue;
    kept.insert(text::unify_keyword_spelling(written, candidate));
  }
  // The set has dropped duplicates and sorted the spellings, so the result does not depend on the
  // order of the candidates.
  std::vector<std::string> out;
  for (const auto& spelling : kept) {
    if (spelling != written) out.push_back(u8(spelling));
  }
  return out;
}

std::string with_other_spellings(std::string_view dic) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < dic.size();) {
    std::size_t end = dic.find('\n', start);
    if (end == std::string_view::npos) end = dic.size();
    std::string_view line = dic.substr(start, end - start);
    // Removing the CR of a CRLF ending keeps it out of the words and flags.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  if (lines.empty()) return std::string(dic);

  // An entry is its word, then "/flags" or morphological fields, which its other spellings share.
  const auto split = [](std::string_view entry) {
    // "hoà/AB" splits into "hoà" and "/AB"; the delimiter stays with the rest, so appending that
    // to another spelling gives a complete entry.
    const std::size_t end = entry.find_first_of("/\t ");
    return end == std::string_view::npos ? std::pair{entry, std::string_view{}}
                                         : std::pair{entry.substr(0, end), entry.substr(end)};
  };
  std::set<std::string, std::less<>> listed;
  for (std::size_t i = 1; i < lines.size(); ++i) listed.emplace(split(lines[i]).first);

  std::string added;
  std::size_t added_count = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto [word, rest] = split(lines[i]);
    if (word.empty()) continue;
    for (const auto& spelling : other_spellings(word)) {
      // The insertion also records the spelling, so when two entries lead to the same one it is
      // added once, with the first entry's flags.
      if (!listed.insert(spelling).second) continue;
      added.append(spelling).append(rest).append("\n");
      ++added_count;
    }
  }

  std::size_t count = 0;
  const std::string_view first = lines.front();
  // Parsing stops at the first character that is not a digit, and count stays 0 if the line does
  // not start with a number.
  std::from_chars(first.data(), first.data() + first.size(), count);
  std::string out = std::to_string(count + added_count) + "\n";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    out.append(lines[i]).append("\n");
  }
  return out + added;
}

}  // namespace quillora::host::spell
