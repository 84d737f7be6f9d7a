/*
 * Checks how a suggested download name becomes a plain file name and how a number is added to such
 * a name. Both tests walk a table, comparing the exact result and then its length against
 * kMaxFileNameBytes. Lengths count UTF-8 bytes, not letters: "đ" takes two, so 125 of them plus
 * ".docx" make 255.
 */
#include "app/download_name.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quillora::host;

namespace {

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int index = 0; index < times; ++index) text += piece;
  return text;
}

}  // namespace

// With ".docx" kept, 250 bytes remain for the stem, so 126 letters "đ" are cut to 125. Without an
// extension, 200 of them shrink to 127, or 254 bytes, because one more byte would split a letter.
TEST(SafeDownloadName, KeepsOnlyAPlainNameInsideTheFolder) {
  const struct {
    std::string suggested;
    std::string expected;
  } cases[] = {
      {"Bài viết SEO.docx", "Bài viết SEO.docx"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\evil.exe", "evil.exe"},
      {"a\nb\tc.md", "abc.md"},
      {"...", "download"},
      {"", "download"},
      {"report. ", "report"},
      // Device names of other systems, in any case, also with an extension.
      {"CON.docx", "_CON.docx"},
      {"nul.docx", "_nul.docx"},
      {"Com1.docx", "_Com1.docx"},
      {"LPT9", "_LPT9"},
      {"aux.tar.gz", "_aux.tar.gz"},
      {"PRN .docx", "_PRN .docx"},
      {"COM0.docx", "COM0.docx"},
      {"CONSOLE.docx", "CONSOLE.docx"},
      {"NUL_.docx", "NUL_.docx"},
      // Within 255 bytes the name stays whole; beyond, the stem is cut, on a
      // character boundary, and the extension stays.
      {repeated("đ", 125) + ".docx", repeated("đ", 125) + ".docx"},
      {repeated("đ", 126) + ".docx", repeated("đ", 125) + ".docx"},
      {repeated("a", 251) + ".docx", repeated("a", 250) + ".docx"},
      {repeated("đ", 200), repeated("đ", 127)},
      {"x." + repeated("a", 300), "x." + repeated("a", 253)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.suggested);
    const auto safe = safe_download_name(test.suggested);
    EXPECT_EQ(safe, test.expected);
    EXPECT_LE(safe.size(), kMaxFileNameBytes);
  }
}

// Number 0 leaves the name as it is. For the long stem, " (1)" takes 4 bytes and ".docx" 5,
// leaving 246 of 255, which is 123 letters "đ".
TEST(NumberedDownloadName, NumbersTheStemAndKeepsTheExtensionWithinTheLimit) {
  const std::string long_stem = repeated("đ", 125);  // 250 bytes
  const struct {
    std::string name;
    unsigned number;
    std::string expected;
  } cases[] = {
      {"a.docx", 0, "a.docx"},
      {"a.docx", 1, "a (1).docx"},
      {"a.docx", 12, "a (12).docx"},
      {"notes", 2, "notes (2)"},
      {"_CON.docx", 1, "_CON (1).docx"},
      {long_stem + ".docx", 0, long_stem + ".docx"},
      {long_stem + ".docx", 1, repeated("đ", 123) + " (1).docx"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name + " " + std::to_string(test.number));
    const auto numbered = numbered_download_name(test.name, test.number);
    EXPECT_EQ(numbered, test.expected);
    EXPECT_LE(numbered.size(), kMaxFileNameBytes);
  }
}
