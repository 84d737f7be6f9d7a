/*
 * Translates between the bridge's JSON texts and typed calls. Incoming text is checked for size
 * and form before it is parsed, and the load key is compared before the other fields are read.
 * Outgoing replies share one shape, with `ok` telling the page whether to expect a value or an
 * error. make_load_key produces the key that parse_call later compares, and nothing is kept
 * between calls.
 */
#include "bridge/protocol.hpp"

#include <sys/random.h>

#include <array>
#include <optional>
#include <stdexcept>

#include "bridge/json_nesting.hpp"

namespace quillora::host {

namespace {

// Compares without an early exit, so the time taken says nothing about the key.
bool same_key(std::string_view given, std::string_view expected) {
  // An empty expected key matches nothing, not even an empty given one, so no message is accepted
  // before a key exists.
  if (given.size() != expected.size() || expected.empty()) return false;
  unsigned char difference = 0;
  for (std::size_t index = 0; index < expected.size(); ++index) {
    // XOR gives zero only for equal bytes, and OR keeps every difference found, so the total is
    // zero only if all bytes match.
    difference |= static_cast<unsigned char>(given[index] ^ expected[index]);
  }
  return difference == 0;
}

std::string dump(const nlohmann::json& value) {
  // -1 writes everything on one line, false leaves non-ASCII characters unescaped, and `replace`
  // stops invalid UTF-8 from throwing.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Every message a command needs fits: the relay's 128 KiB body, the vault's
// 512 KiB document, escaped. Anything larger is refused before it is parsed.
constexpr std::size_t kMaxMessageBytes = 1'048'576;

// The page's own number for a call, if it gave one.
std::optional<std::uint64_t> call_number(const nlohmann::json& message, const char* field) {
  const auto found = message.find(field);
  // 7 is accepted; -7, 7.0 and "7" count as no number given.
  if (found == message.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

}  // namespace

std::variant<BridgeCall, Message> parse_call(std::string_view text, std::string_view load_key) {
  // The size test comes first, so the scans that follow never read more than 1 MiB.
  if (text.size() > kMaxMessageBytes || !is_strict_json_text(text)) {
    return message(codes::bridge::kBadMessage);
  }
  // With exceptions turned off, a syntax error yields a discarded value, which the next line
  // tests.
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return message(codes::bridge::kBadMessage);

  const auto key = parsed.find("key");
  // The type test must precede get_ref, which throws if the value is not a string.
  if (key == parsed.end() || !key->is_string() || !same_key(key->get_ref<const std::string&>(), load_key)) {
    return message(codes::bridge::kBadKey);
  }

  const auto kind = parsed.find("kind");
  if (kind == parsed.end() || !kind->is_string()) return message(codes::bridge::kBadMessage);
  const auto& kind_name = kind->get_ref<const std::string&>();
  const auto call = call_number(parsed, "call");
  if (kind_name == "listen_close") return BridgeCall{CallKind::ListenClose, {}, {}, call};
  if (kind_name == "unlisten_close") return BridgeCall{CallKind::UnlistenClose, {}, {}, call};
  if (kind_name == "destroy_window") return BridgeCall{CallKind::DestroyWindow, {}, {}, call};
  if (kind_name == "sync") return BridgeCall{CallKind::Sync, {}, {}, call};
  if (kind_name == "cancel") {
    const auto target = call_number(parsed, "target");
    if (!target) return message(codes::bridge::kBadMessage);
    return BridgeCall{CallKind::Cancel, {}, {}, call, *target};
  }
  if (kind_name != "invoke") return message(codes::bridge::kBadMessage);

  const auto name = parsed.find("name");
  if (name == parsed.end() || !name->is_string()) return message(codes::bridge::kBadMessage);
  const auto args = parsed.find("args");
  // Absent or null args become {}, so a command without arguments can be called with none. Any
  // other value, such as an array, passes here and is refused by check_arguments.
  nlohmann::json arguments = nlohmann::json::object();
  if (args != parsed.end() && !args->is_null()) arguments = std::move(*args);
  return BridgeCall{CallKind::Invoke, name->get<std::string>(), std::move(arguments), call};
}

std::string success_reply(nlohmann::json value) {
  nlohmann::json reply = nlohmann::json::object();
  reply["ok"] = true;
  reply["value"] = std::move(value);
  return dump(reply);
}

// Plain nlohmann::json sorts its keys, so passing this value through dump() above would lose the
// order; ordered_json keeps the order of insertion.
std::string ordered_success_reply(nlohmann::ordered_json value) {
  nlohmann::ordered_json reply = nlohmann::ordered_json::object();
  reply["ok"] = true;
  reply["value"] = std::move(value);
  return reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string failure_reply(const Message& message) {
  nlohmann::json code = {{"code", message.code}};
  // `params` is left out when there are none, so the page must not count on finding it.
  if (!message.params.empty()) {
    auto& params = code["params"] = nlohmann::json::object();
    for (const auto& param : message.params) params[param.name] = param.value;
  }
  nlohmann::json reply = nlohmann::json::object();
  reply["ok"] = false;
  reply["error"] = messages::render(message, messages::Language::kVietnamese);
  reply["message"] = std::move(code);
  return dump(reply);
}

std::string make_load_key() {
  std::array<unsigned char, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may return fewer bytes than asked for, so the loop goes on from where the last
    // call stopped.
    const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) throw std::runtime_error("getrandom failed");
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // High half first: byte 0x2f becomes "2f", and 32 bytes make 64 digits.
    key += kHex[byte >> 4];
    key += kHex[byte & 0xf];
  }
  return key;
}

}  // namespace quillora::host
