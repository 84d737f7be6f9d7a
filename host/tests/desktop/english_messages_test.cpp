// What the program's logic tells the user reads in the interface language: in
// English a WordPress sign-in refused by the private WordPress of the run (started by
// the ctest fixture "wordpress") and a failed Word export read English, in
// Vietnamese the same sentences as ever. A server's own words stay as it wrote them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"
#include "private_wordpress.hpp"

namespace quillora::desktop {
namespace {

using namespace std::chrono_literals;

// Everything alerted so far, whether by the browser's box or the program's own.
constexpr const char* kNotices = R"(
  const box = document.querySelector('[data-testid="message-dialog"]');
  return [...window.__alerts, box ? box.textContent : ''].join('\n');)";

// Any of Vietnamese's own letters (lower case is enough for a sentence of the program).
bool reads_vietnamese(const std::string& text) {
  static const std::string letters = "àáảãạăằắẳẵặâầấẩẫậèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵđ";
  for (size_t at = 0; at < letters.size();) {
    const size_t length = (static_cast<unsigned char>(letters[at]) >= 0xE0) ? 3 : 2;
    if (text.find(letters.substr(at, length)) != std::string::npos) return true;
    at += length;
  }
  return false;
}

class EnglishMessages : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    program = std::make_unique<DesktopProgram>(profile);
    ASSERT_TRUE(program->wait_for_page());
    ASSERT_TRUE(program->wait_until(selector("btn-settings") + " !== null"));
    program->run(kRecordDialogs);
    program->click("btn-settings");
    program->click("tab-language-config");
    program->click(std::string("lang-option-") + language());
    ASSERT_TRUE(program->wait_until("document.documentElement.lang === '" + std::string(language()) + "'"));
  }
  void TearDown() override {
    if (program) {
      EXPECT_EQ(program->close(), "exit 0");
    }
  }

  std::string language() const { return GetParam(); }
  bool english() const { return language() == "en"; }

  std::string text_of(const std::string& test_id) {
    return program->run("return " + selector(test_id) + "?.textContent ?? '';");
  }

  KeyringDaemon keyring;
  Profile profile;
  std::unique_ptr<DesktopProgram> program;
};

// The password "b" is wrong, and its letter must not be redacted out of the program's own sentence.
TEST_P(EnglishMessages, AWordPressSignInRefused) {
  const auto site = started_wordpress();
  if (!site) {
    GTEST_SKIP() << "no private WordPress: scripts/wordpress/start.sh could not run here (wordpress_start)";
  }
  program->click("btn-settings");
  program->click("tab-wordpress-config");
  program->type("input-wp-url", site->url + "/");
  program->type("input-wp-user", site->user);
  program->type("input-wp-app-pass", "b");
  program->click("btn-test-wordpress");
  const std::string sentence = english() ? "WordPress sign-in failed (401): " : "Lỗi xác thực WordPress (401): ";
  ASSERT_TRUE(
      program->wait_until(selector("wordpress-result") + "?.textContent.includes(" + json(sentence).dump() + ")", 30s))
      << text_of("wordpress-result");
  const std::string shown = text_of("wordpress-result");
  EXPECT_EQ(shown.find("[ẩn]"), std::string::npos) << shown;
  // The rest is WordPress's own answer, which speaks English.
  if (english()) {
    EXPECT_FALSE(reads_vietnamese(shown)) << shown;
  }
}

TEST_P(EnglishMessages, AFailedWordExport) {
  const json article = {{"id", "art-word"},
                        {"title", "Sen đá"},
                        {"metaDescription", ""},
                        {"focusKeyword", ""},
                        {"lsiKeywords", json::array()},
                        {"contentType", "blog"},
                        {"tone", ""},
                        {"targetAudience", ""},
                        {"searchIntent", ""},
                        {"content", "Một đoạn."},
                        {"createdAt", 1},
                        {"updatedAt", 2}};
  const json backup = {
      {"app", "quillora"}, {"version", "0.1.7"}, {"exportedAt", 1}, {"articleCount", 1}, {"articles", {article}}};
  program->click("btn-my-articles");
  ASSERT_TRUE(program->wait_until(selector("input-articles-import-file") + " !== null"));
  program->run(kRestore, {backup.dump()});
  ASSERT_TRUE(program->wait_until(selector("article-row-art-word") + " !== null"));
  const std::string restored = english() ? "Restored 1 articles" : "Đã khôi phục thành công 1 bài viết!";
  ASSERT_TRUE(program->wait_until("(() => {" + std::string(kNotices) + "})().includes(" + json(restored).dump() + ")"))
      << program->run(kNotices).dump();
  program->run("window.__alerts.length = 0; return true;");

  // The web view refuses to hand out the file: the export fails with its reason.
  program->run("URL.createObjectURL = () => { throw new Error('no space left'); }; return true;");
  program->click("btn-export-word-art-word");
  const std::string failed = english() ? "Word export failed: no space left" : "Lỗi xuất file Word: no space left";
  EXPECT_TRUE(program->wait_until("(() => {" + std::string(kNotices) + "})().includes(" + json(failed).dump() + ")"))
      << program->run(kNotices).dump();
}

INSTANTIATE_TEST_SUITE_P(InterfaceLanguage, EnglishMessages, ::testing::Values("en", "vi"), [](const auto& tested) {
  return std::string(tested.param) == "en" ? "English" : "Vietnamese";
});

}  // namespace
}  // namespace quillora::desktop
