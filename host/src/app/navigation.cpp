#include "app/navigation.hpp"

#include <array>
#include <string>

#include "app/own_origin.hpp"

namespace quillora::host {

namespace {

bool opens_outside(std::string_view address) {
  const auto colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  static constexpr std::array<std::string_view, 3> kOutside{"https", "http", "mailto"};
  for (const auto outside : kOutside) {
    if (scheme == outside) return true;
  }
  return false;
}

}  // namespace

NavigationDecision decide_navigation(NavigationKind kind, std::string_view address, bool user_gesture) {
  if (kind == NavigationKind::InPlace && is_own_page(address)) return NavigationDecision::Show;
  if (kind == NavigationKind::InPlace && is_own_blob(address)) return NavigationDecision::Download;
  if (user_gesture && opens_outside(address)) return NavigationDecision::OpenOutside;
  return NavigationDecision::Ignore;
}

}  // namespace quillora::host
