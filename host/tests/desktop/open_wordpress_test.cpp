// A WordPress site's posts opened in the real program and updated in place, against the
// run's private WordPress (the ctest fixture "wordpress"): the table, embed, group and
// HTML blocks go back byte for byte, an edited paragraph and title arrive, and a post
// changed on the site after it was opened gives the question and is not written.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"
#include "private_wordpress.hpp"

using namespace std::chrono_literals;

namespace quillora::desktop {
namespace {

// A write callback for libcurl, which may hand over one answer in several pieces, so each piece is
// appended. It returns the byte count it was given, because libcurl takes any other number as a
// failed write and ends the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A REST call as the run's user, outside the program; a body makes it a POST.
json rest(const PrivateWordPress& site, const std::string& path, const std::optional<json>& body = std::nullopt) {
  // Both owners carry libcurl's own free functions, so the handle and the header list are released
  // on the throwing paths below as well. libcurl does not copy the list, which therefore has to
  // live until the transfer is over.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all);
  std::string answer;
  const std::string address = site.url + "/wp-json/wp/v2" + path;
  // Kept in a named variable because CURLOPT_POSTFIELDS stores only the pointer; a temporary would
  // be gone before the transfer reads it.
  const std::string sent = body ? body->dump() : "";
  curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERNAME, site.user.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, site.application_password.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  // Setting the fields is also what turns the request into a POST; without them it stays a GET.
  if (body) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, sent.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
  // Only a failed transfer throws here. An HTTP error status still counts as CURLE_OK, so the
  // caller gets WordPress's error object and has to check for the field it needs, as SetUp does
  // with "id".
  if (curl_easy_perform(curl.get()) != CURLE_OK) throw std::runtime_error("WordPress did not answer " + address);
  return json::parse(answer);
}

// Wraps words in the block editor's paragraph markers. The words go in unescaped, so they must
// already be valid HTML.
std::string paragraph(const std::string& words) {
  return "<!-- wp:paragraph -->\n<p>" + words + "</p>\n<!-- /wp:paragraph -->";
}

// The blocks the article keeps whole, as the block editor stores them.
const std::string kTable =
    "<!-- wp:table -->\n<figure class=\"wp-block-table\"><table><tbody><tr><td>Giá \"Arabica\"</td>"
    "<td>120.000 ₫ &amp; hơn</td></tr></tbody></table></figure>\n<!-- /wp:table -->";
// The attributes in the opening marker and the line breaks around the address belong to the stored
// content, so the byte comparison covers them too.
const std::string kEmbed =
    "<!-- wp:embed {\"url\":\"https://video.example/watch?v=1\",\"type\":\"video\"} -->\n<figure "
    "class=\"wp-block-embed is-type-video\"><div class=\"wp-block-embed__wrapper\">\nhttps://video.example/watch?v=1\n"
    "</div></figure>\n<!-- /wp:embed -->";
// An image block nested in a group. The page is expected to keep the pair as one piece: the test
// lists a chip for core/group and none for core/image.
const std::string kGroup =
    "<!-- wp:group {\"layout\":{\"type\":\"flex\"}} -->\n<div class=\"wp-block-group\"><!-- wp:image -->\n<figure "
    "class=\"wp-block-image\"><img src=\"http://127.0.0.1/a.png\" alt=\"Ảnh một\"/></figure>\n<!-- /wp:image "
    "--></div>\n"
    "<!-- /wp:group -->";
// An entity such as &rarr; turns into the plain arrow when HTML is parsed and serialised again, so
// this block shows whether the page passed it through untouched.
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

// Gives each test a fresh post on the site and a program started on an empty workspace of its own.
// The post holds an editable paragraph at each end and the four kept blocks between them.
class OpenFromWordPress : public ::testing::Test {
 protected:
  // The keyring has to be up before the program starts, since the page reads its vault while it
  // loads.
  void SetUp() override {
    site = started_wordpress();
    if (!site) {
      // Skipping leaves SetUp at once and the test body is not run, but TearDown still is, with
      // `program` and `keyring` null.
      GTEST_SKIP() << "no private WordPress: scripts/wordpress/start.sh could not run here (wordpress_start)";
    }
    const json made =
        rest(*site, "/posts",
             json{{"title", "Cà phê rang xay tại nhà"},
                  {"status", "publish"},
                  {"content", paragraph("Cà phê rang xay mỗi sáng.") + "\n\n" + kTable + "\n\n" + kEmbed + "\n\n" +
                                  kGroup + "\n\n" + kHtml + "\n\n" + paragraph("Lời kết cho bài.")}});
    // A refused request answers with an error object that has no id; the dump then shows
    // WordPress's reason.
    ASSERT_TRUE(made.contains("id")) << made.dump();
    id = std::to_string(made["id"].get<long long>());
    keyring = std::make_unique<KeyringDaemon>();
    program = std::make_unique<DesktopProgram>(profile);
    ASSERT_TRUE(program->wait_for_page());
    ASSERT_TRUE(program->wait_until(selector("btn-my-articles") + " !== null"));
  }
  void TearDown() override {
    // Null when SetUp skipped or failed before the program was started.
    if (program) {
      EXPECT_EQ(program->close(), "exit 0");
    }
  }

  // Gives an empty string when the element is absent, so it can also be used in failure messages,
  // where the element may never have appeared.
  std::string text_of(const std::string& test_id) {
    return program->run("return " + selector(test_id) + "?.textContent ?? '';");
  }
  // The edit context adds the `raw` title and content, the stored text before WordPress renders
  // it. It needs a signed-in user, which rest() supplies.
  json post() { return rest(*site, "/posts/" + id + "?context=edit"); }
  // Saves the site's connection in Settings and tests it, as a user would.
  ::testing::AssertionResult connect() {
    // The outcome is returned, not asserted, because an ASSERT in a helper would leave only the
    // helper and let the test run on.
    program->click("btn-settings");
    program->click("tab-wordpress-config");
    program->type("input-wp-url", site->url);
    program->type("input-wp-user", site->user);
    program->type("input-wp-app-pass", site->application_password);
    program->click("btn-test-wordpress");
    return program->wait_until(selector("wordpress-result") + "?.textContent.startsWith('Kết nối thành công!')", 30s);
  }

  // Members are destroyed from the last to the first, so the program goes before the profile and
  // the keyring it runs on. `site` is empty when the test is skipped.
  std::optional<PrivateWordPress> site;
  std::string id;
  std::unique_ptr<KeyringDaemon> keyring;
  Profile profile;
  std::unique_ptr<DesktopProgram> program;
};

TEST_F(OpenFromWordPress, OpensAPostAndUpdatesItInPlaceKeepingItsBlocksByteForByte) {
  ASSERT_TRUE(connect()) << text_of("wordpress-result");

  program->click("btn-my-articles");
  program->click("btn-open-from-wordpress");
  program->click("btn-open-wp-post-" + id);
  // Both conditions are needed: the dialog closing alone would not prove that the post's blocks
  // have reached the editor.
  ASSERT_TRUE(program->wait_until(selector("modal-open-from-wordpress") + " === null && " + selector("wp-block-chip") +
                                  " !== null"))
      << text_of("modal-open-from-wordpress");
  EXPECT_EQ(program->run("return [...document.querySelectorAll('[data-testid=\"wp-block-chip\"]')].map((chip) => "
                         "chip.dataset.wpName).join(' ');"),
            "core/table core/embed core/group core/html");

  // The baseline is what the site stored, not the strings SetUp sent, so a change WordPress made
  // on creation is not blamed on the program.
  const json before = post();
  program->type("input-article-title", "Cà phê rang xay tại nhà (cập nhật)");
  // The script answers false when no paragraph holds the words. It inserts at position + nodeSize
  // - 1: for these 16 characters the node's size is 18, so the text lands at position + 17, right
  // after the full stop and still inside the paragraph.
  ASSERT_EQ(program->run(kAppendToParagraph, {"Lời kết cho bài.", " Chúc ngon miệng."}), true);
  program->click("btn-topbar-publish");
  program->click("btn-update-wp-post");
  ASSERT_TRUE(program->wait_until(selector("publish-result-box") + " !== null", 30s));
  EXPECT_NE(text_of("publish-result-box").find("Đã cập nhật bài viết trên WordPress (ID: " + id + ")."),
            std::string::npos)
      << text_of("publish-result-box");
  const json after = post();
  EXPECT_EQ(after["title"]["raw"], "Cà phê rang xay tại nhà (cập nhật)");
  // The expected content is the baseline with that one sentence replaced, so a difference in any
  // other byte fails the test. If the words were missing, replace() would throw on npos.
  std::string expected = before["content"]["raw"];
  expected.replace(expected.find("Lời kết cho bài."), std::string("Lời kết cho bài.").size(),
                   "Lời kết cho bài. Chúc ngon miệng.");
  EXPECT_EQ(after["content"]["raw"], expected);

  // Changed on the site after it was opened: the question, and nothing written.
  std::this_thread::sleep_for(1100ms);
  // WordPress keeps modification times in whole seconds; the pause puts this change in a later
  // second than the program's own update.
  rest(*site, "/posts/" + id, json{{"title", "Sửa trên trang"}});
  // The whole post is kept for the last comparison, modification time included, so even a write
  // that left the words alone would probably show.
  const json changed = post();
  program->click("btn-close-publish-modal");
  program->type("input-article-title", "Bản của tôi");
  program->click("btn-topbar-publish");
  program->click("btn-update-wp-post");
  ASSERT_TRUE(program->wait_until(selector("wp-conflict") + " !== null", 30s)) << text_of("publish-result-box");
  EXPECT_NE(text_of("wp-conflict").find("Bài viết đã thay đổi trên WordPress"), std::string::npos);
  EXPECT_EQ(post(), changed);
}

// A must-use plugin of scripts/wordpress/mu-plugins, loaded on every request while its
// file is in the site's folder; none for an empty name.
void use_stand_in(const PrivateWordPress& site, const std::string& name) {
  const std::filesystem::path folder = site.folder / "content" / "mu-plugins";
  std::filesystem::remove_all(folder);
  if (name.empty()) return;
  std::filesystem::create_directories(folder);
  // A relative target would be resolved from the link's own folder, so the macro has to hold an
  // absolute path.
  std::filesystem::create_symlink(std::filesystem::path(QUILLORA_WORDPRESS_SCRIPTS) / "mu-plugins" / (name + ".php"),
                                  folder / (name + ".php"));
}

class PostFields : public OpenFromWordPress {
 protected:
  void TearDown() override {
    if (site) use_stand_in(*site, "");
    OpenFromWordPress::TearDown();
  }
  long long publish() {
    // The box may still show the previous result, so the wait asks for an id and for a text
    // different from this one.
    const std::string before = text_of("publish-result-box");
    program->click("btn-do-publish");
    EXPECT_TRUE(program->wait_until(selector("publish-result-box") + "?.textContent.includes('(ID: ') && " +
                                        selector("publish-result-box") + ".textContent !== " + json(before).dump(),
                                    30s))
        << text_of("publish-result-box");
    const std::string text = text_of("publish-result-box");
    const auto at = text.find("(ID: ");
    // For "(ID: 57)" the number starts five characters after the match and stoll stops at the
    // bracket, giving 57. Without an id the result is 0.
    return at == std::string::npos ? 0 : std::stoll(text.substr(at + 5));
  }
  // Closed and opened again: the dialog reads the site's index anew, now with the stand-in.
  void reopen_dialog() {
    program->click("btn-close-publish-modal");
    program->click("btn-topbar-publish");
    ASSERT_TRUE(
        program->wait_until(selector("wp-seo-plugin") + "?.textContent.startsWith('Plugin SEO của trang')", 30s))
        << text_of("wp-seo-plugin");
  }
};

TEST_F(PostFields, ANewPostWithItsFieldsAndEachSeoStandInsThree) {
  const long long coffee = rest(*site, "/categories", json{{"name", "Cà phê desktop"}})["id"];
  const long long cakes = rest(*site, "/categories", json{{"name", "Bánh desktop"}})["id"];
  // The same words are the article's only lsiKeyword below, so publishing should reuse this tag
  // and not make a second one.
  const long long known_tag = rest(*site, "/tags", json{{"name", "rang xay desktop"}})["id"];
  // From here on message boxes are answered OK as they appear, so none stays open over the clicks
  // that follow.
  program->run(kRecordDialogs);
  ASSERT_TRUE(connect()) << text_of("wordpress-result");

  // The fields are traced to the site below: the title to the image's alternative text and the SEO
  // title, the description to the excerpt and the SEO description, the focus keyword to the
  // proposed slug and the SEO keyword.
  const json article = {{"id", "art-fields"},
                        {"title", "Cách pha cà phê phin ngon"},
                        {"metaDescription", "Pha cà phê phin đậm đà tại nhà."},
                        {"focusKeyword", "cà phê phin"},
                        {"lsiKeywords", {"rang xay desktop"}},
                        {"contentType", "blog"},
                        {"tone", ""},
                        {"targetAudience", ""},
                        {"searchIntent", ""},
                        {"featuredImage", kPixelPngSource},
                        {"content", "## Chuẩn bị\n\nCà phê phin cần nước sôi."},
                        {"createdAt", 1},
                        {"updatedAt", 2}};
  ASSERT_TRUE(restore_backup(*program, json::array({article}), {{{"source", kPixelPngSource}, {"data", kPixelPng}}}));
  program->click("btn-edit-article-art-fields");
  program->click("btn-topbar-publish");
  program->click("btn-wp-post-fields");
  ASSERT_TRUE(program->wait_until(selector("wp-category-" + std::to_string(coffee)) + " !== null", 30s));
  // The proposal comes from the focus keyword, with accents dropped and spaces turned into
  // hyphens; the title would have given a longer one.
  EXPECT_EQ(program->run("return " + selector("input-wp-slug") + ".value;"), "ca-phe-phin");
  program->type("input-wp-slug", "pha-ca-phe-phin-desktop");
  program->click("wp-category-" + std::to_string(coffee));
  program->click("wp-category-" + std::to_string(cakes));
  program->type("input-wp-tag", "pha phin desktop");
  program->click("btn-add-wp-tag");
  // The value carries no time zone, and date_gmt is expected to show the same 09:30, so the check
  // holds only where the zone applied is UTC.
  program->type("input-wp-schedule", "2030-01-02T09:30");
  const long long scheduled = publish();
  const json post = rest(*site, "/posts/" + std::to_string(scheduled) + "?context=edit");
  EXPECT_EQ(post["slug"], "pha-ca-phe-phin-desktop");
  EXPECT_EQ(post["status"], "future");
  EXPECT_EQ(post["date_gmt"], "2030-01-02T09:30:00");
  // Exactly two also rules out a default category added beside the chosen ones.
  EXPECT_EQ(post["categories"].size(), 2u) << post["categories"].dump();
  EXPECT_NE(std::find(post["categories"].begin(), post["categories"].end(), cakes), post["categories"].end());
  // rest() does not encode the path, so the spaces are written as %20. One match means the tag was
  // created once.
  const json made_tag = rest(*site, "/tags?search=pha%20phin%20desktop");
  ASSERT_EQ(made_tag.size(), 1u);
  std::vector<long long> tags = post["tags"].get<std::vector<long long>>();
  // Sorted so that the order of the answer does not matter; the known tag was made first and so
  // has the lower id.
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(tags, (std::vector<long long>{known_tag, made_tag[0]["id"].get<long long>()})) << post["tags"].dump();
  EXPECT_EQ(post["excerpt"]["raw"], "Pha cà phê phin đậm đà tại nhà.");
  // The featured image went to the media library with the title as its alternative text.
  ASSERT_TRUE(post["featured_media"].is_number() && post["featured_media"].get<long long>() > 0) << post.dump();
  const json media = rest(*site, "/media/" + std::to_string(post["featured_media"].get<long long>()) + "?context=edit");
  EXPECT_EQ(media["alt_text"], "Cách pha cà phê phin ngon");

  const struct {
    std::string stand_in, title, description, keyword;
  } plugins[] = {{"seo-meta-fields", "_yoast_wpseo_title", "_yoast_wpseo_metadesc", "_yoast_wpseo_focuskw"},
                 {"seo-update-meta", "rank_math_title", "rank_math_description", "rank_math_focus_keyword"}};
  for (const auto& plugin : plugins) {
    use_stand_in(*site, plugin.stand_in);
    reopen_dialog();
    // Each round uses its own slug, since WordPress would add a suffix to one already taken.
    program->type("input-wp-slug", "pha-ca-phe-phin-" + plugin.stand_in);
    const long long with_seo = publish();
    const json meta = rest(*site, "/posts/" + std::to_string(with_seo) + "?context=edit")["meta"];
    EXPECT_EQ(meta[plugin.title], "Cách pha cà phê phin ngon") << meta.dump();
    EXPECT_EQ(meta[plugin.description], "Pha cà phê phin đậm đà tại nhà.") << meta.dump();
    EXPECT_EQ(meta[plugin.keyword], "cà phê phin") << meta.dump();

    // Read back into an article: the description and the keyword from the plugin's fields.
    program->click("btn-close-publish-modal");
    program->click("btn-my-articles");
    program->click("btn-open-from-wordpress");
    program->click("btn-open-wp-post-" + std::to_string(with_seo));
    ASSERT_TRUE(program->wait_until(selector("modal-open-from-wordpress") + " === null && " +
                                    selector("input-article-subtitle") + " !== null"));
    EXPECT_EQ(program->run("return " + selector("input-article-subtitle") + ".value;"),
              "Pha cà phê phin đậm đà tại nhà.");
    EXPECT_EQ(program->run("return " + selector("input-focus-keyword") + ".value;"), "cà phê phin");
    // Back to the restored article, as the one just opened is a separate article. The publish
    // dialog is left open because the next round's reopen_dialog() begins by closing it.
    program->click("btn-my-articles");
    program->click("btn-edit-article-art-fields");
    program->click("btn-topbar-publish");
  }
}

}  // namespace
}  // namespace quillora::desktop
