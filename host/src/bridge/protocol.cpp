#include "bridge/protocol.hpp"

#include <sys/random.h>

#include <array>
#include <stdexcept>

namespace quillora::host {

namespace {

constexpr std::string_view kBadMessage = "Yêu cầu gửi tới ứng dụng không hợp lệ.";
constexpr std::string_view kBadKey = "Trang này không được phép gọi lệnh của ứng dụng.";

// Compares without an early exit, so the time taken says nothing about the key.
bool same_key(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size() || expected.empty()) return false;
  unsigned char difference = 0;
  for (std::size_t index = 0; index < expected.size(); ++index) {
    difference |= static_cast<unsigned char>(given[index] ^ expected[index]);
  }
  return difference == 0;
}

std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The JSON reader and the values it builds recurse once per nesting level, so a
// deeply nested message from the page could exhaust the main thread's stack.
// No command needs more than a few levels; 64 leaves room for any vault section.
constexpr int kMaxNesting = 64;

bool nesting_within_limit(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::variant<BridgeCall, std::string> parse_call(std::string_view message, std::string_view load_key) {
  if (!nesting_within_limit(message)) return std::string(kBadMessage);
  const auto parsed = nlohmann::json::parse(message, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::string(kBadMessage);

  const auto key = parsed.find("key");
  if (key == parsed.end() || !key->is_string() || !same_key(key->get_ref<const std::string&>(), load_key)) {
    return std::string(kBadKey);
  }

  const auto kind = parsed.find("kind");
  if (kind == parsed.end() || !kind->is_string()) return std::string(kBadMessage);
  const auto& kind_name = kind->get_ref<const std::string&>();
  if (kind_name == "listen_close") return BridgeCall{CallKind::ListenClose, {}, {}};
  if (kind_name == "unlisten_close") return BridgeCall{CallKind::UnlistenClose, {}, {}};
  if (kind_name == "destroy_window") return BridgeCall{CallKind::DestroyWindow, {}, {}};
  if (kind_name == "sync") return BridgeCall{CallKind::Sync, {}, {}};
  if (kind_name != "invoke") return std::string(kBadMessage);

  const auto name = parsed.find("name");
  if (name == parsed.end() || !name->is_string()) return std::string(kBadMessage);
  const auto args = parsed.find("args");
  nlohmann::json arguments = nlohmann::json::object();
  if (args != parsed.end() && !args->is_null()) arguments = *args;
  return BridgeCall{CallKind::Invoke, name->get<std::string>(), std::move(arguments)};
}

std::string success_reply(const nlohmann::json& value) {
  nlohmann::json reply = nlohmann::json::object();
  reply["ok"] = true;
  reply["value"] = value;
  return dump(reply);
}

std::string ordered_success_reply(const nlohmann::ordered_json& value) {
  nlohmann::ordered_json reply = nlohmann::ordered_json::object();
  reply["ok"] = true;
  reply["value"] = value;
  return reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string failure_reply(std::string_view message) {
  nlohmann::json reply = nlohmann::json::object();
  reply["ok"] = false;
  reply["error"] = std::string(message);
  return dump(reply);
}

std::string make_load_key() {
  std::array<unsigned char, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) throw std::runtime_error("getrandom failed");
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    key += kHex[byte >> 4];
    key += kHex[byte & 0xf];
  }
  return key;
}

}  // namespace quillora::host
