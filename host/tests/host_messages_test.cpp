// The host's codes and the Vietnamese sentence each stands for: the page has
// always read exactly these, and a page that reads only the sentence still does.
#include "app/host_messages.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/interface_language.hpp"
#include "bridge/command_table.hpp"
#include "bridge/protocol.hpp"

using namespace quillora::host;
using nlohmann::json;
using quillora::messages::Language;

namespace {

struct Sentence {
  std::string_view code;
  const char* vietnamese;
};

constexpr Sentence kSentences[] = {
    {codes::vault::kForbidden, "Không cho phép truy cập kho bảo mật từ trang này."},
    {codes::vault::kUnavailable,
     "Không thể mở hoặc lưu kho bảo mật. Hãy kiểm tra tài khoản và quyền truy cập dữ liệu ứng dụng."},
    {codes::vault::kKeychain,
     "Không thể mở hoặc lưu Keychain. Hãy mở khóa Keychain đăng nhập và cho phép Quillora truy cập."},
    {codes::vault::kConflict, "Cấu hình bảo mật đã thay đổi ở cửa sổ khác. Hãy mở lại ứng dụng."},
    {codes::vault::kTooLarge, "Cấu hình bảo mật quá lớn."},
    {codes::vault::kUnknownSection,
     "Tham số \"data\" của lệnh write_secret_vault chỉ được chứa các mục {sections} và {lastSection}."},
    {codes::relay::kRefused, "Yêu cầu này không được phép gửi tới AI Talvera."},
    {codes::relay::kInvalidRequest, "Yêu cầu gửi tới AI Talvera không hợp lệ hoặc quá lớn."},
    {codes::relay::kInvalidBody, "Yêu cầu AI Talvera không hợp lệ."},
    {codes::relay::kMissingSession, "Chưa có phiên AI Talvera. Hãy lấy phiên mới trước khi gửi yêu cầu."},
    {codes::relay::kInvalidSession, "Phiên Talvera không hợp lệ."},
    {codes::relay::kConnection, "Không thể kết nối tới máy chủ AI Talvera qua HTTPS."},
    {codes::relay::kReplyTooLarge, "Phản hồi của máy chủ AI Talvera vượt quá giới hạn cho phép."},
    {codes::relay::kTooManyInFlight,
     "Đang có quá nhiều yêu cầu AI Talvera cùng lúc. Hãy chờ các yêu cầu trước hoàn tất rồi thử lại."},
    {codes::bridge::kCancelled, "Yêu cầu đã bị huỷ."},
    {codes::bridge::kBadMessage, "Yêu cầu gửi tới ứng dụng không hợp lệ."},
    {codes::bridge::kBadKey, "Trang này không được phép gọi lệnh của ứng dụng."},
    {codes::bridge::kCloseListenerNotFunction, "Trình nghe đóng cửa sổ phải là một hàm."},
    {codes::bridge::kUnknownCommand, "Lệnh \"{command}\" không có trong bảng lệnh của ứng dụng."},
    {codes::bridge::kCommandNotAvailable, "Lệnh {command} chưa có trong phiên bản này."},
    {codes::bridge::kCommandFailed, "Lệnh {command} gặp lỗi không mong muốn."},
    {codes::bridge::kUnexpectedFailure, "Lệnh gặp lỗi không mong muốn."},
    {codes::bridge::kArgumentsNotObject, "Tham số của lệnh {command} phải là một đối tượng JSON."},
    {codes::bridge::kMissingArgument, "Lệnh {command} thiếu tham số \"{argument}\"."},
    {codes::bridge::kArgumentNotObject, "Tham số \"{argument}\" của lệnh {command} phải là một đối tượng JSON."},
    {codes::bridge::kArgumentNotUnsignedInteger,
     "Tham số \"{argument}\" của lệnh {command} phải là một số nguyên không âm 64 bit."},
    {codes::bridge::kArgumentNotString, "Tham số \"{argument}\" của lệnh {command} phải là một chuỗi."},
    {codes::bridge::kArgumentNotOptionalString,
     "Tham số \"{argument}\" của lệnh {command} phải là một chuỗi hoặc null."},
    {codes::bridge::kArgumentNotLanguage, "Tham số \"{argument}\" của lệnh {command} phải là \"vi\" hoặc \"en\"."},
    {codes::bridge::kArgumentNotBoolean, "Tham số \"{argument}\" của lệnh {command} phải là true hoặc false."},
    {codes::document::kNotFound, "Không tìm thấy tài liệu."},
    {codes::document::kDamaged, "Tài liệu nhúng bị hỏng."},
};

TEST(HostMessages, EachCodeKeepsItsVietnameseSentenceAndHasAnEnglishOne) {
  for (const auto& [code, vietnamese] : kSentences) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(quillora::messages::is_known(code));
    EXPECT_EQ(quillora::messages::render(message(code), Language::kVietnamese), vietnamese);
    const auto english = quillora::messages::render(message(code), Language::kEnglish);
    EXPECT_NE(english, vietnamese);
    EXPECT_EQ(quillora::messages::placeholders(english), quillora::messages::placeholders(vietnamese));
  }
}

class InterfaceLanguage : public testing::Test {
 protected:
  InterfaceLanguage() {
    register_interface_language_command(dispatcher, [this](Language language) { told.push_back(language); });
  }
  std::string call(const Caller& caller, const json& args) {
    std::string answer;
    dispatcher.dispatch(caller, "set_interface_language", args, [&](std::string text) { answer = std::move(text); });
    return answer;
  }

  CommandDispatcher dispatcher;
  std::vector<Language> told;
};

TEST_F(InterfaceLanguage, TellsTheHostEachLanguageOfItsOwnPage) {
  const Caller page{"main", "quillora://localhost/index.html"};
  EXPECT_EQ(call(page, {{"language", "en"}}), success_reply(nullptr));
  EXPECT_EQ(call(page, {{"language", "vi"}}), success_reply(nullptr));
  EXPECT_EQ(told, (std::vector{Language::kEnglish, Language::kVietnamese}));
}

TEST_F(InterfaceLanguage, IsRefusedToOtherPagesAndToOtherValues) {
  EXPECT_EQ(call({"main", "https://evil.example/"}, {{"language", "en"}}),
            failure_reply(message(codes::vault::kForbidden)));
  EXPECT_EQ(call({"second", "quillora://localhost/index.html"}, {{"language", "en"}}),
            failure_reply(message(codes::vault::kForbidden)));
  EXPECT_EQ(call({"main", "quillora://localhost/index.html"}, {{"language", "de"}}),
            failure_reply(message(codes::bridge::kArgumentNotLanguage,
                                  {{"command", "set_interface_language"}, {"argument", "language"}})));
  EXPECT_TRUE(told.empty());
}

}  // namespace
