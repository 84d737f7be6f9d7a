#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillora/text/search.hpp"

namespace quillora::text {

// Accepted Vietnamese spellings of one word: the tone on either vowel of a syllable ending in
// "oa", "oe" or "uy" (hòa = hoà), and "i" or "y" as a syllable's whole vowel after h, k, l, m,
// s, t or qu (kĩ = kỹ). For lower-case NFC text, one unit per unit: where a unit belongs to such
// a syllable, its unit in one canonical spelling; zero elsewhere (such units only match as they
// are). Same length as the text, so positions carry over.
std::u16string spelling_key(std::u16string_view lower);

// Finds a lower-case keyword in lower-case text, each unit equal as written or, inside a syllable
// with accepted spellings on both sides, equal in the canonical spelling. A keyword or a text with
// no such syllable is searched exactly as written. Candidates are found by one unit of the keyword
// that only matches as written, a block of units at a time, and the text's spelling is worked out
// only where a candidate differs from the keyword, so the scan costs about what the exact search
// does. Holds a view of its own keyword: neither copied nor moved.
class SpellingSearcher {
 public:
  explicit SpellingSearcher(std::u16string_view keyword);
  SpellingSearcher(const SpellingSearcher&) = delete;
  SpellingSearcher& operator=(const SpellingSearcher&) = delete;
  // `key` is spelling_key(text) where the caller has it, or empty: the text's spelling is then
  // read around each candidate, with the same result.
  bool contains(std::u16string_view text, std::u16string_view key = {}) const;
  // Matches scanned from the left, each resuming after the end of the last.
  std::size_t count_non_overlapping(std::u16string_view text, std::u16string_view key) const;
  // The start of every match counted by count_non_overlapping.
  std::vector<std::size_t> matches(std::u16string_view text, std::u16string_view key) const;
  // The first match at or after `from`, or npos.
  std::size_t find(std::u16string_view text, std::u16string_view key, std::size_t from = 0) const;
  std::size_t size() const { return keyword_.size(); }
  // Whether the keyword has a syllable with two spellings; if not, no text needs a key.
  bool has_spellings() const { return has_spellings_; }

 private:
  bool matches_at(std::u16string_view text, std::u16string_view key, std::size_t at) const;

  std::u16string keyword_;
  std::u16string key_;
  bool has_spellings_ = false;
  // A unit of the keyword that matches only as written, non-ASCII where there is one (rarer
  // in text); npos when every unit has another spelling.
  std::size_t anchor_ = std::u16string_view::npos;
  Searcher exact_;
};
// The spellings of the keyword the text uses, each with its count, in order of first use; only
// the keyword's own when neither side has a syllable with two spellings.
std::vector<std::pair<std::u16string, std::size_t>> keyword_spellings(std::u16string_view lower,
                                                                      std::u16string_view keyword,
                                                                      std::u16string_view key = {});

// Every occurrence of the keyword written in the keyword's own spelling, each unit keeping the
// occurrence's capitalisation. `keyword` may be in any case; the body is searched unit by unit
// in lower case.
std::u16string unify_keyword_spelling(std::u16string_view body, std::u16string_view keyword);

}  // namespace quillora::text
