/*
 * Connects the two vault commands to the service. Each handler does its cheap refusals first and
 * answers those directly; the rest goes to the background runner, where the service's outcome
 * becomes reply text. The service is captured by reference, so it must outlive the dispatcher's
 * handlers and the queued work.
 */
#include "vault/vault_commands.hpp"

#include "app/origin_check.hpp"
#include "bridge/protocol.hpp"

namespace quillora::host {

namespace {

std::string reply_text(const VaultOutcome& outcome, const StoredDocument& stored) {
  if (const auto* document = std::get_if<VaultDocument>(&outcome)) {
    // An empty callback is allowed and skipped; a refused command never reaches it.
    if (stored) stored(*document);
    return ordered_success_reply(document_value(*document));
  }
  return failure_reply(std::get<Message>(outcome));
}

}  // namespace

void register_vault_commands(CommandDispatcher& dispatcher, VaultService& service, Background background,
                             StoredDocument stored) {
  dispatcher.set_handler(
      "read_secret_vault", [&service, background, stored](const Caller& caller, const nlohmann::json&, Reply reply) {
        if (auto refused = check_origin(caller)) return reply(failure_reply(*refused));
        reply_from_background(
            background, [&service, stored](std::stop_token) { return reply_text(service.read(), stored); },
            std::move(reply));
      });

  dispatcher.set_handler("write_secret_vault",
                         [&service, background, stored](const Caller& caller, const nlohmann::json& args, Reply reply) {
                           const auto& data = args.at("data");
                           // The bridge's argument check: `data` names only the five sections.
                           if (!normalise_secrets(data)) return reply(failure_reply(unknown_section_message()));
                           // Checked after the sections, so bad `data` gets the section message
                           // whatever page sent it.
                           if (auto refused = check_origin(caller)) return reply(failure_reply(*refused));
                           const auto expected = args.at("expectedRevision").get<std::uint64_t>();
                           // `data` refers into the borrowed `args`; the lambda captures its own
                           // copy because it may run after this handler has returned.
                           reply_from_background(
                               background,
                               [&service, data, expected, stored](std::stop_token) {
                                 return reply_text(service.write(data, expected), stored);
                               },
                               std::move(reply));
                         });
}

}  // namespace quillora::host
