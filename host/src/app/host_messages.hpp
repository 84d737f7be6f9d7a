/*
 * Names the host's failures by stable codes and turns a code into a Message or a Vietnamese
 * sentence. Code that reports a failure passes on the code with its parameters, and the wording is
 * chosen only when the message is rendered in a language. The string values are therefore keys
 * shared with the message catalogue: changing one here means changing it there too.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillora/messages/catalogue.hpp"

namespace quillora::host {

using messages::Message;
using messages::Param;

// The code is copied into the Message, so the view need not outlive the call. Parameters are taken
// by value and moved; leave them out for a code whose sentence has no placeholders.
inline Message message(std::string_view code, std::vector<Param> params = {}) {
  return Message{std::string(code), std::move(params)};
}

// Passes no parameters, so it suits only codes without placeholders such as {command}.
inline std::string vietnamese(std::string_view code) {
  return messages::render(message(code), messages::Language::kVietnamese);
}

// The host's codes; their sentences are in assets/messages/host.json.
namespace codes::vault {
// check_origin gives this for a caller in another window or on a foreign page, and kUnavailable
// when the caller's page address is empty.
inline constexpr std::string_view kForbidden = "vault.forbidden";
inline constexpr std::string_view kUnavailable = "vault.unavailable";
inline constexpr std::string_view kKeychain = "vault.keychain";
inline constexpr std::string_view kConflict = "vault.conflict";
inline constexpr std::string_view kTooLarge = "vault.tooLarge";
// The bridge's own refusal of a `data` argument that names an unknown section.
inline constexpr std::string_view kUnknownSection = "vault.unknownSection";
}  // namespace codes::vault

namespace codes::relay {
inline constexpr std::string_view kRefused = "relay.refused";
inline constexpr std::string_view kInvalidRequest = "relay.invalidRequest";
inline constexpr std::string_view kInvalidBody = "relay.invalidBody";
inline constexpr std::string_view kMissingSession = "relay.missingSession";
inline constexpr std::string_view kInvalidSession = "relay.invalidSession";
inline constexpr std::string_view kConnection = "relay.connection";
inline constexpr std::string_view kReplyTooLarge = "relay.replyTooLarge";
inline constexpr std::string_view kTooManyInFlight = "relay.tooManyInFlight";
}  // namespace codes::relay

namespace codes::bridge {
inline constexpr std::string_view kCancelled = "bridge.cancelled";
inline constexpr std::string_view kBadMessage = "bridge.badMessage";
inline constexpr std::string_view kBadKey = "bridge.badKey";
inline constexpr std::string_view kCloseListenerNotFunction = "bridge.closeListenerNotFunction";
inline constexpr std::string_view kUnknownCommand = "bridge.unknownCommand";            // {command}
inline constexpr std::string_view kCommandNotAvailable = "bridge.commandNotAvailable";  // {command}
inline constexpr std::string_view kCommandFailed = "bridge.commandFailed";              // {command}
// reply_from_background sends this when a command's work throws. It has no {command} parameter, as
// that function is not told which command it runs.
inline constexpr std::string_view kUnexpectedFailure = "bridge.unexpectedFailure";
inline constexpr std::string_view kArgumentsNotObject = "bridge.argumentsNotObject";  // {command}
// {command} and {argument}:
inline constexpr std::string_view kMissingArgument = "bridge.missingArgument";
// Each kind of expected value has its own code, so a new argument type needs a new code and a
// catalogue sentence as well.
inline constexpr std::string_view kArgumentNotObject = "bridge.argumentNotObject";
inline constexpr std::string_view kArgumentNotUnsignedInteger = "bridge.argumentNotUnsignedInteger";
inline constexpr std::string_view kArgumentNotString = "bridge.argumentNotString";
inline constexpr std::string_view kArgumentNotOptionalString = "bridge.argumentNotOptionalString";
inline constexpr std::string_view kArgumentNotLanguage = "bridge.argumentNotLanguage";
inline constexpr std::string_view kArgumentNotBoolean = "bridge.argumentNotBoolean";
}  // namespace codes::bridge

namespace codes::document {
inline constexpr std::string_view kNotFound = "document.notFound";
inline constexpr std::string_view kDamaged = "document.damaged";
}  // namespace codes::document

}  // namespace quillora::host
