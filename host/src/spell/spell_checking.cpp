#include "spell/spell_checking.hpp"

#include <cstdlib>

#include "app/origin_check.hpp"
#include "bridge/protocol.hpp"

namespace quillora::host::spell {

std::string data_dirs_with(std::string_view own, std::string_view current) {
  const std::string_view rest = current.empty() ? "/usr/local/share/:/usr/share/" : current;
  std::string dirs(own);
  // Started again from a process that already had it, the own dir is not listed twice.
  if (rest == own || rest.starts_with(dirs + ":")) return std::string(rest);
  return dirs.append(":").append(rest);
}

void use_own_dictionaries() {
  const char* current = std::getenv("XDG_DATA_DIRS");
  ::setenv("XDG_DATA_DIRS", data_dirs_with(QUILLORA_DATA_DIR, current ? current : "").c_str(), 1);
}

void register_spell_checking_command(CommandDispatcher& dispatcher, SpellCheckingChanged changed) {
  dispatcher.set_handler("set_spell_checking",
                         [changed = std::move(changed)](const Caller& caller, const nlohmann::json& args, Reply reply) {
                           if (auto refused = check_origin(caller)) return reply(failure_reply(*refused));
                           // The command table let only a boolean through.
                           changed(args.at("enabled").get<bool>());
                           reply(success_reply(nullptr));
                         });
}

}  // namespace quillora::host::spell
