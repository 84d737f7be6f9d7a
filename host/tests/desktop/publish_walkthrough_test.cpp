// Publishing walked through in the real program as a new user would: the Settings
// test and the dialog against one private WordPress for the whole run (started by
// the ctest fixture "wordpress"), and a Haravan shop and a webhook receiver on
// loopback that send no CORS headers at all.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "no_cors_service.hpp"
#include "page_scripts.hpp"
#include "private_wordpress.hpp"

namespace quillora::desktop {
namespace {

namespace fs = std::filesystem;

// --- the private WordPress ------------------------------------------------------------

using WordPress = PrivateWordPress;

size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A REST read as the run's user, outside the program.
json rest(const WordPress& site, const std::string& path) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  std::string body;
  const std::string address = site.url + "/wp-json/wp/v2" + path;
  curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERNAME, site.user.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, site.application_password.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
  if (curl_easy_perform(curl.get()) != CURLE_OK) throw std::runtime_error("WordPress did not answer " + address);
  return json::parse(body);
}

std::vector<std::string> block_names(const WordPress& site, long long id) {
  const auto listed =
      run_tool({"php", QUILLORA_WORDPRESS_SCRIPTS "/block-names.php", site.folder.string(), std::to_string(id)});
  std::vector<std::string> names;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

// --- a service on loopback without CORS headers ---------------------------------------

// Haravan's admin API, keyed on the access token.
std::string haravan(const Received& request) {
  const std::string token = request.header("x-haravan-access-token");
  if (request.method == "GET" && request.target == "/web/blogs.json") {
    return json_reply(
        200, token == "hrv-no-blog" ? R"({"blogs":[]})" : R"({"blogs":[{"id":1001,"title":"Tin tức"},{"id":1002}]})");
  }
  if (request.method == "POST" && request.target.starts_with("/web/blogs/")) {
    if (token == "hrv-invalid") return json_reply(422, R"({"errors":{"title":["can't be blank"]}})");
    return json_reply(201, R"({"article":{"id":5001,"handle":"bai-viet-desktop"}})");
  }
  return json_reply(404, R"({"errors":"Not Found"})");
}

// --- driving the page -------------------------------------------------------------------

// Everything the page keeps in web storage: both Web Storage areas and every
// record of every IndexedDB database (the project snapshots among them).
constexpr const char* kWebStorage = R"(
  return (async () => {
    const request = (made) => new Promise((done, fail) => { made.onsuccess = () => done(made.result); made.onerror = () => fail(made.error); });
    const parts = [JSON.stringify({ ...localStorage }), JSON.stringify({ ...sessionStorage })];
    for (const { name } of await indexedDB.databases()) {
      const database = await request(indexedDB.open(name));
      for (const store of database.objectStoreNames) {
        parts.push(JSON.stringify(await request(database.transaction(store).objectStore(store).getAll())));
      }
      database.close();
    }
    return parts.join('\n');
  })();)";

const std::string kBody =
    "## Mở đầu & \"giới thiệu\"\n\nĐoạn có **chữ đậm** và *nghiêng*.\n\n- Mục một\n- Mục hai\n\n"
    "1. Bước một\n2. Bước hai\n\n> Trích dẫn hay\n\n### Kết\n\nĐoạn cuối, xem [giới thiệu](/gioi-thieu/).\n\n"
    "![Lông vũ](" +
    kPixelPngSource + ")";
const std::string kBlocks =
    "<!-- wp:heading {\"level\":2} -->\n<h2 class=\"wp-block-heading\">Mở đầu &amp; &quot;giới thiệu&quot;</h2>\n"
    "<!-- /wp:heading -->\n\n<!-- wp:paragraph -->\n<p>Đoạn có <strong>chữ đậm</strong> và <em>nghiêng</em>.</p>\n"
    "<!-- /wp:paragraph -->\n\n<!-- wp:list -->\n<ul class=\"wp-block-list\">\n"
    "<!-- wp:list-item -->\n<li>Mục một</li>\n<!-- /wp:list-item -->\n\n"
    "<!-- wp:list-item -->\n<li>Mục hai</li>\n<!-- /wp:list-item -->\n</ul>\n<!-- /wp:list -->\n\n"
    "<!-- wp:list {\"ordered\":true} -->\n<ol class=\"wp-block-list\">\n"
    "<!-- wp:list-item -->\n<li>Bước một</li>\n<!-- /wp:list-item -->\n\n"
    "<!-- wp:list-item -->\n<li>Bước hai</li>\n<!-- /wp:list-item -->\n</ol>\n<!-- /wp:list -->\n\n"
    "<!-- wp:quote -->\n<blockquote class=\"wp-block-quote\"><p>Trích dẫn hay</p></blockquote>\n"
    "<!-- /wp:quote -->\n\n<!-- wp:heading {\"level\":3} -->\n<h3 class=\"wp-block-heading\">Kết</h3>\n"
    "<!-- /wp:heading -->\n\n<!-- wp:paragraph -->\n<p>Đoạn cuối, xem <a href=\"/gioi-thieu/\">giới thiệu</a>.</p>\n"
    "<!-- /wp:paragraph -->";
const std::string kTitle = "A < B & C: cà phê";

class PublishWalkthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    site = started_wordpress();
    if (!site) {
      GTEST_SKIP() << "no private WordPress: scripts/wordpress/start.sh could not run here (wordpress_start)";
    }
    keyring = std::make_unique<KeyringDaemon>();
    program = std::make_unique<DesktopProgram>(profile);
    ASSERT_TRUE(program->wait_for_page());
    ASSERT_TRUE(program->wait_until(selector("btn-my-articles") + " !== null"));
    program->run(kRecordDialogs);
  }
  void TearDown() override {
    if (program) {
      EXPECT_EQ(program->close(), "exit 0");
    }
  }

  std::string text_of(const std::string& test_id) {
    return program->run("return " + selector(test_id) + ".textContent;");
  }
  std::string attribute(const std::string& test_id, const std::string& name) {
    return program->run("return " + selector(test_id) + ".getAttribute(arguments[0]);", {name});
  }

  // The article to publish, restored from a backup and made the active one.
  void open_article() {
    const json article = {{"id", "art-desk"},
                          {"title", kTitle},
                          {"metaDescription", "Mô tả & \"trích\""},
                          {"focusKeyword", "cà phê"},
                          {"lsiKeywords", {"rang xay"}},
                          {"contentType", "blog"},
                          {"tone", ""},
                          {"targetAudience", ""},
                          {"searchIntent", ""},
                          {"content", kBody},
                          {"createdAt", 1},
                          {"updatedAt", 2}};
    // The restore asks and confirms; later alerts are the test's own business.
    ASSERT_TRUE(restore_backup(*program, json::array({article}), {{{"source", kPixelPngSource}, {"data", kPixelPng}}}));
    program->run("window.__alerts.length = 0; return true;");
    program->click("btn-edit-article-art-desk");
    ASSERT_TRUE(program->wait_until(selector("btn-topbar-publish") + " !== null"));
  }
  // Presses a footer button and waits for the dialog to show the outcome.
  std::string press_and_wait(const std::string& test_id) {
    program->click(test_id);
    EXPECT_TRUE(program->wait_until(
        selector("publish-result-box") + " !== null && !" + selector("btn-do-publish") + ".disabled", 30s));
    return text_of("publish-result-box");
  }

  std::optional<WordPress> site;
  std::unique_ptr<KeyringDaemon> keyring;
  Profile profile;
  std::unique_ptr<DesktopProgram> program;
};

long long post_id_in(const std::string& text) {
  std::smatch match;
  return std::regex_search(text, match, std::regex(R"(\(ID: (\d+)\))")) ? std::stoll(match[1]) : 0;
}

TEST_F(PublishWalkthrough, WordPressFromSettingsToADraftAndAPublicPost) {
  program->click("btn-settings");
  program->click("tab-wordpress-config");
  program->type("input-wp-url", site->url + "/");
  program->type("input-wp-user", site->user);
  program->type("input-wp-app-pass", site->application_password);
  program->click("btn-test-wordpress");
  const std::string name = rest(*site, "/users/me").at("name");
  const std::string success = "Kết nối thành công! Đã xác thực tài khoản \"" + name + "\" trên WordPress.";
  ASSERT_TRUE(program->wait_until(selector("wordpress-result") + "?.textContent === " + json(success).dump(), 30s))
      << program->run("return " + selector("wordpress-result") + "?.textContent ?? 'no result';").dump();

  // The password lives in the system keyring, and in no web storage of the page.
  // The page shows the result first and then saves, so the keyring may be a moment behind.
  auto keyring_items = run_tool({"secret-tool", "search", "--all", "--unlock", "service", "com.quillora.desktop"});
  for (int attempt = 0; attempt < 50 && keyring_items.output.find(site->application_password) == std::string::npos;
       ++attempt) {
    std::this_thread::sleep_for(100ms);
    keyring_items = run_tool({"secret-tool", "search", "--all", "--unlock", "service", "com.quillora.desktop"});
  }
  EXPECT_NE(keyring_items.output.find(site->application_password), std::string::npos) << keyring_items.output;
  open_article();
  ASSERT_TRUE(program->wait_until(selector("save-status") + "?.textContent === 'Đã lưu'"));
  const std::string stored = program->run(kWebStorage);
  EXPECT_NE(stored.find("art-desk"), std::string::npos) << "the snapshots were not read";
  std::string joined = site->application_password;
  std::erase(joined, ' ');
  for (const auto& secret : {site->application_password, joined}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << "the password is in web storage";
  }

  // The dialog from the top bar shows the saved connection.
  program->click("btn-topbar-publish");
  // The dialog opens, then fills its fields from the stored connection.
  ASSERT_TRUE(program->wait_until(selector("input-wp-url") + "?.value.length > 0"));
  EXPECT_EQ(program->run("return " + selector("input-wp-url") + ".value;"), site->url + "/");
  EXPECT_EQ(program->run("return " + selector("input-wp-user") + ".value;"), site->user);
  EXPECT_EQ(program->run("return " + selector("input-wp-pass") + ".value;"), site->application_password);

  program->click("btn-status-draft");
  const std::string draft = press_and_wait("btn-do-publish");
  EXPECT_NE(draft.find("Thành công!"), std::string::npos) << draft;
  EXPECT_NE(draft.find("ở trạng thái \"DRAFT\""), std::string::npos) << draft;
  const long long draft_id = post_id_in(draft);
  const json post = rest(*site, "/posts/" + std::to_string(draft_id) + "?context=edit");
  EXPECT_EQ(post["title"]["raw"], "A &lt; B &amp; C: cà phê");
  // The local image went to the media library first, with its alternative text; the post shows the upload.
  const json media = rest(*site, "/media?context=edit");
  ASSERT_EQ(media.size(), 1u) << media.dump();
  const std::string attachment = std::to_string(media[0]["id"].get<long long>());
  EXPECT_EQ(media[0]["alt_text"], "Lông vũ");
  EXPECT_EQ(post["content"]["raw"], kBlocks + "\n\n<!-- wp:image {\"id\":" + attachment +
                                        ",\"sizeSlug\":\"full\",\"linkDestination\":\"none\"} -->\n<figure "
                                        "class=\"wp-block-image size-full\"><img src=\"" +
                                        media[0]["source_url"].get<std::string>() +
                                        "\" alt=\"Lông vũ\" class=\"wp-image-" + attachment +
                                        "\"/></figure>\n<!-- /wp:image -->");
  EXPECT_EQ(post["status"], "draft");
  EXPECT_EQ(post["excerpt"]["raw"], "Mô tả &amp; &quot;trích&quot;");
  EXPECT_EQ(block_names(*site, draft_id),
            (std::vector<std::string>{"core/heading", "core/paragraph", "core/list", "core/list", "core/quote",
                                      "core/heading", "core/paragraph", "core/image"}));
  // The link goes to the post, without the opener and without a referrer.
  EXPECT_EQ(attribute("publish-result-link", "href"), post["link"]);
  EXPECT_EQ(attribute("publish-result-link", "target"), "_blank");
  EXPECT_EQ(attribute("publish-result-link", "rel"), "noopener noreferrer");

  program->click("btn-status-publish");
  const std::string published = press_and_wait("btn-do-publish");
  EXPECT_NE(published.find("ở trạng thái \"PUBLISH\""), std::string::npos) << published;
  EXPECT_EQ(rest(*site, "/posts/" + std::to_string(post_id_in(published)) + "?context=edit")["status"], "publish");
  // The second post points at the same upload: nothing went to the media library twice.
  EXPECT_EQ(rest(*site, "/media").size(), 1u);
  EXPECT_EQ(program->run("return window.__alerts;"), json::array());
}

TEST_F(PublishWalkthrough, HaravanShopWithoutCorsHeaders) {
  NoCorsService shop(haravan);
  open_article();
  program->click("btn-topbar-publish");
  program->click("tab-platform-haravan");
  program->type("input-hrv-domain", shop.host());
  program->type("input-hrv-token", "hrv-good ");
  const std::string tested = press_and_wait("btn-test-cms-connection");
  EXPECT_NE(tested.find("Kết nối Haravan thành công! Cửa hàng \"" + shop.host() + "\" có 2 danh mục blog."),
            std::string::npos)
      << tested;

  program->click("btn-status-publish");
  const std::string published = press_and_wait("btn-do-publish");
  EXPECT_NE(published.find("Đã xuất bản thành công bài viết lên Haravan (Đã phát hành)!"), std::string::npos)
      << published;
  EXPECT_EQ(attribute("publish-result-link", "href"), "http://" + shop.host() + "/blogs/all/bai-viet-desktop");

  program->type("input-hrv-token", "hrv-no-blog");
  EXPECT_NE(press_and_wait("btn-do-publish")
                .find("Cửa hàng Haravan chưa có blog nào. Hãy tạo một blog trong trang quản trị Haravan rồi thử lại."),
            std::string::npos);
  program->type("input-hrv-token", "hrv-invalid");
  EXPECT_NE(press_and_wait("btn-do-publish").find(R"(Đăng bài lên Haravan thất bại: {"title":["can't be blank"]})"),
            std::string::npos);

  std::vector<std::string> seen;
  for (const auto& request : shop.received()) seen.push_back(request.method + " " + request.target);
  EXPECT_EQ(seen, (std::vector<std::string>{"GET /web/blogs.json", "GET /web/blogs.json",
                                            "POST /web/blogs/1001/articles.json", "GET /web/blogs.json",
                                            "GET /web/blogs.json", "POST /web/blogs/1001/articles.json"}));
  const Received posted = shop.received()[2];
  EXPECT_EQ(posted.header("authorization"), "Bearer hrv-good");
  EXPECT_EQ(posted.header("x-haravan-access-token"), "hrv-good");
  const json article = json::parse(posted.body)["article"];
  EXPECT_EQ(article["title"], "A &lt; B &amp; C: cà phê");
  EXPECT_EQ(article["published"], true);
  EXPECT_EQ(article["tags"], "rang xay");
  // The shop could not reach the project's own image.
  EXPECT_EQ(article["body_html"].get<std::string>().find("local-image:"), std::string::npos);
}

TEST_F(PublishWalkthrough, WebhookReceiverWithoutCorsHeaders) {
  NoCorsService receiver([](const Received&) { return json_reply(200, R"({"url":"http://127.0.0.1/landing/1"})"); });
  open_article();
  program->click("btn-topbar-publish");
  program->click("tab-platform-webhook");
  const std::string address = "http://" + receiver.host() + "/hook/k3y";
  program->type("input-webhook-url", address);
  program->type("input-webhook-token", " s3cret ");
  const std::string sent = press_and_wait("btn-do-publish");
  EXPECT_NE(sent.find("Đã gửi thành công dữ liệu bài viết tới Webhook (200 OK)!"), std::string::npos) << sent;
  EXPECT_EQ(attribute("publish-result-link", "href"), "http://127.0.0.1/landing/1");

  const auto received = receiver.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].target, "/hook/k3y");
  EXPECT_EQ(received[0].header("authorization"), "Bearer s3cret");
  EXPECT_EQ(received[0].header("x-webhook-token"), "s3cret");
  EXPECT_EQ(received[0].header("content-type"), "application/json");
  EXPECT_EQ(received[0].header("cookie"), "");
  const auto body = nlohmann::ordered_json::parse(received[0].body);
  std::vector<std::string> members, article_members;
  for (const auto& [key, _] : body.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"source", "event", "timestamp", "article"}));
  EXPECT_EQ(body["article"]["contentMarkdown"], kBody);
  EXPECT_EQ(body["article"]["contentHtml"].get<std::string>().find("local-image:"), std::string::npos);
  EXPECT_EQ(body["article"]["tags"], json::array({"rang xay"}));
}

}  // namespace
}  // namespace quillora::desktop
