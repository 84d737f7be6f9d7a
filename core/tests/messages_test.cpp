/*
 * Checks the message catalogue as data, then the functions that read it. The first tests walk
 * every entry, so a sentence added to the catalogue is covered without a change here. The later
 * ones run small tables of sentences through fill and placeholders, which have to agree on what
 * counts as a placeholder: a name directly between two braces on which nothing else depends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "quillora/messages/catalogue.hpp"

namespace {

using quillora::messages::Language;
using quillora::messages::Message;

// A set drops order and repeats, so a translation may move a placeholder or use it twice and still
// match.
std::set<std::string_view> names_in(std::string_view sentence) {
  const auto names = quillora::messages::placeholders(sentence);
  return {names.begin(), names.end()};
}

// Every code has a sentence in both languages, with the same placeholders: a
// parameter missing from one language would vanish there, an extra one would
// show as "{name}".
TEST(MessageCatalogue, EveryCodeHasBothSentencesWithTheSamePlaceholders) {
  // Faults gather in one string, so a single failure lists every bad entry by its code.
  std::string faults;
  for (const auto& entry : quillora::messages::entries()) {
    if (entry.vietnamese.empty()) faults += std::string(entry.code) + ": no Vietnamese sentence\n";
    if (entry.english.empty()) faults += std::string(entry.code) + ": no English sentence\n";
    if (names_in(entry.vietnamese) != names_in(entry.english)) {
      faults += std::string(entry.code) + ": the two languages have different placeholders\n";
    }
  }
  EXPECT_EQ(faults, "");
}

TEST(MessageCatalogue, IsSortedSoThatLookupsFindEveryCode) {
  const auto all = quillora::messages::entries();
  // An empty catalogue would pass the sort check and the loop without testing anything.
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.code < b.code; }));
  for (const auto& entry : all) EXPECT_TRUE(quillora::messages::is_known(entry.code)) << entry.code;
}

TEST(MessageCatalogue, RendersEitherLanguageWithItsParameters) {
  // The known code comes from the catalogue itself, so renaming a message does not break this
  // test.
  const std::string_view code = quillora::messages::entries().front().code;
  EXPECT_FALSE(quillora::messages::is_known("no.suchCode"));
  // An unknown code renders as the code itself, so the reader still sees something.
  EXPECT_EQ(quillora::messages::render(Message{"no.suchCode", {}}, Language::kEnglish), "no.suchCode");
  EXPECT_NE(quillora::messages::render(Message{std::string(code), {}}, Language::kVietnamese), "");
}

TEST(MessageFill, PutsEachParameterInItsPlaceholder) {
  using quillora::messages::Param;
  struct Case {
    std::string_view sentence;
    std::vector<Param> params;
    std::string_view filled;
  };
  // Parameters match by name, not by position, and one parameter fills each occurrence of its
  // name. A placeholder without a parameter stays in the text, braces included.
  const Case cases[] = {
      {"Lỗi {status}: {detail}", {{"detail", "Sai mật khẩu"}, {"status", "401"}}, "Lỗi 401: Sai mật khẩu"},
      {"{word} và {word}", {{"word", "hòa"}}, "hòa và hòa"},
      {"Thiếu {name}", {}, "Thiếu {name}"},
      // A value is never read as a placeholder in turn.
      {"Chi tiết: {detail}", {{"detail", "{status}"}, {"status", "500"}}, "Chi tiết: {status}"},
      {"JSON { \"x\": 1 }", {}, "JSON { \"x\": 1 }"},
  };
  for (const auto& [sentence, params, filled] : cases) {
    EXPECT_EQ(quillora::messages::fill(sentence, params), filled) << sentence;
  }
}

TEST(MessagePlaceholders, AreNamesBetweenBracesOnly) {
  struct Case {
    std::string_view sentence;
    std::vector<std::string_view> names;
  };
  // Names come out in the order they stand. Braces that hold something else are passed over and
  // the scan goes on, so the JSON sentence still yields "name".
  const Case cases[] = {
      {"Không có gì", {}},    {"Lỗi {status}: {detail}", {"status", "detail"}},
      {"{a}{b}", {"a", "b"}}, {"JSON { \"x\": 1 } and {name}", {"name"}},
      {"unclosed {name", {}}, {"{}", {}},
  };
  for (const auto& [sentence, names] : cases) {
    EXPECT_EQ(quillora::messages::placeholders(sentence), names) << sentence;
  }
}

TEST(MessageLanguage, ComesFromTheInterfaceTag) {
  EXPECT_EQ(quillora::messages::language_from_tag("vi"), Language::kVietnamese);
  EXPECT_EQ(quillora::messages::language_from_tag("en"), Language::kEnglish);
  // Tags match by exact case. An unknown tag gives no language at all, which leaves the choice of
  // a default to the caller.
  EXPECT_EQ(quillora::messages::language_from_tag("EN"), std::nullopt);
  EXPECT_EQ(quillora::messages::language_from_tag(""), std::nullopt);
}

}  // namespace
