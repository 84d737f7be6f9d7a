#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillora::host::spell {

// The other accepted spellings of a dictionary word (UTF-8): those the engine's
// keyword matching takes for the same word (the tone on either vowel of "oa", "oe",
// "uy"; "i" or "y" after h, k, l, m, s, t, qu), with the word's capitalisation.
// Debian's Vietnamese dictionary knows one of them only ("hoà", not "hòa").
std::vector<std::string> other_spellings(std::string_view word);

// A Hunspell word list (.dic: a count line, then one entry a line, "word/flags")
// with the other spellings of every entry added after the entries, each with its
// entry's flags, and the count line updated. Entries already listed are not repeated.
std::string with_other_spellings(std::string_view dic);

}  // namespace quillora::host::spell
