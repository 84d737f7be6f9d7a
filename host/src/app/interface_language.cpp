/*
 * Connects the page's language command to a callback, after checking that the caller is the
 * program's own page.
 */
#include "app/interface_language.hpp"

#include "app/origin_check.hpp"
#include "bridge/protocol.hpp"

namespace quillora::host {

void register_interface_language_command(CommandDispatcher& dispatcher, LanguageChanged changed) {
  dispatcher.set_handler("set_interface_language",
                         [changed = std::move(changed)](const Caller& caller, const nlohmann::json& args, Reply reply) {
                           // A refusal is itself the reply, and returning here keeps `changed`
                           // from running for a foreign caller.
                           if (auto refused = check_origin(caller)) return reply(failure_reply(*refused));
                           // The command table let only "vi" and "en" through.
                           changed(*messages::language_from_tag(args.at("language").get<std::string>()));
                           reply(success_reply(nullptr));
                         });
}

}  // namespace quillora::host
