#pragma once

#include <string_view>

#include "app/shared_constants.hpp"

namespace quillora::host {

// Fixed at build time; the identifier also names the per-user data directory
// and the keychain service.
inline constexpr std::string_view kProductName = "quillora";
inline constexpr std::string_view kVersion = shared::kVersion;
inline constexpr std::string_view kIdentifier = "com.quillora.desktop";

// The one window.
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowTitle = "Quillora - AI SEO & Multi-Channel Script Writer";
inline constexpr int kInnerWidth = 1280;
inline constexpr int kInnerHeight = 800;
inline constexpr int kMinInnerWidth = 960;
inline constexpr int kMinInnerHeight = 640;

// The page is served under this scheme with host "localhost"; its HTTP form is
// the "quillora.localhost" subdomain.
inline constexpr std::string_view kDocumentScheme = "quillora";
inline constexpr std::string_view kDocumentHost = "localhost";
inline constexpr std::string_view kEntryUrl = "quillora://localhost/index.html";

}  // namespace quillora::host
