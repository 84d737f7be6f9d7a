#include "quillora/text/spelling.hpp"

#include "lower_table.hpp"
#include "quillora/text/lower.hpp"
#include "quillora/text/normalize.hpp"
#include "quillora/text/search.hpp"
#include "quillora/text/space.hpp"

namespace quillora::text {

namespace {

// The lower-case vowels a syllable with two spellings is made of, each with no tone and the
// five tones (huyền, sắc, hỏi, ngã, nặng).
constexpr char16_t kA[6] = {u'a', 0x00E0, 0x00E1, 0x1EA3, 0x00E3, 0x1EA1};
constexpr char16_t kE[6] = {u'e', 0x00E8, 0x00E9, 0x1EBB, 0x1EBD, 0x1EB9};
constexpr char16_t kI[6] = {u'i', 0x00EC, 0x00ED, 0x1EC9, 0x0129, 0x1ECB};
constexpr char16_t kO[6] = {u'o', 0x00F2, 0x00F3, 0x1ECF, 0x00F5, 0x1ECD};
constexpr char16_t kU[6] = {u'u', 0x00F9, 0x00FA, 0x1EE7, 0x0169, 0x1EE5};
constexpr char16_t kY[6] = {u'y', 0x1EF3, 0x00FD, 0x1EF7, 0x1EF9, 0x1EF5};

struct Vowel {
  char16_t base = 0;  // 0: not one of the vowels above
  int tone = 0;
};

Vowel find_vowel(char16_t c) {
  for (const auto* row : {kA, kE, kI, kO, kU, kY}) {
    for (int tone = 0; tone < 6; ++tone) {
      if (row[tone] == c) return {row[0], tone};
    }
  }
  return {};
}

// Every such vowel lies below U+0200 or in U+1EA0-U+1EFF: one look in a table made once.
struct VowelTable {
  Vowel low[0x200];
  Vowel high[0x60];
  VowelTable() {
    for (char16_t c = 0; c < 0x200; ++c) low[c] = find_vowel(c);
    for (char16_t c = 0; c < 0x60; ++c) high[c] = find_vowel(static_cast<char16_t>(0x1EA0 + c));
  }
};

Vowel vowel_of(char16_t c) {
  static const VowelTable table;
  if (c < 0x200) return table.low[c];
  if (c >= 0x1EA0 && c < 0x1F00) return table.high[c - 0x1EA0];
  return {};
}

const char16_t* row_of(char16_t base) {
  switch (base) {
    case u'a': return kA;
    case u'e': return kE;
    case u'i': return kI;
    case u'o': return kO;
    case u'u': return kU;
    default: return kY;
  }
}

// Whether a unit is part of a word's letters (Latin with its Vietnamese letters).
bool is_letter(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  if (c >= 0x00C0 && c <= 0x024F) return c != 0x00D7 && c != 0x00F7;
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1E00 && c <= 0x1EFF);
}

// Any Vietnamese vowel, of any quality and tone, in lower case.
bool is_vowel(char16_t c) {
  if (c < 0x80) return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u' || c == u'y';
  if (vowel_of(c).base != 0) return true;
  switch (c) {
    case 0x0103:
    case 0x00E2:
    case 0x00EA:
    case 0x00F4:
    case 0x01A1:
    case 0x01B0: return true;
    default: return c >= 0x1EA0 && c <= 0x1EF9;
  }
}

bool before_is(std::u16string_view s, std::size_t start, std::size_t at) { return at > start && is_letter(s[at - 1]); }

// Marks the syllable ending at `last` (its letters from `start`) in `key` if it has two spellings.
void key_syllable(std::u16string_view s, std::size_t start, std::size_t last, std::u16string& key) {
  const Vowel y = vowel_of(s[last]);
  if (y.base == 0) return;
  // "oa", "oe", "uy" closing the syllable after a consonant (not "qu"): the tone on the first vowel.
  if (last > start) {
    const Vowel x = vowel_of(s[last - 1]);
    const bool pair = (x.base == u'o' && (y.base == u'a' || y.base == u'e')) || (x.base == u'u' && y.base == u'y');
    const std::size_t x_at = last - 1;
    const bool initial_ok = x_at == start || (!is_vowel(s[x_at - 1]) && !(x.base == u'u' && s[x_at - 1] == u'q'));
    if (pair && initial_ok && (x.tone == 0 || y.tone == 0)) {
      key[x_at] = row_of(x.base)[x.tone + y.tone];
      key[last] = y.base;
      return;
    }
  }
  // "i" or "y" as the whole vowel after h, k, l, m, s, t or qu: "i".
  if (y.base == u'i' || y.base == u'y') {
    const std::size_t length = last + 1 - start;
    const char16_t c = s[start];
    const bool single = length == 2 && (c == u'h' || c == u'k' || c == u'l' || c == u'm' || c == u's' || c == u't');
    const bool qu = length == 3 && c == u'q' && s[start + 1] == u'u';
    if (single || qu) key[last] = kI[y.tone];
  }
}

char16_t upper_of(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return static_cast<char16_t>(c - 0x20);
  if ((c >= 0x0100 && c <= 0x017F) || (c >= 0x1EA0 && c <= 0x1EF9)) return (c & 1) ? static_cast<char16_t>(c - 1) : c;
  if (c == 0x01A1 || c == 0x01B0) return static_cast<char16_t>(c - 1);
  return c;
}

}  // namespace

std::u16string spelling_key(std::u16string_view s) {
  std::u16string key(s.size(), u'\0');
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // Only a syllable's last vowel starts the look: "a", "e", "i", "y" or a unit outside ASCII.
    if (c < 0x80 && c != u'a' && c != u'e' && c != u'i' && c != u'y') continue;
    if (i + 1 < s.size() && is_letter(s[i + 1])) continue;
    if (vowel_of(c).base == 0) continue;
    start = i;
    while (before_is(s, 0, start)) --start;
    key_syllable(s, start, i, key);
  }
  return key;
}

namespace {

// spelling_key(s)[at], from the units around `at` alone: a key stands only on a word's
// last two units, and a syllable's key reads at most its last four letters and whether it
// has more, so the look stays short however long the word.
char16_t key_at(std::u16string_view s, std::size_t at) {
  std::size_t last = at;
  if (last + 1 < s.size() && is_letter(s[last + 1])) {
    ++last;
    if (last + 1 < s.size() && is_letter(s[last + 1])) return 0;
  }
  if (vowel_of(s[last]).base == 0) return 0;
  std::size_t start = last;
  while (last - start < 4 && before_is(s, 0, start)) --start;
  // A unit that is no letter before a word's last letter is in no syllable.
  if (at < start) return 0;
  std::u16string word_key(last + 1 - start, u'\0');
  key_syllable(s.substr(start, last + 1 - start), 0, last - start, word_key);
  return word_key[at - start];
}

}  // namespace

SpellingSearcher::SpellingSearcher(std::u16string_view keyword)
    : keyword_(keyword), key_(spelling_key(keyword)), exact_(keyword_) {
  for (std::size_t k = 0; k < key_.size(); ++k) {
    has_spellings_ |= key_[k] != 0;
    if (key_[k] != 0) continue;
    if (anchor_ == std::u16string_view::npos || (keyword_[k] >= 0x80 && keyword_[anchor_] < 0x80)) anchor_ = k;
  }
}

bool SpellingSearcher::matches_at(std::u16string_view text, std::u16string_view key, std::size_t at) const {
  for (std::size_t k = 0; k < keyword_.size(); ++k) {
    const char16_t t = text[at + k];
    if (t == keyword_[k]) continue;
    if (key_[k] == 0 || (key.empty() ? key_at(text, at + k) : key[at + k]) != key_[k]) return false;
  }
  return true;
}

std::size_t SpellingSearcher::find(std::u16string_view text, std::u16string_view key, std::size_t from) const {
  constexpr std::size_t npos = std::u16string_view::npos;
  if (!has_spellings_) return exact_.find(text, from);
  if (key.size() != text.size()) key = {};
  const std::size_t m = keyword_.size();
  if (from > text.size() || text.size() - from < m) return npos;
  const std::size_t last = text.size() - m;
  if (anchor_ == npos) {
    for (std::size_t i = from; i <= last; ++i) {
      if (matches_at(text, key, i)) return i;
    }
    return npos;
  }
  const char16_t anchor = keyword_[anchor_];
  for (std::size_t at = find_unit(text, anchor, from + anchor_); at != npos; at = find_unit(text, anchor, at + 1)) {
    const std::size_t i = at - anchor_;
    if (i > last) return npos;
    if (matches_at(text, key, i)) return i;
  }
  return npos;
}

std::vector<std::size_t> SpellingSearcher::matches(std::u16string_view text, std::u16string_view key) const {
  std::vector<std::size_t> out;
  const std::size_t m = keyword_.size();
  if (m == 0) return out;
  for (std::size_t at = find(text, key); at != std::u16string_view::npos; at = find(text, key, at + m))
    out.push_back(at);
  return out;
}

bool SpellingSearcher::contains(std::u16string_view text, std::u16string_view key) const {
  return find(text, key) != std::u16string_view::npos;
}

std::size_t SpellingSearcher::count_non_overlapping(std::u16string_view text, std::u16string_view key) const {
  if (!has_spellings_) return exact_.count_non_overlapping(text);
  return matches(text, key).size();
}

std::vector<std::pair<std::u16string, std::size_t>> keyword_spellings(std::u16string_view lower,
                                                                      std::u16string_view keyword,
                                                                      std::u16string_view key) {
  std::vector<std::pair<std::u16string, std::size_t>> forms;
  const SpellingSearcher searcher(keyword);
  for (std::size_t at : searcher.matches(lower, key)) {
    const std::u16string_view form = lower.substr(at, keyword.size());
    bool found = false;
    for (auto& [seen, count] : forms) {
      if (seen == form) {
        ++count;
        found = true;
        break;
      }
    }
    if (!found) forms.emplace_back(std::u16string(form), 1);
  }
  return forms;
}

std::u16string unify_keyword_spelling(std::u16string_view given_body, std::u16string_view given_keyword) {
  // The body goes back into the article, so composed; the keyword is matched composed.
  std::u16string body_storage, keyword_storage;
  const std::u16string_view body = composed(given_body, body_storage);
  const std::u16string wanted = to_lower(trim(composed(given_keyword, keyword_storage)));
  std::u16string out(body);
  std::u16string lower(body);
  for (auto& c : lower) c = table::lower_bmp(c);
  if (wanted.empty()) return out;
  const SpellingSearcher searcher(wanted);
  for (std::size_t at : searcher.matches(lower, {})) {
    for (std::size_t k = 0; k < wanted.size(); ++k) {
      const char16_t was = body[at + k];
      if (lower[at + k] == wanted[k]) continue;  // already so; its case stays as it is
      out[at + k] = was != lower[at + k] ? upper_of(wanted[k]) : wanted[k];
    }
  }
  return out;
}

}  // namespace quillora::text
