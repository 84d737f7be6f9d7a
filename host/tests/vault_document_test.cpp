/*
 * Pins the vault's stored form: which texts parse_vault_document accepts, which sections
 * normalise_secrets keeps, and the exact bytes the serialise functions write. The two directions
 * meet in a round trip, where a normalised document is written, parsed back and must compare
 * equal. The last test covers SecretBytes, whose wipe must clear the memory and not just the
 * length.
 */
#include "vault/vault_document.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "vault/secret_bytes.hpp"

using namespace quillora::host;
using nlohmann::json;

namespace {

// The label also becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct ParseCase {
  const char* label;
  std::string stored;
  bool accepted;
};

// Test names show the case, not its bytes.
void PrintTo(const ParseCase& test_case, std::ostream* out) { *out << test_case.label; }

class ParseStored : public testing::TestWithParam<ParseCase> {};

// Checks only whether a document comes back, not its fields. The stored text is added to the
// failure message because PrintTo shows just the label.
TEST_P(ParseStored, AcceptsOnlyTheExactShape) {
  EXPECT_EQ(parse_vault_document(GetParam().stored).has_value(), GetParam().accepted) << GetParam().stored;
}

// A repeated key is refused at any depth, though the JSON library by default would quietly keep
// one value; the same key in sibling objects is fine. The revision must be an unsigned integer:
// 1.0 is read as a floating-point number, and 18446744073709551616 is 2^64, one more than 64 bits
// hold. The byte 0xFF never occurs in UTF-8. The last case puts 64 arrays inside two objects, 66
// levels in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseStored,
    testing::Values(
        ParseCase{"canonical", R"({"revision":2,"data":{"gemini":{"k":1}},"mode":"keychain"})", true},
        ParseCase{"anyKeyOrder", R"({"mode":"keychain","data":{},"revision":0})", true},
        ParseCase{"otherModeIsReadable", R"({"revision":1,"data":{},"mode":"session"})", true},
        ParseCase{"sameKeyInSeparateObjects", R"({"revision":1,"data":{"gemini":{"a":1},"relay":{"a":1}},"mode":"k"})",
                  true},
        ParseCase{"missingMode", R"({"revision":1,"data":{}})", false},
        ParseCase{"extraField", R"({"revision":1,"data":{},"mode":"keychain","note":1})", false},
        ParseCase{"repeatedTopKey", R"({"revision":1,"revision":2,"data":{},"mode":"keychain"})", false},
        ParseCase{"repeatedSection", R"({"revision":1,"data":{"gemini":1,"gemini":2},"mode":"keychain"})", false},
        ParseCase{"repeatedDeepKey", R"({"revision":1,"data":{"webhook":[{"h":{"a":1,"a":1}}]},"mode":"keychain"})",
                  false},
        ParseCase{"unknownSection", R"({"revision":1,"data":{"github":{}},"mode":"keychain"})", false},
        ParseCase{"dataNotObject", R"({"revision":1,"data":[],"mode":"keychain"})", false},
        ParseCase{"negativeRevision", R"({"revision":-1,"data":{},"mode":"keychain"})", false},
        ParseCase{"fractionRevision", R"({"revision":1.0,"data":{},"mode":"keychain"})", false},
        ParseCase{"revisionBeyond64Bits", R"({"revision":18446744073709551616,"data":{},"mode":"keychain"})", false},
        ParseCase{"stringRevision", R"({"revision":"1","data":{},"mode":"keychain"})", false},
        ParseCase{"modeNotString", R"({"revision":1,"data":{},"mode":null})", false},
        ParseCase{"notJson", R"({"revision":1,)", false}, ParseCase{"array", "[]", false},
        ParseCase{"invalidUtf8", "{\"revision\":1,\"data\":{\"gemini\":\"\xff\"},\"mode\":\"keychain\"}", false},
        // Read as strictly as the bridge's messages: nothing we write starts with a byte order mark.
        ParseCase{"byteOrderMarkFirst", "\xEF\xBB\xBF{\"revision\":1,\"data\":{},\"mode\":\"keychain\"}", false},
        ParseCase{"byteOrderMarkAfterSpace", " \xEF\xBB\xBF{\"revision\":1,\"data\":{},\"mode\":\"keychain\"}", false},
        ParseCase{"nestedBeyondTheLimit",
                  R"({"revision":1,"data":{"gemini":)" + std::string(64, '[') + std::string(64, ']') +
                      R"(},"mode":"keychain"})",
                  false}),
    [](const testing::TestParamInfo<ParseCase>& param_info) { return std::string(param_info.param.label); });

TEST(ParseStored, ReadsTheFieldsAndDropsNullSections) {
  // The revision is 2^64 - 1, the largest accepted, and must not lose digits by passing through a
  // double. A null section is no error; it is left out of the data.
  const auto document = parse_vault_document(
      R"({"revision":18446744073709551615,"data":{"gemini":null,"relay":{"t":"x"}},"mode":"keychain"})");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->revision, 18446744073709551615ull);
  EXPECT_EQ(document->data, json({{"relay", {{"t", "x"}}}}));
  EXPECT_EQ(document->mode, "keychain");
}

TEST(Serialise, IsCanonicalCompactJson) {
  // Keys are deliberately out of order, with nulls at two depths: only the null section goes,
  // while the null inside relay stays.
  const auto data = json::parse(R"({
    "relay": {"z": 1, "a": [{"y": true, "b": null}]},
    "gemini": {"keys": ["k2", "k1"], "apiKey": "Khóa"},
    "webhook": null,
    "haravan": {"B": 1, "a": 2, "_": 3}
  })");
  // Keys sort by byte value, so "B" (0x42) comes before "_" (0x5F) and "a" (0x61). Arrays keep
  // their order, k2 before k1, and "ó" is written as UTF-8, not as an escape.
  const std::string expected_data = R"({"gemini":{"apiKey":"Khóa","keys":["k2","k1"]},"haravan":{"B":1,"_":3,"a":2},)"
                                    R"("relay":{"a":[{"b":null,"y":true}],"z":1}})";
  EXPECT_EQ(serialise_secrets(*normalise_secrets(data)).view(), expected_data);
  EXPECT_EQ(serialise_secrets(data).view(), expected_data);  // null sections never written

  const VaultDocument document{7, *normalise_secrets(data), "keychain"};
  const auto bytes = serialise_document(document);
  EXPECT_EQ(bytes.view(), R"({"revision":7,"data":)" + expected_data + R"(,"mode":"keychain"})");
  // An empty optional never equals a document, so this also fails if the parser refuses what the
  // serialiser wrote.
  EXPECT_EQ(parse_vault_document(bytes.view()), document);

  EXPECT_EQ(serialise_document(VaultDocument{}).view(), R"({"revision":0,"data":{},"mode":"keychain"})");
  EXPECT_EQ(document_value(document).dump(), R"({"revision":7,"data":)" + expected_data + R"(,"mode":"keychain"})");
}

TEST(Serialise, RefusesTextItCannotWrite) {
  // Invalid UTF-8 must raise the library's exception, not be replaced by other characters, which
  // would alter a secret.
  EXPECT_THROW(serialise_secrets(json{{"gemini", "\xff"}}), json::exception);
}

TEST(NormaliseSecrets, KeepsOnlyKnownNonNullSections) {
  // Only null counts as absent; a 0 is kept.
  EXPECT_EQ(normalise_secrets(json{{"gemini", nullptr}, {"relay", 0}}), json({{"relay", 0}}));
  EXPECT_EQ(normalise_secrets(json::object()), json::object());
  // One unknown name refuses the whole input instead of being dropped, and names are compared with
  // case.
  EXPECT_FALSE(normalise_secrets(json{{"gemini", 1}, {"Gemini", 1}}));
  EXPECT_FALSE(normalise_secrets(json::array()));
}

TEST(SecretBytes, WipeZeroesTheWholeBuffer) {
  // Two lengths, because common string implementations keep a short text inside the object and a
  // long one on the heap.
  for (const std::string& text : {std::string("short"), std::string(4096, 's')}) {
    SecretBytes bytes(text);
    const char* memory = bytes.text.data();
    const auto capacity = bytes.text.capacity();
    bytes.wipe();
    EXPECT_TRUE(bytes.view().empty());
    // An ASSERT, since the loop below reads through the old pointer, which is valid only if the
    // buffer has not moved.
    ASSERT_EQ(bytes.text.data(), memory);  // cleared in place, not reallocated
    // Runs to the capacity taken before the wipe, not to the size, which is 0 by now.
    for (std::size_t index = 0; index < capacity; ++index) ASSERT_EQ(memory[index], 0) << index;
  }
}

}  // namespace
