#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "app/host_messages.hpp"

namespace quillora::host {

enum class ArgumentType {
  Object,           // a JSON object
  UnsignedInteger,  // a JSON integer in 0 ..= 2^64 - 1
  String,           // a JSON string
  AnyValue,         // any JSON value, null included, but the key must be present
  OptionalString,   // a string, null, or absent
  Language,         // "vi" or "en": an interface language
  Boolean,          // true or false
};

struct ArgumentSpec {
  std::string_view key;  // camelCase, as the page sends it
  ArgumentType type;
};

struct CommandSpec {
  std::string_view name;
  std::span<const ArgumentSpec> arguments;
};

// The native commands the page may call. Nothing outside this table runs.
std::span<const CommandSpec> command_table();
const CommandSpec* find_command(std::string_view name);

// The bridge's own check of a call's arguments, before the command runs.
// Returns the message for the first missing or mistyped argument.
std::optional<Message> check_arguments(const CommandSpec& command, const nlohmann::json& args);

// Who is calling: the window's label and the address of the page it shows.
struct Caller {
  std::string window_label;
  std::string page_url;
  // Stops once the page gives up on the call, reloads or its window closes.
  std::stop_token cancelled = {};
};

// Receives the reply text (protocol.hpp) exactly once, on the main thread.
using Reply = std::function<void(std::string)>;
using CommandHandler = std::function<void(const Caller&, const nlohmann::json& args, Reply)>;

class CommandDispatcher {
 public:
  // `name` must be in the command table.
  void set_handler(std::string_view name, CommandHandler handler);

  // Looks the command up by its exact name, checks the arguments and runs the
  // handler; every failure becomes an error reply, never silence.
  void dispatch(const Caller& caller, std::string_view name, const nlohmann::json& args, Reply reply) const;

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace quillora::host
