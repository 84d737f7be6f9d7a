#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillora::host {

enum class NavigationKind {
  InPlace,    // the view would show another document
  NewWindow,  // the page asked for a second view
};

enum class NavigationDecision {
  Show,         // the view loads its own page
  Download,     // a file the page made itself, saved instead of shown
  OpenOutside,  // the view stays put; the user's browser opens the address
  Ignore,       // the view stays put and nothing opens
};

// The view never leaves its own page and never opens a second one. Other sites
// open outside, and only when the user clicked: https: addresses, and mailto:
// as outside_address gives it.
NavigationDecision decide_navigation(NavigationKind kind, std::string_view address, bool user_gesture);

// What is handed to the desktop for an address opened outside: an https:
// address as it is, a mailto: address cut to its recipients, subject and body;
// nullopt for anything else (plain http:, file:, other schemes).
std::optional<std::string> outside_address(std::string_view address);

}  // namespace quillora::host
