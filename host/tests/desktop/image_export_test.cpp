// The Word export in the real program embeds a picture of a site that is none of
// the configured targets: the page cannot reach it, the program fetches it. The
// picture comes from an HTTPS stand-in on loopback whose authority the test
// build is told to trust; the file's word/media/ is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"
#include "relay_stand_in.hpp"

namespace quillora::desktop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A 1×1 PNG.
const std::string kPicture(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00"
    "\x00\x1F\x15\xC4\x89\x00\x00\x00\x0D\x49\x44\x41\x54\x78\xDA\x63\x64\xF8\xCF\x50\x0F\x00\x03\x86\x01\x80\x5A\x34"
    "\x7D\x6B\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
    70);

// The bytes, in hexadecimal, of each entry under word/media/ of a Word file.
json media_of(const fs::path& path) {
  const auto read = run_tool({"/usr/bin/python3", "-c",
                              "import json, sys, zipfile\n"
                              "z = zipfile.ZipFile(sys.argv[1])\n"
                              "print(json.dumps({n: z.read(n).hex() for n in z.namelist()"
                              " if n.startswith('word/media/')}))",
                              path.string()},
                             30s);
  if (read.code != 0) throw std::runtime_error("cannot read the Word file: " + read.output);
  return json::parse(read.output);
}

fs::path wait_for_docx(const fs::path& folder) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing)) {
      if (entry.path().extension() == ".docx" && entry.file_size() > 0) return entry.path();
    }
    std::this_thread::sleep_for(50ms);
  }
  return {};
}

std::string hex_of(const std::string& bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

TEST(ImageExport, EmbedsAPictureOfASiteNoConnectionNames) {
  StandInCertificates certificates;
  RelayStandIn pictures(
      certificates.file("server.pem"), certificates.file("server.key"),
      [](const RelayStandIn::Request&) { return RelayStandIn::json_answer(200, kPicture, "image/png"); });
  KeyringDaemon keyring;
  Profile profile;
  const fs::path downloads = profile.home() / "Downloads";
  // The web view takes the stand-in's certificate too, so only the allowlist can keep the page out.
  DesktopProgram program(profile, {{"QUILLORA_TEST_IMAGE_AUTHORITY", certificates.file("ca.pem")}},
                         json{{"acceptInsecureCerts", true}});
  ASSERT_TRUE(program.wait_for_page());
  ASSERT_TRUE(program.wait_until(selector("input-focus-keyword") + " !== null"));
  program.run(kRecordDialogs);

  const std::string address = pictures.base_url() + "/cay.png?token=secret";
  // The page itself is not let through to the stand-in: no connection names it.
  EXPECT_EQ(program.run(R"(
      return fetch(arguments[0], {credentials: 'omit', cache: 'no-store'})
        .then((response) => 'answered ' + response.status, (error) => 'threw ' + error.name);)",
                        {address}),
            "threw TypeError");
  const std::size_t before = pictures.requests().size();

  const json backup = {{"app", "quillora"},
                       {"version", "0.1.7"},
                       {"exportedAt", 1},
                       {"articleCount", 1},
                       {"articles",
                        {{{"id", "art-picture"},
                          {"title", "Cây xanh"},
                          {"metaDescription", ""},
                          {"focusKeyword", "cây xanh"},
                          {"lsiKeywords", json::array()},
                          {"contentType", "blog"},
                          {"tone", ""},
                          {"targetAudience", ""},
                          {"searchIntent", ""},
                          {"content", "Trước ảnh.\n\n![Cây xanh trong chậu](" + address + ")\n\nSau ảnh."},
                          {"createdAt", 1},
                          {"updatedAt", 2}}}}};
  program.run(kClick, {"btn-my-articles"});
  ASSERT_TRUE(program.wait_until(selector("page-my-articles") + " !== null"));
  program.run(kRestore, {backup.dump()});
  ASSERT_TRUE(program.wait_until(selector("btn-export-word-art-picture") + " !== null"));
  program.run(kClick, {"btn-export-word-art-picture"});

  const fs::path file = wait_for_docx(downloads);
  ASSERT_FALSE(file.empty()) << "no Word file in Downloads";
  const std::string toast =
      "Đã xuất file Word \"Cây_xanh.docx\" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn.";
  EXPECT_TRUE(program.wait_until(selector("toast-export-word-success") + "?.textContent === " + json(toast).dump()));
  const json media = media_of(file);
  ASSERT_EQ(media.size(), 1u) << media.dump();
  EXPECT_EQ(media.begin().value(), hex_of(kPicture));

  // One request, from the program, asking for the picture with nothing of the session.
  const auto requests = pictures.requests();
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back().target, "/cay.png?token=secret");
  for (const char* header : {"cookie", "authorization", "origin"}) {
    EXPECT_FALSE(requests.back().headers.contains(header)) << header;
  }
  EXPECT_EQ(program.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
