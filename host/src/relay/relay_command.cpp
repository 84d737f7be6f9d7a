#include "relay/relay_command.hpp"

#include "app/shared_constants.hpp"
#include "bridge/protocol.hpp"
#include "relay/relay_messages.hpp"
#include "relay/validate_ai_body.hpp"
#include "vault/origin.hpp"

namespace quillora::host {

namespace {

constexpr std::size_t kMaxBodyBytes = shared::kMaxRelayBodyBytes;
constexpr std::size_t kMaxSessionTokenBytes = shared::kMaxSessionTokenBytes;

std::string compact(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::optional<std::string> check_relay_request(const nlohmann::json& args) {
  if (args.at("action") != "ai-chat") return std::string(relay_messages::kRefused);
  const auto& body = args.at("body");
  if (!body.is_object() || compact(body).size() > kMaxBodyBytes) return std::string(relay_messages::kInvalidRequest);
  if (!validate_ai_body(body)) return std::string(relay_messages::kInvalidBody);

  const auto token = args.find("sessionToken");
  if (token == args.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) {
    return std::string(relay_messages::kMissingSession);
  }
  const auto& text = token->get_ref<const std::string&>();
  // CR and LF would end the header early; NUL would cut the token short.
  if (text.size() > kMaxSessionTokenBytes || text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return std::string(relay_messages::kInvalidSession);
  }
  return std::nullopt;
}

void register_relay_command(CommandDispatcher& dispatcher, RelayEndpoint endpoint, Background background) {
  initialise_relay_transport();
  dispatcher.set_handler("request_talvera_relay", [endpoint = std::move(endpoint), background](
                                                      const Caller& caller, const nlohmann::json& args, Reply reply) {
    if (auto refused = check_origin(caller)) return reply(failure_reply(*refused));
    if (auto invalid = check_relay_request(args)) return reply(failure_reply(*invalid));
    reply_from_background(
        background,
        [endpoint, body = compact(args.at("body")),
         token = args.at("sessionToken").get<std::string>()](std::stop_token stop) {
          auto outcome = send_relay_request(endpoint, body, token, stop);
          if (auto* failed = std::get_if<std::string>(&outcome)) return failure_reply(*failed);
          auto& response = std::get<RelayHttpResponse>(outcome);
          nlohmann::ordered_json value = nlohmann::ordered_json::object();
          value["status"] = response.status;
          value["body"] = std::move(response.body);
          return ordered_success_reply(value);
        },
        std::move(reply));
  });
}

}  // namespace quillora::host
