#include "app/navigation.hpp"

#include <algorithm>
#include <string>

#include "app/own_origin.hpp"

namespace quillora::host {

namespace {

std::string lower_case(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lowered;
}

// The recipients of a mailto: address, without escapes: an escaped '?' or '&'
// could bring back the fields left out.
bool plain_recipients(std::string_view to) {
  constexpr std::string_view kAllowed = "@.-_+,!#$'*/=^`{|}~";
  return std::all_of(to.begin(), to.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kAllowed.find(c) != std::string_view::npos;
  });
}

// mailto: with its recipients, subject and body, the first of each; any other
// field (attach, cc, bcc, ...) could make the mail program send more than the
// user sees.
std::optional<std::string> mail_address(std::string_view rest) {
  rest = rest.substr(0, rest.find('#'));
  const auto question = rest.find('?');
  const auto to = rest.substr(0, question);
  if (!plain_recipients(to)) return std::nullopt;
  std::string kept = "mailto:" + std::string(to);
  if (question == std::string_view::npos) return kept;
  bool subject = false;
  bool body = false;
  char separator = '?';
  auto fields = rest.substr(question + 1);
  while (!fields.empty()) {
    const auto field = fields.substr(0, fields.find('&'));
    fields.remove_prefix(std::min(field.size() + 1, fields.size()));
    const auto name = lower_case(field.substr(0, field.find('=')));
    bool& seen = name == "subject" ? subject : body;
    if ((name != "subject" && name != "body") || seen) continue;
    seen = true;
    kept += separator;
    kept += field;
    separator = '&';
  }
  return kept;
}

}  // namespace

std::optional<std::string> outside_address(std::string_view address) {
  const auto colon = address.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto scheme = lower_case(address.substr(0, colon));
  if (scheme == "https") return std::string(address);
  if (scheme == "mailto") return mail_address(address.substr(colon + 1));
  return std::nullopt;
}

NavigationDecision decide_navigation(NavigationKind kind, std::string_view address, bool user_gesture) {
  if (kind == NavigationKind::InPlace && is_own_page(address)) return NavigationDecision::Show;
  if (kind == NavigationKind::InPlace && is_own_blob(address)) return NavigationDecision::Download;
  if (user_gesture && outside_address(address)) return NavigationDecision::OpenOutside;
  return NavigationDecision::Ignore;
}

}  // namespace quillora::host
