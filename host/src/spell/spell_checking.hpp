#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "bridge/command_table.hpp"

namespace quillora::host::spell {

// Articles mix English terms into Vietnamese: both at once, a word being right
// when either dictionary knows it.
inline constexpr std::array<const char*, 2> kLanguages{"vi_VN", "en_US"};

// The spell checker (enchant's Hunspell provider) looks for dictionaries in
// <dir>/hunspell of every system data dir, the first found winning: the program's
// own dir goes first, so that its Vietnamese dictionary, which knows both accepted
// spellings, is read instead of the system's. The user's own enchant folder, and
// the words they added to it, still come before. `current` is $XDG_DATA_DIRS,
// empty when unset (the XDG default then follows).
std::string data_dirs_with(std::string_view own, std::string_view current);

// Puts the program's data dir (fixed at configure time) first in $XDG_DATA_DIRS.
// Before GTK or WebKit start: GLib reads the variable once.
void use_own_dictionaries();

using SpellCheckingChanged = std::function<void(bool enabled)>;

// set_spell_checking: the page says whether the editor marks misspelt words, at
// start and on every change of the setting. Only the program's own page may say
// so; `changed` runs on the main thread before the reply.
void register_spell_checking_command(CommandDispatcher& dispatcher, SpellCheckingChanged changed);

}  // namespace quillora::host::spell
