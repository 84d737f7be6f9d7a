/*
 * Holds the Vietnamese sentences a relay call can fail with, shared by the argument checks, the
 * transfer and the command handler.
 */
#pragma once

#include <string_view>

namespace quillora::host::relay_messages {

inline constexpr std::string_view kRefused = "Yêu cầu này không được phép gửi tới AI Talvera.";
// For a body that is not an object or exceeds the byte limit; a bad field inside it gives
// kInvalidBody.
inline constexpr std::string_view kInvalidRequest = "Yêu cầu gửi tới AI Talvera không hợp lệ hoặc quá lớn.";
inline constexpr std::string_view kInvalidBody = "Yêu cầu AI Talvera không hợp lệ.";
inline constexpr std::string_view kMissingSession =
    "Chưa có phiên AI Talvera. Hãy lấy phiên mới trước khi gửi yêu cầu.";
inline constexpr std::string_view kInvalidSession = "Phiên Talvera không hợp lệ.";
// Also covers timeouts, setup failures and a transfer stopped at application exit.
inline constexpr std::string_view kConnection = "Không thể kết nối tới máy chủ AI Talvera qua HTTPS.";
inline constexpr std::string_view kTooManyInFlight =
    "Đang có quá nhiều yêu cầu AI Talvera cùng lúc. Hãy chờ các yêu cầu trước hoàn tất rồi thử lại.";
inline constexpr std::string_view kCancelled = "Yêu cầu đã bị huỷ.";
inline constexpr std::string_view kReplyTooLarge = "Phản hồi của máy chủ AI Talvera vượt quá giới hạn cho phép.";

}  // namespace quillora::host::relay_messages
