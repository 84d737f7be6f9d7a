#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/host_messages.hpp"

namespace quillora::host::testing_support {

// A failure reply as the page reads it: the Vietnamese sentence, the code and its parameters.
struct Refusal {
  std::string error;
  std::string code;
  nlohmann::json params = nlohmann::json::object();

  bool operator==(const Refusal&) const = default;
};

inline void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.code << " " << refusal.params.dump() << " \"" << refusal.error << "\"";
}

inline Refusal refusal_of(const std::string& reply) {
  const auto parsed = nlohmann::json::parse(reply, nullptr, false);
  if (!parsed.is_object() || parsed.value("ok", true)) return {};
  const auto& message = parsed.value("message", nlohmann::json::object());
  return Refusal{parsed.value("error", ""), message.value("code", ""),
                 message.value("params", nlohmann::json::object())};
}

inline std::string vietnamese_of(const Message& message) {
  return messages::render(message, messages::Language::kVietnamese);
}

}  // namespace quillora::host::testing_support
