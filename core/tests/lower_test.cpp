/*
 * Checks lower casing, the white-space set and the UTF-8 and UTF-16 conversions against
 * independent expectations: exhaustive loops over code points, small tables, and a slow decoder
 * that the fast one must match. The Unicode tables get a different check: their generators are run
 * again and the output is compared with the checked-in files. The tests share no state, and the
 * generated inputs come from a fixed seed, so a failure repeats.
 */
#include "quillora/text/lower.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "quillora/text/space.hpp"
#include "quillora/text/utf.hpp"
#include "support.hpp"

namespace {

using namespace quillora::text;
using quillora::testing_support::S;
using quillora::testing_support::U;

std::u16string encode(char32_t cp) {
  std::u16string out;
  append_code_point(out, cp);
  return out;
}

// Every code point: the mapping is at most three units, stable when applied again,
// identity on unpaired surrogates, and equal to the simple mapping except for İ.
TEST(LowerCase, ExhaustiveInvariants) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    const std::u16string one = encode(cp);
    const std::u16string lower = to_lower(one);
    ASSERT_LE(lower.size(), 3u) << std::hex << static_cast<std::uint32_t>(cp);
    ASSERT_EQ(to_lower(lower), lower) << std::hex << static_cast<std::uint32_t>(cp);
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      ASSERT_EQ(lower, one);
    } else if (cp != 0x0130) {
      // İ lowers to i plus a combining dot, two code points, which a mapping to a single one
      // cannot give. A lone Σ passes here because the final form ς needs a letter before it.
      ASSERT_EQ(lower, encode(simple_lower(cp))) << std::hex << static_cast<std::uint32_t>(cp);
    }
    if (cp < 0x80) {
      ASSERT_EQ(lower, encode(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp));
    }
  }
}

struct Case {
  const char* input;
  const char* expected;
};
class LowerCaseTable : public testing::TestWithParam<Case> {};
TEST_P(LowerCaseTable, AsJavaScriptToLowerCase) { EXPECT_EQ(S(to_lower(U(GetParam().input))), GetParam().expected); }
// Σ becomes ς only with a letter before it and none after. The apostrophe is skipped in that
// search, so ΑΣ' ends in ς while ΑΣ'Α keeps σ.
INSTANTIATE_TEST_SUITE_P(Table, LowerCaseTable,
                         testing::Values(Case{"ĐẶNG VĂN LÂM", "đặng văn lâm"}, Case{"İstanbul", "i̇stanbul"},
                                         Case{"ΣΊΣΥΦΟΣ", "σίσυφος"}, Case{"Σ", "σ"}, Case{"ΑΣ", "ας"},
                                         Case{"ΑΣ.", "ας."}, Case{"ΑΣΑ", "ασα"}, Case{"ΑΣ'Α", "ασ'α"},
                                         Case{"ΑΣ'", "ας'"}, Case{"'Σ", "'σ"}, Case{"Ω K Å", "ω k å"},
                                         Case{"𐐀𞤀", "𐐨𞤢"}, Case{"ẞ", "ß"}, Case{"ǅ", "ǆ"}, Case{"Ⅻ", "ⅻ"},
                                         Case{"Ⓐ", "ⓐ"}),
                         quillora::testing_support::NamedBy<&Case::input>{});

TEST(LowerCase, KeepsUnpairedSurrogates) {
  // Listed as units because in a literal the B after \xD800 would be read as another hex digit.
  const std::u16string input{u'A', 0xD800, u'B', 0xDC00};
  EXPECT_EQ(to_lower(input), (std::u16string{u'a', 0xD800, u'b', 0xDC00}));
}

// The checked-in tables are the generators' output for the Unicode data pinned in
// core/data, so they change only when that data is replaced.
struct GeneratedTable {
  // Goes into both the fresh file's name and the test's name, so it must be unique and hold only
  // letters, digits or underscores.
  const char* name;
  const char* generator;
  const char* table;
};

class GeneratedTables : public testing::TestWithParam<GeneratedTable> {};

TEST_P(GeneratedTables, AreTheGeneratorsOutput) {
  const std::string fresh = testing::TempDir() + GetParam().name + ".fresh";
  const std::string command = std::string(GetParam().generator) + " " + QUILLORA_UNICODE_DATA + " > " + fresh;
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto read = [](const std::string& path) {
    // Binary mode keeps line endings untouched, so the comparison is byte for byte.
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
  };
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole tables.
  EXPECT_TRUE(read(fresh) == read(GetParam().table)) << "regenerate " << GetParam().table;
}

INSTANTIATE_TEST_SUITE_P(
    Unicode, GeneratedTables,
    testing::Values(GeneratedTable{"lower", QUILLORA_LOWER_TABLE_GENERATOR, QUILLORA_LOWER_TABLE},
                    GeneratedTable{"normalize", QUILLORA_NORM_TABLE_GENERATOR, QUILLORA_NORM_TABLE}),
    [](const testing::TestParamInfo<GeneratedTable>& param) { return std::string(param.param.name); });

TEST(WhiteSpace, IsExactlyTheScorersSet) {
  const std::u16string expected =
      u"\t\n\v\f\r \u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
      u"\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF";
  std::u16string found;
  // The counter is wider than char16_t, which would wrap after 0xFFFF and never end the loop.
  // Ascending order matters too, since expected lists its characters that way.
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    if (is_space(static_cast<char16_t>(c))) found += static_cast<char16_t>(c);
  }
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(is_space(0x85));    // NEL is not JavaScript white space
  EXPECT_FALSE(is_space(0x180E));  // nor is the Mongolian vowel separator any more
}

TEST(Utf, DecodesLikeTextDecoder) {
  EXPECT_EQ(utf8_to_utf16("a\xC3\xA9\xF0\x9F\x9A\x80"), u"aé🚀");
  EXPECT_EQ(utf8_to_utf16("\xFF\xC3"), u"\uFFFD\uFFFD");
  EXPECT_EQ(utf8_to_utf16("\xE0\x80\x80"), u"\uFFFD\uFFFD\uFFFD");  // overlong: one per byte
  EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x9A"), u"\uFFFD");              // cut-off sequence: one
  EXPECT_EQ(utf8_to_utf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(utf16_to_utf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

// The Encoding standard's UTF-8 decoder, byte by byte, as the reference for the fast one.
std::u16string reference_decode(std::string_view input) {
  std::u16string out;
  char32_t cp = 0;
  // The number of continuation bytes the lead byte calls for, and how many have been read. Zero
  // needed means the next byte starts a character.
  int needed = 0, seen = 0;
  // Accepted range for the next continuation byte, narrowed after some lead bytes.
  unsigned lower = 0x80, upper = 0xBF;
  auto put = [&](char32_t c) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += high_surrogate_of(c);
      out += low_surrogate_of(c);
    }
  };
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if (needed == 0) {
      if (byte < 0x80) {
        put(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1, cp = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        // After E0 a byte below A0 would be an overlong form, and after ED one above 9F would
        // encode a surrogate.
        lower = byte == 0xE0 ? 0xA0 : 0x80, upper = byte == 0xED ? 0x9F : 0xBF;
        needed = 2, cp = byte & 0xF;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        // F0 needs at least 90 to reach U+10000, and F4 at most 8F to stay within U+10FFFF.
        lower = byte == 0xF0 ? 0x90 : 0x80, upper = byte == 0xF4 ? 0x8F : 0xBF;
        needed = 3, cp = byte & 0x7;
      } else {
        put(0xFFFD);
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      // Clearing needed first sends the repeated byte to the lead-byte branch, so it cannot be
      // rejected here twice. For E0 80 80, the first 80 ends E0 with one U+FFFD, then each 80
      // gives its own, three in all.
      cp = 0, needed = 0, seen = 0, lower = 0x80, upper = 0xBF;
      put(0xFFFD);
      --i;  // the byte starts over
      continue;
    }
    // Only the first continuation byte has a narrowed range.
    lower = 0x80, upper = 0xBF;
    // Each byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 gives 0xE9, é.
    cp = (cp << 6) | (byte & 0x3F);
    if (++seen == needed) {
      put(cp);
      cp = 0, needed = 0, seen = 0;
    }
  }
  // Input that ends inside a sequence gives one U+FFFD, however many of its bytes were read.
  if (needed != 0) put(0xFFFD);
  return out;
}

TEST(Utf, FastDecoderAgreesWithTheReference) {
  // Pieces that meet the decoder's ASCII words and its runs of single characters in every
  // way: Vietnamese letters of two and three bytes, a four-byte form, U+FFFD itself, and
  // broken sequences.
  const char* const pieces[] = {"a",
                                "abcdefghijklmnopq",
                                "<p>",
                                " ",
                                "\xC3\xA0",
                                "\xE1\xBB\x87",
                                "\xC4\x91",
                                "\xF0\x9F\x9A\x80",
                                "\xEF\xBF\xBD",
                                "\xFF",
                                "\xC3",
                                "\xE1\xBB",
                                "\xE0\x80",
                                "\xED\xA0\x80",
                                "\xF4\x90\x80\x80",
                                "\x80",
                                "\xC0\xAF"};
  std::uint32_t seed = 7;
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    // Runs from 0 to 39 pieces, so empty input is covered as well.
    const int count = round % 40;
    for (int k = 0; k < count; ++k) {
      // Unsigned arithmetic wraps by definition. The piece is picked from the upper bits because
      // the low bits of such a generator repeat after short periods.
      seed = seed * 1103515245u + 12345u;
      input += pieces[(seed >> 16) % std::size(pieces)];
    }
    const std::u16string expected = reference_decode(input);
    ASSERT_EQ(utf8_to_utf16(input), expected) << "round " << round;
  }
}

}  // namespace
