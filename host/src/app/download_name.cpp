#include "app/download_name.hpp"

#include <algorithm>
#include <array>

namespace quillora::host {

namespace {

// A dot-suffix this long or longer is no extension but part of the name.
constexpr std::size_t kMaxExtensionBytes = 32;

std::size_t extension_start(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot >= kMaxExtensionBytes) return name.size();
  return dot;
}

// Cuts `stem` to at most `bytes`, never inside a UTF-8 sequence.
std::string_view cut(std::string_view stem, std::size_t bytes) {
  if (stem.size() <= bytes) return stem;
  while (bytes > 0 && (static_cast<unsigned char>(stem[bytes]) & 0xC0) == 0x80) --bytes;
  return stem.substr(0, bytes);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Windows opens a device for these names whatever follows their first dot.
bool is_reserved_device_name(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  std::transform(base.begin(), base.end(), base.begin(), lower);
  static constexpr std::array<std::string_view, 4> kDevices{"con", "prn", "aux", "nul"};
  if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end()) return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' && base[3] <= '9';
}

// `stem` + `tail` + the extension of `name`, the stem cut to fit the limit.
std::string fitted(std::string_view name, std::string_view tail) {
  const auto dot = extension_start(name);
  const std::string_view extension = name.substr(dot);
  const std::size_t room = kMaxFileNameBytes - tail.size() - extension.size();
  std::string out(cut(name.substr(0, dot), room));
  out += tail;
  out += extension;
  return out;
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (unsigned char c : suggested) {
    if (c < 0x20 || c == 0x7f) continue;
    name += static_cast<char>(c);
  }
  const auto first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  if (name.empty()) return "download";
  if (is_reserved_device_name(name)) name.insert(0, "_");
  return fitted(name, "");
}

std::string numbered_download_name(std::string_view name, unsigned number) {
  if (number == 0) return std::string(name);
  return fitted(name, " (" + std::to_string(number) + ")");
}

}  // namespace quillora::host
