// Spell checking in the real program's editor: words typed as a user types them,
// the misspelt ones underlined and both accepted Vietnamese spellings not, a
// suggestion of the context menu taken, and the marks gone once the language
// tab's switch is off. The marks are read from the view's picture, under each word.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"

namespace quillora::desktop {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTyped = "nuớc Vieejt hòa hoà kĩ kỹ ";

constexpr const char* kEmptyBody = R"(
  document.querySelector('[data-testid="editor-content"]').editor.chain().focus().setContent('', { emitUpdate: true }).run();
  return true;)";

// Each word's box in the view (CSS pixels, the screenshot's), its first occurrence in the body.
constexpr const char* kWordBoxes = R"(
  const root = document.querySelector('.quillora-editor');
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const text = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) text.push(node);
  const boxes = {};
  for (const word of arguments[0]) {
    for (const node of text) {
      const at = node.data.indexOf(word);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + word.length);
      const box = range.getBoundingClientRect();
      boxes[word] = { left: box.left, right: box.right, bottom: box.bottom };
      break;
    }
  }
  return { boxes, innerHeight, text: root.innerText };)";

struct Picture {
  int width = 0, height = 0, stride = 0, channels = 0;
  std::string pixels;
};

Picture decode(const std::string& png) {
  std::unique_ptr<GdkPixbufLoader, decltype(&g_object_unref)> loader(gdk_pixbuf_loader_new(), g_object_unref);
  gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
  gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) throw std::runtime_error("the screenshot is not a picture");
  Picture picture{gdk_pixbuf_get_width(pixbuf),
                  gdk_pixbuf_get_height(pixbuf),
                  gdk_pixbuf_get_rowstride(pixbuf),
                  gdk_pixbuf_get_n_channels(pixbuf),
                  {}};
  picture.pixels.assign(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(pixbuf)),
                        static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height));
  return picture;
}

// Reddish pixels in a thin band at the word's foot, where the checker draws its
// dots (light red where smoothed); the editor's grey text and white page hold none.
int marker_pixels(const Picture& picture, const json& box) {
  int found = 0;
  const int left = static_cast<int>(box["left"].get<double>());
  const int right = static_cast<int>(box["right"].get<double>());
  const int bottom = static_cast<int>(box["bottom"].get<double>());
  for (int y = std::max(0, bottom - 4); y < std::min(picture.height, bottom + 4); ++y) {
    for (int x = std::max(0, left); x < std::min(picture.width, right); ++x) {
      const auto* pixel = reinterpret_cast<const unsigned char*>(picture.pixels.data()) +
                          static_cast<std::size_t>(y * picture.stride + x * picture.channels);
      if (pixel[0] >= 200 && pixel[0] - std::max(pixel[1], pixel[2]) >= 40) ++found;
    }
  }
  return found;
}

const std::vector<std::string> kWords{"nuớc", "Vieejt", "hòa", "hoà", "kĩ", "kỹ", "nước"};

class SpellCheck : public ::testing::Test {
 protected:
  // Real key events on the program's window, as a keyboard sends them.
  void type_on_window(const std::string& text) {
    const std::string window = std::to_string(visible_window(program.pid()));
    ASSERT_EQ(run_tool({"xdotool", "windowfocus", "--sync", window, "type", "--delay", "40", text}, 60s).code, 0);
  }

  // Which words carry the checker's marks, once the picture has settled on `wanted`
  // (within some seconds: the checker runs after the keystrokes); the last picture
  // is kept under `name`.
  std::map<std::string, bool> marks(const std::string& name, const std::map<std::string, bool>& wanted) {
    std::map<std::string, bool> seen;
    for (int attempt = 0; attempt < 40; ++attempt) {
      const json page = program.run(kWordBoxes, {kWords});
      const std::string png = program.session().screenshot_png();
      const Picture picture = decode(png);
      seen.clear();
      last_text = page["text"].get<std::string>() + "\n";
      for (const auto& [word, box] : page["boxes"].items()) {
        const int count = marker_pixels(picture, box);
        seen[word] = count >= 3;
        last_text += word + " " + box.dump() + " " + std::to_string(count) + "\n";
      }
      std::filesystem::create_directories("/tmp/shots");
      std::ofstream("/tmp/shots/spell-" + name + ".png", std::ios::binary) << png;
      if (seen == wanted) break;
      std::this_thread::sleep_for(250ms);
    }
    return seen;
  }

  KeyringDaemon keyring;
  Profile profile;
  DesktopProgram program{profile};
  std::string last_text;
};

TEST_F(SpellCheck, MarksMisspeltWordsNotTheAcceptedSpellingsTakesASuggestionAndStopsWhenSwitchedOff) {
  ASSERT_TRUE(program.wait_for_page());
  ASSERT_TRUE(program.wait_until(kEditorReady));
  program.run(kEmptyBody);
  type_on_window(kTyped);
  const std::map<std::string, bool> typed{{"nuớc", true}, {"Vieejt", true}, {"hòa", false},
                                          {"hoà", false}, {"kĩ", false},    {"kỹ", false}};
  EXPECT_EQ(marks("typed", typed), typed) << last_text;

  // The context menu's suggestions for "nuớc" (the Vietnamese dictionary's first:
  // nuốc, nuộc, nước), the third taken from the keyboard.
  const json page = program.run(kWordBoxes, {kWords});
  const json box = page["boxes"]["nuớc"];
  const std::string window = std::to_string(visible_window(program.pid()));
  const auto geometry = run_tool({"xdotool", "getwindowgeometry", "--shell", window});
  std::istringstream lines(geometry.output);
  int window_height = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("HEIGHT=")) window_height = std::stoi(line.substr(7));
  }
  // The menu bar sits above the view: the view's top is what the window has more.
  const int view_top = window_height - page["innerHeight"].get<int>();
  const int x = static_cast<int>((box["left"].get<double>() + box["right"].get<double>()) / 2);
  const int y = view_top + static_cast<int>(box["bottom"].get<double>()) - 6;
  ASSERT_EQ(
      run_tool({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "3"}).code,
      0);
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(run_tool({"xdotool", "key", "--delay", "150", "Down", "Down", "Down", "Return"}).code, 0);
  ASSERT_TRUE(program.wait_until(
      "document.querySelector('.quillora-editor').innerText.trim() === 'nước Vieejt hòa hoà kĩ kỹ'", 10s))
      << program.run("return document.querySelector('.quillora-editor').innerText").dump();
  const std::map<std::string, bool> corrected{{"nước", false}, {"Vieejt", true}, {"hòa", false},
                                              {"hoà", false},  {"kĩ", false},    {"kỹ", false}};
  EXPECT_EQ(marks("corrected", corrected), corrected) << last_text;

  // Off in the language tab: the setting is stored and the host told; back in the
  // editor nothing is marked, the words typed then included.
  program.click("btn-settings");
  // The tab's button is clicked until the tab shows, as a user clicks again.
  ASSERT_TRUE(program.wait_until("(" + selector("tab-language-config") + "?.click(), " +
                                 selector("switch-spell-check") + "?.offsetParent != null)"));
  ASSERT_TRUE(program.wait_until(selector("switch-spell-check") + ".getAttribute('aria-checked') === 'true'"));
  program.click("switch-spell-check");
  ASSERT_TRUE(program.wait_until(selector("switch-spell-check") + ".getAttribute('aria-checked') === 'false'"));
  std::this_thread::sleep_for(500ms);  // the picture follows the page a frame or two later
  std::ofstream("/tmp/shots/spell-switch-off.png", std::ios::binary) << program.session().screenshot_png();
  program.click("nav-item-workspace");
  ASSERT_TRUE(program.wait_until(kEditorReady));
  program.run(
      "document.querySelector('[data-testid=\"editor-content\"]').editor.chain().focus('end').run(); return true;");
  type_on_window(" nuớc ");
  // Where the checker is on, its marks show well within this.
  std::this_thread::sleep_for(1s);
  const std::map<std::string, bool> off{{"nuớc", false}, {"nước", false}, {"Vieejt", false}, {"hòa", false},
                                        {"hoà", false},  {"kĩ", false},   {"kỹ", false}};
  EXPECT_EQ(marks("off", off), off) << last_text;
  EXPECT_EQ(program.close(), "exit 0");
}

}  // namespace
}  // namespace quillora::desktop
