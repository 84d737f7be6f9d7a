/*
 * Defines the commands the page can call and checks each call before its handler runs. dispatch
 * goes from name to arguments to handler, and a failure at any step sends its own error reply.
 * Handlers live in a map apart from the fixed table, and set_handler must have run for a command
 * before a call to it can succeed.
 */
#include "bridge/command_table.hpp"

#include <array>
#include <stdexcept>

#include "bridge/protocol.hpp"

namespace quillora::host {

namespace {

// The command table holds spans over these arrays, not copies, so they need static storage. Their
// order is the order of checking: if both arguments are missing here, the message names `data`.
constexpr std::array<ArgumentSpec, 2> kWriteVaultArguments{{
    {"data", ArgumentType::Object},
    {"expectedRevision", ArgumentType::UnsignedInteger},
}};
constexpr std::array<ArgumentSpec, 3> kRelayArguments{{
    {"action", ArgumentType::String},
    {"body", ArgumentType::AnyValue},
    {"sessionToken", ArgumentType::OptionalString},
}};
constexpr std::array<ArgumentSpec, 1> kLanguageArguments{{
    {"language", ArgumentType::Language},
}};
constexpr std::array<ArgumentSpec, 1> kConnectionTestArguments{{
    {"data", ArgumentType::Object},
}};
constexpr std::array<ArgumentSpec, 1> kImageArguments{{
    {"url", ArgumentType::String},
}};
constexpr std::array<ArgumentSpec, 1> kSwitchArguments{{
    {"enabled", ArgumentType::Boolean},
}};
constexpr std::array<CommandSpec, 7> kCommands{{
    {"read_secret_vault", {}},
    {"write_secret_vault", kWriteVaultArguments},
    {"request_talvera_relay", kRelayArguments},
    {"set_interface_language", kLanguageArguments},
    {"allow_connection_test", kConnectionTestArguments},
    {"fetch_image", kImageArguments},
    {"set_spell_checking", kSwitchArguments},
}};

// Names echoed back in messages are cut short; the page chose them.
std::string shown_name(std::string_view name) {
  // The limit counts bytes, so the cut can split a multi-byte character; the reply writer turns
  // the broken piece into U+FFFD. A 65-byte name shows its first 64 bytes and "…".
  constexpr std::size_t kLimit = 64;
  return name.size() <= kLimit ? std::string(name) : std::string(name.substr(0, kLimit)) + "…";
}

std::string_view mistyped(ArgumentType type) {
  switch (type) {
    case ArgumentType::Object: return codes::bridge::kArgumentNotObject;
    case ArgumentType::UnsignedInteger: return codes::bridge::kArgumentNotUnsignedInteger;
    case ArgumentType::String: return codes::bridge::kArgumentNotString;
    // Any value has the type; only its absence fails.
    case ArgumentType::AnyValue: return codes::bridge::kMissingArgument;
    case ArgumentType::OptionalString: return codes::bridge::kArgumentNotOptionalString;
    case ArgumentType::Language: return codes::bridge::kArgumentNotLanguage;
    case ArgumentType::Boolean: return codes::bridge::kArgumentNotBoolean;
  }
  return codes::bridge::kMissingArgument;
}

bool has_type(const nlohmann::json& value, ArgumentType type) {
  switch (type) {
    case ArgumentType::Object: return value.is_object();
    // JSON numbers written with a fraction or exponent are floats here, and refused.
    case ArgumentType::UnsignedInteger:
      // The parser stores 5 as unsigned, but a value built in C++ from an int is signed, hence the
      // second test. -1 fails both, and 5.0 is a float and fails too.
      return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    case ArgumentType::String: return value.is_string();
    case ArgumentType::AnyValue: return true;
    // Covers a string or null; the absent case never gets here, as check_arguments skips it.
    case ArgumentType::OptionalString: return value.is_string() || value.is_null();
    // Comparing JSON of another type with a string gives false rather than an exception, so no
    // is_string test is needed first. Case counts: "EN" is refused.
    case ArgumentType::Language: return value == "vi" || value == "en";
    case ArgumentType::Boolean: return value.is_boolean();
  }
  return false;
}

}  // namespace

std::span<const CommandSpec> command_table() { return kCommands; }

// The result points into the constant table, so it stays valid for the whole run; null means the
// name has no exact match.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::optional<Message> check_arguments(const CommandSpec& command, const nlohmann::json& args) {
  const Param name{"command", std::string(command.name)};
  if (!args.is_object()) return message(codes::bridge::kArgumentsNotObject, {name});
  // Only listed keys are looked at; extra ones pass without an error and reach the handler.
  for (const auto& argument : command.arguments) {
    const Param key{"argument", std::string(argument.key)};
    const auto found = args.find(argument.key);
    if (found == args.end()) {
      // The handler must therefore be ready for the key to be absent, not just null.
      if (argument.type == ArgumentType::OptionalString) continue;
      return message(codes::bridge::kMissingArgument, {name, key});
    }
    if (!has_type(*found, argument.type)) return message(mistyped(argument.type), {name, key});
  }
  return std::nullopt;
}

void CommandDispatcher::set_handler(std::string_view name, CommandHandler handler) {
  // A handler without a table entry would have no argument rules and could never be reached, so
  // registering one is treated as a programming error.
  if (!find_command(name)) throw std::logic_error("command not in the table: " + std::string(name));
  handlers_.insert_or_assign(std::string(name), std::move(handler));
}

void CommandDispatcher::dispatch(const Caller& caller, std::string_view name, const nlohmann::json& args,
                                 Reply reply) const {
  const CommandSpec* command = find_command(name);
  if (!command) {
    // Only an unknown name needs shortening; past this point the name equals a table entry.
    reply(failure_reply(message(codes::bridge::kUnknownCommand, {{"command", shown_name(name)}})));
    return;
  }
  if (auto problem = check_arguments(*command, args)) {
    reply(failure_reply(*problem));
    return;
  }
  const auto handler = handlers_.find(name);
  if (handler == handlers_.end()) {
    reply(failure_reply(message(codes::bridge::kCommandNotAvailable, {{"command", std::string(name)}})));
    return;
  }
  try {
    // The handler gets a copy of `reply`, so the catch below still has one to use. Only exceptions
    // thrown before the handler returns are caught; work it hands to another thread must report
    // its own failures.
    handler->second(caller, args, reply);
  } catch (const std::exception&) {
    // A command's failure never ends the process. The handler must not have replied yet.
    reply(failure_reply(message(codes::bridge::kCommandFailed, {{"command", std::string(name)}})));
  }
}

}  // namespace quillora::host
