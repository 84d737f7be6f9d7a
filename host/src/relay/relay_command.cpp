/*
 * Answers the page's relay calls: the handler checks the caller and the arguments, takes a place
 * in flight, and hands a job to the background that sends the request and builds the reply. Each
 * check that fails replies at once, so refused calls never reach the worker. The job owns copies
 * of all it needs, and its place is held from queueing until the transfer ends.
 */
#include "relay/relay_command.hpp"

#include <algorithm>

#include "app/origin_check.hpp"
#include "app/shared_constants.hpp"
#include "bridge/protocol.hpp"
#include "relay/https_transfer.hpp"
#include "relay/validate_ai_body.hpp"

namespace quillora::host {

namespace {

constexpr std::size_t kMaxBodyBytes = shared::kMaxRelayBodyBytes;
constexpr std::size_t kMaxSessionTokenBytes = shared::kMaxSessionTokenBytes;

std::string compact(const nlohmann::json& value) {
  // Invalid UTF-8 becomes U+FFFD here, where the default handler would throw. The size check and
  // the sending both use this text, so the bytes measured are the bytes sent.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::optional<Message> check_relay_request(const nlohmann::json& args) {
  if (args.at("action") != "ai-chat") return message(codes::relay::kRefused);
  const auto& body = args.at("body");
  if (!body.is_object() || compact(body).size() > kMaxBodyBytes) return message(codes::relay::kInvalidRequest);
  if (!validate_ai_body(body)) return message(codes::relay::kInvalidBody);

  const auto token = args.find("sessionToken");
  // The type test must precede get_ref, which throws on a value that is not a string.
  if (token == args.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) {
    return message(codes::relay::kMissingSession);
  }
  const auto& text = token->get_ref<const std::string&>();
  // A bearer token is visible ASCII: CR and LF would end the header early, NUL
  // would cut it short, and no other byte belongs in it.
  const auto visible = [](char c) { return c >= '!' && c <= '~'; };
  if (text.size() > kMaxSessionTokenBytes || !std::all_of(text.begin(), text.end(), visible)) {
    return message(codes::relay::kInvalidSession);
  }
  return std::nullopt;
}

void register_relay_command(CommandDispatcher& dispatcher, RelayEndpoint endpoint, Background background) {
  initialise_relay_transport();
  // The handler captures a copy, which shares its count with this one, so the limit spans all
  // calls.
  const InFlightLimit in_flight(kMaxRelayCallsInFlight);
  dispatcher.set_handler("request_talvera_relay", [endpoint = std::move(endpoint), background, in_flight](
                                                      const Caller& caller, const nlohmann::json& args, Reply reply) {
    if (auto refused = check_origin(caller)) return reply(failure_reply(*refused));
    if (auto invalid = check_relay_request(args)) return reply(failure_reply(*invalid));
    // Taken last, so that a call refused by the checks above never uses up a place.
    auto slot = in_flight.take();
    if (!slot) return reply(failure_reply(message(codes::relay::kTooManyInFlight)));
    reply_from_background(
        background,
        [endpoint, body = compact(args.at("body")), token = args.at("sessionToken").get<std::string>(),
         cancelled = caller.cancelled, slot = std::move(slot)](std::stop_token stop) mutable {
          const EitherStop either(stop, cancelled);
          auto outcome = send_relay_request(endpoint, body, token, either.token());
          slot.reset();  // the place is free before the page hears the answer and may ask again
          // A cancelled transfer comes back as a connection failure, so this test goes first to
          // report the cancellation instead; it also overrides an answer that arrived just before.
          if (cancelled.stop_requested()) return failure_reply(message(codes::bridge::kCancelled));
          if (auto* failed = std::get_if<Message>(&outcome)) return failure_reply(*failed);
          auto& response = std::get<RelayHttpResponse>(outcome);
          nlohmann::ordered_json value = nlohmann::ordered_json::object();
          // Any HTTP status counts as success here: a 429 reaches the page as status 429 with its
          // body, not as a failure.
          value["status"] = response.status;
          value["body"] = std::move(response.body);
          return ordered_success_reply(std::move(value));
        },
        std::move(reply));
  });
}

}  // namespace quillora::host
