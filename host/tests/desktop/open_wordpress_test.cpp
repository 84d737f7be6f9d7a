// A WordPress site's posts opened in the real program and updated in place, against the
// run's private WordPress (the ctest fixture "wordpress"): the table, embed, group and
// HTML blocks go back byte for byte, an edited paragraph and title arrive, and a post
// changed on the site after it was opened gives the question and is not written.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"
#include "private_wordpress.hpp"

using namespace std::chrono_literals;

namespace quillora::desktop {
namespace {

size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A REST call as the run's user, outside the program; a body makes it a POST.
json rest(const PrivateWordPress& site, const std::string& path, const std::optional<json>& body = std::nullopt) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all);
  std::string answer;
  const std::string address = site.url + "/wp-json/wp/v2" + path;
  const std::string sent = body ? body->dump() : "";
  curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERNAME, site.user.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, site.application_password.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  if (body) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, sent.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
  if (curl_easy_perform(curl.get()) != CURLE_OK) throw std::runtime_error("WordPress did not answer " + address);
  return json::parse(answer);
}

std::string paragraph(const std::string& words) {
  return "<!-- wp:paragraph -->\n<p>" + words + "</p>\n<!-- /wp:paragraph -->";
}

// The blocks the article keeps whole, as the block editor stores them.
const std::string kTable =
    "<!-- wp:table -->\n<figure class=\"wp-block-table\"><table><tbody><tr><td>Giá \"Arabica\"</td>"
    "<td>120.000 ₫ &amp; hơn</td></tr></tbody></table></figure>\n<!-- /wp:table -->";
const std::string kEmbed =
    "<!-- wp:embed {\"url\":\"https://video.example/watch?v=1\",\"type\":\"video\"} -->\n<figure "
    "class=\"wp-block-embed is-type-video\"><div class=\"wp-block-embed__wrapper\">\nhttps://video.example/watch?v=1\n"
    "</div></figure>\n<!-- /wp:embed -->";
const std::string kGroup =
    "<!-- wp:group {\"layout\":{\"type\":\"flex\"}} -->\n<div class=\"wp-block-group\"><!-- wp:image -->\n<figure "
    "class=\"wp-block-image\"><img src=\"http://127.0.0.1/a.png\" alt=\"Ảnh một\"/></figure>\n<!-- /wp:image "
    "--></div>\n"
    "<!-- /wp:group -->";
const std::string kHtml =
    "<!-- wp:html -->\n<div class=\"cta\" data-x=\"1\">Đặt <b>ngay</b> &rarr;</div>\n<!-- /wp:html -->";

// Appends words to the end of the editor's paragraph that holds `words`, as typing there does.
constexpr const char* kAppendToParagraph = R"(
  const [words, added] = arguments;
  const editor = document.querySelector('[data-testid="editor-content"]').editor;
  let end = -1;
  editor.state.doc.descendants((node, position) => {
    if (node.type.name === 'paragraph' && node.textContent.includes(words)) end = position + node.nodeSize - 1;
  });
  if (end < 0) return false;
  editor.chain().focus().insertContentAt(end, added).run();
  return true;)";

class OpenFromWordPress : public ::testing::Test {
 protected:
  void SetUp() override {
    site = started_wordpress();
    if (!site) {
      GTEST_SKIP() << "no private WordPress: scripts/wordpress/start.sh could not run here (wordpress_start)";
    }
    const json made =
        rest(*site, "/posts",
             json{{"title", "Cà phê rang xay tại nhà"},
                  {"status", "publish"},
                  {"content", paragraph("Cà phê rang xay mỗi sáng.") + "\n\n" + kTable + "\n\n" + kEmbed + "\n\n" +
                                  kGroup + "\n\n" + kHtml + "\n\n" + paragraph("Lời kết cho bài.")}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    id = std::to_string(made["id"].get<long long>());
    keyring = std::make_unique<KeyringDaemon>();
    program = std::make_unique<DesktopProgram>(profile);
    ASSERT_TRUE(program->wait_for_page());
    ASSERT_TRUE(program->wait_until(selector("btn-my-articles") + " !== null"));
  }
  void TearDown() override {
    if (program) {
      EXPECT_EQ(program->close(), "exit 0");
    }
  }

  std::string text_of(const std::string& test_id) {
    return program->run("return " + selector(test_id) + "?.textContent ?? '';");
  }
  json post() { return rest(*site, "/posts/" + id + "?context=edit"); }

  std::optional<PrivateWordPress> site;
  std::string id;
  std::unique_ptr<KeyringDaemon> keyring;
  Profile profile;
  std::unique_ptr<DesktopProgram> program;
};

TEST_F(OpenFromWordPress, OpensAPostAndUpdatesItInPlaceKeepingItsBlocksByteForByte) {
  program->click("btn-settings");
  program->click("tab-wordpress-config");
  program->type("input-wp-url", site->url);
  program->type("input-wp-user", site->user);
  program->type("input-wp-app-pass", site->application_password);
  program->click("btn-test-wordpress");
  ASSERT_TRUE(
      program->wait_until(selector("wordpress-result") + "?.textContent.startsWith('Kết nối thành công!')", 30s))
      << text_of("wordpress-result");

  program->click("btn-my-articles");
  program->click("btn-open-from-wordpress");
  program->click("btn-open-wp-post-" + id);
  ASSERT_TRUE(program->wait_until(selector("modal-open-from-wordpress") + " === null && " + selector("wp-block-chip") +
                                  " !== null"))
      << text_of("modal-open-from-wordpress");
  EXPECT_EQ(program->run("return [...document.querySelectorAll('[data-testid=\"wp-block-chip\"]')].map((chip) => "
                         "chip.dataset.wpName).join(' ');"),
            "core/table core/embed core/group core/html");

  const json before = post();
  program->type("input-article-title", "Cà phê rang xay tại nhà (cập nhật)");
  ASSERT_EQ(program->run(kAppendToParagraph, {"Lời kết cho bài.", " Chúc ngon miệng."}), true);
  program->click("btn-topbar-publish");
  program->click("btn-update-wp-post");
  ASSERT_TRUE(program->wait_until(selector("publish-result-box") + " !== null", 30s));
  EXPECT_NE(text_of("publish-result-box").find("Đã cập nhật bài viết trên WordPress (ID: " + id + ")."),
            std::string::npos)
      << text_of("publish-result-box");
  const json after = post();
  EXPECT_EQ(after["title"]["raw"], "Cà phê rang xay tại nhà (cập nhật)");
  std::string expected = before["content"]["raw"];
  expected.replace(expected.find("Lời kết cho bài."), std::string("Lời kết cho bài.").size(),
                   "Lời kết cho bài. Chúc ngon miệng.");
  EXPECT_EQ(after["content"]["raw"], expected);

  // Changed on the site after it was opened: the question, and nothing written.
  std::this_thread::sleep_for(1100ms);
  rest(*site, "/posts/" + id, json{{"title", "Sửa trên trang"}});
  const json changed = post();
  program->click("btn-close-publish-modal");
  program->type("input-article-title", "Bản của tôi");
  program->click("btn-topbar-publish");
  program->click("btn-update-wp-post");
  ASSERT_TRUE(program->wait_until(selector("wp-conflict") + " !== null", 30s)) << text_of("publish-result-box");
  EXPECT_NE(text_of("wp-conflict").find("Bài viết đã thay đổi trên WordPress"), std::string::npos);
  EXPECT_EQ(post(), changed);
}

}  // namespace
}  // namespace quillora::desktop
