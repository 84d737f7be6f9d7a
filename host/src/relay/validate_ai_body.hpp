#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/shared_constants.hpp"

namespace quillora::host {

inline constexpr std::size_t kMaxPromptUnits = shared::kMaxPromptUnits;
inline constexpr std::size_t kMaxSystemInstructionUnits = shared::kMaxSystemInstructionUnits;
inline constexpr std::int64_t kMaxOutputTokens = shared::kMaxOutputTokens;

// Length of valid UTF-8 text in UTF-16 code units (a code point above U+FFFF counts 2).
std::size_t utf16_length(std::string_view text);
// True when the text is empty or only Unicode white space (the White_Space property).
bool is_blank(std::string_view text);

// The chat request the relay accepts: `prompt` (required), `systemInstruction`,
// `maxOutputTokens` and `temperature`, nothing else.
bool validate_ai_body(const nlohmann::json& body);

}  // namespace quillora::host
