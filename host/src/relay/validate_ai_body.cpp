/*
 * Decides whether a chat request body has only known fields with values in range. validate_ai_body
 * walks the fields once and returns at the first bad one; its text limits count UTF-16 units, so
 * the helpers decode UTF-8 one code point at a time. The decoder relies on valid UTF-8.
 */
#include "relay/validate_ai_body.hpp"

#include <algorithm>
#include <array>

namespace quillora::host {

namespace {

// Decodes one code point of valid UTF-8 (nlohmann has already checked it).
char32_t next_code_point(std::string_view text, std::size_t& index) {
  const auto lead = static_cast<unsigned char>(text[index]);
  // The lead byte gives the length. For U+1EBF, bytes E1 BA BF: length 3, 0xE1 & 0x0F = 1, then
  // 0x7A after the second byte and 0x1EBF after the third.
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  for (std::size_t offset = 1; offset < length && index + offset < text.size(); ++offset) {
    code = (code << 6) | (static_cast<unsigned char>(text[index + offset]) & 0x3F);
  }
  index += length;
  return code;
}

bool is_white_space(char32_t code) {
  static constexpr std::array<char32_t, 9> kOthers{0x0020, 0x0085, 0x00A0, 0x1680, 0x2028,
                                                   0x2029, 0x202F, 0x205F, 0x3000};
  if (code >= 0x0009 && code <= 0x000D) return true;
  if (code >= 0x2000 && code <= 0x200A) return true;
  return std::find(kOthers.begin(), kOthers.end(), code) != kOthers.end();
}

// The type test comes first because get_ref throws on a value that is not a string.
bool is_text_within(const nlohmann::json& value, std::size_t max_units) {
  return value.is_string() && utf16_length(value.get_ref<const std::string&>()) <= max_units;
}

}  // namespace

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  // An ASCII letter followed by an emoji at U+1F600 counts 1 + 2 = 3.
  for (std::size_t index = 0; index < text.size();) units += next_code_point(text, index) > 0xFFFF ? 2 : 1;
  return units;
}

bool is_blank(std::string_view text) {
  for (std::size_t index = 0; index < text.size();) {
    if (!is_white_space(next_code_point(text, index))) return false;
  }
  return true;
}

bool validate_ai_body(const nlohmann::json& body) {
  if (!body.is_object()) return false;
  for (const auto& [key, value] : body.items()) {
    if (key == "prompt") {
      if (!is_text_within(value, kMaxPromptUnits) || is_blank(value.get_ref<const std::string&>())) return false;
    } else if (key == "systemInstruction") {
      if (!is_text_within(value, kMaxSystemInstructionUnits)) return false;
    } else if (key == "maxOutputTokens") {
      // Written with a fraction or an exponent, a JSON number is a float here.
      if (!value.is_number_integer()) return false;
      // Refuses -5 before the conversion to unsigned below would wrap it to a huge number.
      if (!value.is_number_unsigned() && value.get<std::int64_t>() < 0) return false;
      const auto tokens = value.get<std::uint64_t>();
      if (tokens < 1 || tokens > kMaxOutputTokens) return false;
    } else if (key == "temperature") {
      // Both ends are allowed, and integers pass as well as fractions.
      if (!value.is_number() || !(value.get<double>() >= 0.0 && value.get<double>() <= 2.0)) return false;
    } else {
      return false;
    }
  }
  // The loop checks only fields that are present, so an empty object gets this far and is refused
  // here.
  return body.contains("prompt");
}

}  // namespace quillora::host
