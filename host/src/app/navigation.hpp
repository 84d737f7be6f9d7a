#pragma once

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
// (http, https, mailto) open outside, and only when the user clicked.
NavigationDecision decide_navigation(NavigationKind kind, std::string_view address, bool user_gesture);

}  // namespace quillora::host
