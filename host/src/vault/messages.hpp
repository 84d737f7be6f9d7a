#pragma once

#include <string_view>

namespace quillora::host::vault_messages {

// Shown to the user as they are; the page passes them on unchanged.
inline constexpr std::string_view kForbidden = "Không cho phép truy cập kho bảo mật từ trang này.";
inline constexpr std::string_view kVault =
    "Không thể mở hoặc lưu kho bảo mật. Hãy kiểm tra tài khoản và quyền truy cập dữ liệu ứng dụng.";
inline constexpr std::string_view kKeychain =
    "Không thể mở hoặc lưu Keychain. Hãy mở khóa Keychain đăng nhập và cho phép Quillora truy cập.";
inline constexpr std::string_view kConflict = "Cấu hình bảo mật đã thay đổi ở cửa sổ khác. Hãy mở lại ứng dụng.";
inline constexpr std::string_view kTooLarge = "Cấu hình bảo mật quá lớn.";
// The bridge's own refusal of a `data` argument that names an unknown section.
inline constexpr std::string_view kUnknownSection =
    "Tham số \"data\" của lệnh write_secret_vault chỉ được chứa các mục gemini, wordpress, haravan, webhook và relay.";

}  // namespace quillora::host::vault_messages
