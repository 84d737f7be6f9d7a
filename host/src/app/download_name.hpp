#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quillora::host {

// A file name that stays inside the downloads folder: the last path component
// of what the page suggested, without control characters or leading dots;
// "download" when nothing usable is left.
std::string safe_download_name(std::string_view suggested);

// `folder/name`, or "name (1).ext", "name (2).ext"… when taken: an existing file
// is never overwritten.
std::filesystem::path unique_download_path(
    const std::filesystem::path& folder, std::string_view name,
    const std::function<bool(const std::filesystem::path&)>& exists = [](const std::filesystem::path& path) {
      return std::filesystem::exists(path);
    });

}  // namespace quillora::host
