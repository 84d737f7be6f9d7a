#include "quillora/text/normalize.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quillora/text/utf.hpp"
#include "support.hpp"

namespace {

using namespace quillora::text;
using quillora::testing_support::S;
using quillora::testing_support::U;

std::u16string from_hex(const std::string& field) {
  std::u16string out;
  std::istringstream stream(field);
  for (std::string hex; stream >> hex;) {
    append_code_point(out, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
  }
  return out;
}

// Runs every line of a NormalizationTest file: c2 and c4 are the NFC forms, c3 and c5
// the NFD forms. Returns the number of lines read.
int run_conformance(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  int lines = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    std::vector<std::u16string> c;
    std::istringstream stream(line);
    for (std::string field; c.size() < 5 && std::getline(stream, field, ';');) c.push_back(from_hex(field));
    if (c.size() != 5) {
      ADD_FAILURE() << "malformed: " << line;
      continue;
    }
    ++lines;
    for (int i : {0, 1, 2}) EXPECT_EQ(S(to_nfc(c[i])), S(c[1])) << line;
    for (int i : {3, 4}) EXPECT_EQ(S(to_nfc(c[i])), S(c[3])) << line;
    for (int i : {0, 1, 2}) EXPECT_EQ(S(to_nfd(c[i])), S(c[2])) << line;
    for (int i : {3, 4}) EXPECT_EQ(S(to_nfd(c[i])), S(c[4])) << line;
    if (is_nfc_quick(c[0])) {
      EXPECT_EQ(c[0], c[1]) << "quick check passed non-NFC text: " << line;
    }
  }
  return lines;
}

TEST(Normalize, PassesTheUnicodeConformanceExtract) {
  EXPECT_GT(run_conformance(std::string(QUILLORA_TEST_DATA) + "/normalization_test_extract.txt"), 1000);
}

// The whole conformance file, when a developer points the test at it.
TEST(Normalize, PassesTheFullUnicodeConformanceFileWhenGiven) {
  const char* path = std::getenv("QUILLORA_NORMALIZATION_TEST");
  if (path == nullptr) GTEST_SKIP() << "set QUILLORA_NORMALIZATION_TEST to NormalizationTest.txt";
  EXPECT_GT(run_conformance(path), 18000);
}

// Every Vietnamese vowel with every tone, written decomposed (in canonical order, and
// with the tone before the vowel's own mark where that is equivalent), composes to one
// letter.
TEST(Normalize, ComposesEveryVietnameseVowelWithEveryTone) {
  struct Vowel {
    const char* decomposed;  // base and its own mark, no tone
    const char* composed;    // no tone, grave, acute, hook, tilde, dot below
  };
  const Vowel vowels[] = {
      {"a", "aàáảãạ"},       {"a\u0306", "ăằắẳẵặ"}, {"a\u0302", "âầấẩẫậ"}, {"e", "eèéẻẽẹ"},       {"e\u0302", "êềếểễệ"},
      {"i", "iìíỉĩị"},       {"o", "oòóỏõọ"},       {"o\u0302", "ôồốổỗộ"}, {"o\u031B", "ơờớởỡợ"}, {"u", "uùúủũụ"},
      {"u\u031B", "ưừứửữự"}, {"y", "yỳýỷỹỵ"},       {"A", "AÀÁẢÃẠ"},       {"A\u0306", "ĂẰẮẲẴẶ"}, {"A\u0302", "ÂẦẤẨẪẬ"},
      {"E", "EÈÉẺẼẸ"},       {"E\u0302", "ÊỀẾỂỄỆ"}, {"I", "IÌÍỈĨỊ"},       {"O", "OÒÓỎÕỌ"},       {"O\u0302", "ÔỒỐỔỖỘ"},
      {"O\u031B", "ƠỜỚỞỠỢ"}, {"U", "UÙÚỦŨỤ"},       {"U\u031B", "ƯỪỨỬỮỰ"}, {"Y", "YỲÝỶỸỴ"},
  };
  const char* tones[] = {"", "\u0300", "\u0301", "\u0309", "\u0303", "\u0323"};
  for (const auto& vowel : vowels) {
    const std::u16string composed = U(vowel.composed);
    const std::u16string base = U(vowel.decomposed);
    for (std::size_t t = 0; t < 6; ++t) {
      const std::string expected = S(composed.substr(t, 1));
      const std::u16string tone = U(tones[t]);
      const std::u16string tone_first = base.substr(0, 1) + tone + base.substr(1);
      EXPECT_EQ(S(to_nfc(base + tone)), expected) << vowel.composed << " tone " << t;
      // Marks of one class do not commute (a, grave, breve is not ằ); the dot below and
      // the horn do with the others.
      if (base.size() > 1 && (t == 5 || base[1] == 0x031B)) {
        EXPECT_EQ(S(to_nfc(tone_first)), expected) << vowel.composed << " tone first " << t;
      }
      EXPECT_EQ(S(to_nfc(U(expected))), expected);
      EXPECT_EQ(S(to_nfc(to_nfd(U(expected)))), expected);
    }
  }
}

TEST(Normalize, HandlesMixedTextAndEdges) {
  struct Case {
    std::u16string input;
    std::u16string expected;
  };
  const Case cases[] = {
      {U("vie\u0302\u0323t"), U("việt")},
      {U("Đa\u0300 Na\u0306\u0303ng"), U("Đà Nẵng")},  // Đ has no decomposition
      {U("Tie\u0302\u0301ng Vie\u0323\u0302t & English ✓"), U("Tiếng Việt & English ✓")},
      {U("e\u0301\u0323"), U("ẹ\u0301")},  // the dot slips under a composed é
      {U("\u0301a"), U("\u0301a")},        // a leading mark has nothing to join
      {U("\u1112\u1161\u11AB"), U("한")},  // Hangul jamo compose by arithmetic
      {U("한\u11A8"), U("한\u11A8")},      // an LVT syllable takes no more
      {U("\u212B"), U("Å")},               // a singleton never comes back
      {std::u16string{u'a', 0xD800, 0x0301, u'b', 0xDC00}, std::u16string{u'a', 0xD800, 0x0301, u'b', 0xDC00}},
      {U("𝅗𝅥"), U("𝅗𝅥")},  // excluded supplementary composite stays decomposed
      {U(""), U("")},
      // An ASCII letter and its marks compose on the way; anything else they hold takes
      // the general path, with the same result.
      {U("a\u0301\u0301"), U("á\u0301")},                                  // one class twice: the second stays
      {U("a\u0323\u0301 O\u031B\u0300 e\u0302\u0301"), U("ạ\u0301 Ờ ế")},  // no ạ with an acute
      {U("ê\u0301 Ư\u0323"), U("ế Ự")},                                    // a precomposed letter takes a mark
      {U("a\u0301\u0340 a\u0301\u1DC0 1\u0301"), U("á\u0300 á\u1DC0 1\u0301")},
      {U("a") + std::u16string(10, 0x0301), U("á") + std::u16string(9, 0x0301)},
      {U("y\u0328𝅥\u0323"), U("ỵ\u0328𝅥")},  // a supplementary mark between: the dot still joins
      // Segments between composed stretches, one after a supplementary letter.
      {U("Đà Nẵng vie\u0302\u0323t, ngo\u031B\u0300i 😀\u0301 e\u0301\u0323."),
       U("Đà Nẵng việt, ngời 😀\u0301 ẹ\u0301.")},
  };
  for (const auto& c : cases) EXPECT_EQ(to_nfc(c.input), c.expected) << S(c.input);
}

TEST(Normalize, QuickCheckPassesComposedVietnameseAndStopsAtMarks) {
  EXPECT_TRUE(is_nfc_quick(U("Máy lọc nước tốt nhất 2026 — Đà Nẵng 한국 😀")));
  EXPECT_FALSE(is_nfc_quick(U("vie\u0302\u0323t")));
  EXPECT_FALSE(is_nfc_quick(U("\u212B")));
  EXPECT_FALSE(is_nfc_quick(U("\u1100\u1161")));
}

}  // namespace
