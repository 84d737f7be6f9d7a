/*
 * Turns a name suggested by the page into a usable file name, then finds a path for it that is not
 * taken. The first function does the trimming; the second takes the name as given and only adds a
 * number.
 */
#include "app/download_name.hpp"

namespace quillora::host {

std::string safe_download_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  // Control characters go before the dots are trimmed, so one placed ahead of a leading dot cannot
  // shield it.
  for (unsigned char c : suggested) {
    if (c < 0x20 || c == 0x7f) continue;
    name += static_cast<char>(c);
  }
  const auto first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  // Keep within common file-name limits without cutting a UTF-8 sequence.
  constexpr std::size_t kLimit = 200;
  if (name.size() > kLimit) {
    // name[cut] is the first byte dropped. If a three-byte character fills bytes 199 to 201, byte
    // 200 is a continuation byte, so cut steps back to 199 and the whole character goes.
    std::size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name.empty() ? "download" : name;
}

std::filesystem::path unique_download_path(const std::filesystem::path& folder, std::string_view name,
                                           const std::function<bool(const std::filesystem::path&)>& exists) {
  std::filesystem::path candidate = folder / std::string(name);
  if (!exists(candidate)) return candidate;
  const std::filesystem::path plain(std::string{name});
  const std::string stem = plain.stem().string();
  const std::string extension = plain.extension().string();
  // Only the last extension is kept apart: "a.tar.gz" becomes "a.tar (1).gz". The loop ends only
  // when `exists` returns false.
  for (int number = 1;; ++number) {
    candidate = folder / (stem + " (" + std::to_string(number) + ")" + extension);
    if (!exists(candidate)) return candidate;
  }
}

}  // namespace quillora::host
