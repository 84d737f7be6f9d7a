#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/host_messages.hpp"

namespace quillora::host {

// Page -> host: one JSON text {key, kind, call, name, args}, at most 1 MiB.
// Host -> page: one JSON text {ok, value} or {ok, error}, given as the reply to
// that very message. Sync is answered at once: its reply tells the page that
// everything it sent before has reached the host. Cancel {target} tells the
// host that the page gave up on the call it numbered `target`.
enum class CallKind { Invoke, ListenClose, UnlistenClose, DestroyWindow, Sync, Cancel };

struct BridgeCall {
  CallKind kind;
  std::string name;                   // Invoke only
  nlohmann::json args;                // Invoke only; an object
  std::optional<std::uint64_t> call;  // the page's number for this message, if any
  std::uint64_t target = 0;           // Cancel only
};

// Reads a message from the page. `load_key` is the secret handed to the current
// page load; a message without it is refused.
std::variant<BridgeCall, Message> parse_call(std::string_view text, std::string_view load_key);

// JSON texts for the reply; invalid UTF-8 in strings becomes U+FFFD, never an exception.
std::string success_reply(nlohmann::json value);
// For results whose key order is part of the contract.
std::string ordered_success_reply(nlohmann::ordered_json value);
// {ok: false, error, message}: `error` is the Vietnamese sentence, what the page
// has always read; `message` is its code and parameters ({code, params}), for the
// page to show it in the interface language.
std::string failure_reply(const Message& message);

// A fresh 256-bit key as 64 hex digits, from the system's random source.
std::string make_load_key();

}  // namespace quillora::host
