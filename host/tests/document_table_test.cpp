/*
 * Checks the page documents built into the program against the build folder, then the lookup,
 * unpacking, media types and content policy that go with them. The table tests take entries from
 * embedded_documents(), pick one with find_document where a path matters, and unpack it with
 * decompress, whose empty result stands for unreadable data. The last two tests use no table and
 * pin plain text results. The tests share no state, so they can run in any order.
 */
#include "assets/document_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/content_policy.hpp"

namespace fs = std::filesystem;
using namespace quillora::host;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so it shows up as a content mismatch and not as an exception.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(DocumentTable, HoldsThePageBuildByteForByte) {
  const fs::path dist = QUILLORA_PAGE_DIST;
  std::set<std::string> on_disk;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    // Turns a disk path into the form the table uses: "assets/a.js" below the folder becomes
    // "/assets/a.js", with forward slashes on every platform.
    if (entry.is_regular_file()) on_disk.insert("/" + fs::relative(entry.path(), dist).generic_string());
  }
  std::set<std::string> embedded;
  for (const auto& document : embedded_documents()) {
    embedded.insert(std::string(document.path));
    const auto content = decompress(document);
    ASSERT_TRUE(content) << document.path;
    // The leading slash has to go first: joining an absolute path with / would replace the folder
    // instead of extending it.
    EXPECT_EQ(*content, read_file(dist / std::string(document.path.substr(1)))) << document.path;
    EXPECT_EQ(document.media_type, media_type_for(document.path));
    // Compression may enlarge data that does not shrink, but by 16 bytes at most: a document of
    // 1000 bytes may take up to 1016.
    EXPECT_LE(document.compressed_size, document.size + 16) << document.path;
  }
  // Comparing whole sets catches both directions: a built file absent from the table and a table
  // entry with no file behind it.
  EXPECT_EQ(embedded, on_disk);
}

TEST(DocumentTable, HasTheEntryDocumentScriptStyleAndImages) {
  const auto table = embedded_documents();
  int scripts = 0, styles = 0;
  for (const auto& document : table) {
    // The rest of the name after "index-" is left open, so entries are counted by prefix and media
    // type instead of looked up by full path.
    if (document.path.starts_with("/assets/index-") && document.media_type == "text/javascript") ++scripts;
    if (document.path.starts_with("/assets/index-") && document.media_type == "text/css") ++styles;
  }
  EXPECT_EQ(scripts, 1);
  EXPECT_EQ(styles, 1);
  struct Expected {
    const char* path;
    const char* media_type;
  };
  for (const auto& [path, type] :
       {Expected{"/index.html", "text/html"}, Expected{"/assets/avatar.jpg", "image/jpeg"},
        Expected{"/assets/feather-logo.png", "image/png"}, Expected{"/assets/building.jpg", "image/jpeg"}}) {
    const auto* document = find_document(table, path);
    ASSERT_NE(document, nullptr) << path;
    EXPECT_EQ(document->media_type, type);
  }
  // The pointer is used without a check because the loop above has already stopped the test if
  // "/index.html" is absent.
  const auto entry = decompress(*find_document(table, "/index.html"));
  ASSERT_TRUE(entry);
  // Parts that name a built asset stop before the variable end of its file name, so a rebuild with
  // new names still matches.
  for (const char* part :
       {"<html lang=\"vi\">", "<meta charset=\"UTF-8\" />", "content=\"width=device-width, initial-scale=1.0\"",
        "<title>Quillora - AI SEO &amp; Multi-Channel Script Writer</title>",
        // The typeface ships with the page: its regular faces are preloaded.
        "<link rel=\"preload\" href=\"/assets/plus-jakarta-sans-latin-400-normal-",
        "<link rel=\"preload\" href=\"/assets/plus-jakarta-sans-vietnamese-400-normal-",
        "<script type=\"module\" crossorigin src=\"/assets/index-",
        "<link rel=\"stylesheet\" crossorigin href=\"/assets/index-", "<div id=\"root\"></div>",
        "class=\"bg-slate-50 text-slate-800 antialiased overflow-hidden select-none\""}) {
    EXPECT_NE(entry->find(part), std::string::npos) << part;
  }
}

// Lookup is by exact path, with "/" as the one alias here. Letter case, a trailing slash, dot
// segments, percent escapes and a query each make a different path, so callers must strip the
// query first.
TEST(DocumentTable, RefusesEveryPathOutsideTheTable) {
  const auto table = embedded_documents();
  EXPECT_EQ(find_document(table, "/"), find_document(table, "/index.html"));
  for (const char* path : {"", "index.html", "/INDEX.HTML", "/index.html/", "/assets", "/assets/",
                           "/assets/../index.html", "/assets/%2e%2e/index.html", "/../../etc/passwd", "//index.html",
                           "/index.html%00", "/missing.js", "/assets/avatar.jpg?x=1"}) {
    EXPECT_EQ(find_document(table, path), nullptr) << path;
  }
}

TEST(DocumentTable, DamagedDataIsReportedNotServed) {
  const unsigned char garbage[] = {1, 2, 3, 4, 5};
  // The entry points at the five bytes of garbage, claims ten after unpacking, and must not
  // outlive that array.
  const EmbeddedDocument damaged{"/x.js", "text/javascript", garbage, sizeof garbage, 10};
  EXPECT_FALSE(decompress(damaged));
}

// An unknown or absent extension falls back to "application/octet-stream". In "/a.dir/file" the
// dot belongs to the folder, so the file counts as having none.
TEST(MediaType, FollowsTheExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  for (const auto& [path, type] :
       {Case{"/index.html", "text/html"}, Case{"/assets/index-a1.js", "text/javascript"},
        Case{"/a.mjs", "text/javascript"}, Case{"/assets/index-a1.css", "text/css"}, Case{"/a.jpg", "image/jpeg"},
        Case{"/a.png", "image/png"}, Case{"/a.wasm", "application/wasm"}, Case{"/a.svg", "image/svg+xml"},
        Case{"/a.woff2", "font/woff2"}, Case{"/README", "application/octet-stream"},
        Case{"/a.dir/file", "application/octet-stream"}, Case{"/a.exe", "application/octet-stream"}}) {
    EXPECT_EQ(media_type_for(path), type) << path;
  }
}

// The production policy without the asset and IPC sources of other hosts.
TEST(ContentPolicy, IsTheProductionPolicyForThisHost) {
  // The whole string is compared, so the order of directives and the separators count, and a
  // change to the policy must be repeated here.
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; "
            "script-src 'self' 'wasm-unsafe-eval'; "
            "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
            "font-src 'self' data: https://fonts.gstatic.com; "
            "img-src 'self' data: blob: https:; "
            "connect-src 'self' https: http://localhost:* http://127.0.0.1:*; "
            "object-src 'none'; "
            "base-uri 'self'; "
            "frame-src 'none'; "
            "form-action 'none'");
}

}  // namespace
