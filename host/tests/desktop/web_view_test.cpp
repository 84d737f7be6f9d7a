// What the web view lets a server or a page script do: draw a sign-in dialog over
// the program, or read answers of hosts and loopback ports the user never set up.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "page_scripts.hpp"
#include "relay_stand_in.hpp"
// Last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quillora::desktop {
namespace {

namespace fs = std::filesystem;

// The window as the screen shows it: unlike the driver's screenshot, which is
// the page alone, it holds whatever GTK draws over the page.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Picture window_picture(unsigned long window) {
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) throw std::runtime_error("no display");
  XWindowAttributes attributes{};
  XGetWindowAttributes(display.get(), window, &attributes);
  const auto destroy = [](XImage* image) { XDestroyImage(image); };
  std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
      destroy);
  if (!image) throw std::runtime_error("cannot read the window's picture");
  Picture picture{attributes.width, attributes.height, {}};
  picture.rgb.reserve(static_cast<std::size_t>(picture.width * picture.height * 3));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      for (int shift : {16, 8, 0}) picture.rgb.push_back(static_cast<unsigned char>((pixel >> shift) & 0xff));
    }
  }
  return picture;
}

void save_png(const Picture& picture, const fs::path& path) {
  std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> pixbuf(
      gdk_pixbuf_new_from_data(picture.rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, picture.width, picture.height,
                               picture.width * 3, nullptr, nullptr),
      g_object_unref);
  gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", nullptr, nullptr);
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

int port_of(const RelayStandIn& server) {
  return std::stoi(server.base_url().substr(server.base_url().rfind(':') + 1));
}

// One program that accepts the stand-ins' certificate, with a keyring for its vault.
class WebView : public ::testing::Test {
 protected:
  void SetUp() override {
    program = std::make_unique<DesktopProgram>(profile, EnvironmentChanges{}, json{{"acceptInsecureCerts", true}});
    ASSERT_TRUE(program->wait_for_page());
    // The workspace is up: the loader is gone.
    ASSERT_TRUE(program->wait_until(selector("btn-topbar-publish") + " !== null"));
  }
  void TearDown() override {
    if (program) {
      EXPECT_EQ(program->close(), "exit 0");
    }
  }

  // Replaces the vault's connections, as the settings do when one is saved or removed.
  void store_connections(const json& data) {
    const json revision = program->run(kStoreConnections, json::array({data}));
    ASSERT_TRUE(revision.is_number()) << revision.dump();
  }

  // A publishing request as page script could send it: its answer, read whole.
  std::string read_answer(const std::string& address) {
    return program->run(R"(
      return fetch(arguments[0], {
        method: 'POST',
        headers: {'Content-Type': 'application/json', 'X-Webhook-Token': 'tok'},
        body: '{}', credentials: 'omit', redirect: 'error', cache: 'no-store',
      }).then(async (response) => response.status + ' ' + await response.text(), (error) => 'threw ' + error.name);)",
                        {address});
  }

  StandInCertificates certificates;
  KeyringDaemon keyring;
  Profile profile;
  std::unique_ptr<DesktopProgram> program;
};

RelayStandIn::Answer sign_in_challenge(const RelayStandIn::Request&) {
  RelayStandIn::Answer answer = RelayStandIn::json_answer(401, R"({"error":"sign in"})");
  answer.head += "\r\nWWW-Authenticate: Basic realm=\"Quillora: your session expired, sign in again\"";
  return answer;
}

TEST_F(WebView, RefusesEverySignInRequestWithoutADialog) {
  RelayStandIn image_server(certificates.file("server.pem"), certificates.file("server.key"), sign_in_challenge);
  RelayStandIn api_server("", "", sign_in_challenge);
  // Configured targets: their answers are the page's to read, challenges included.
  store_connections(
      {{"webhook", {{"webhookUrl", api_server.base_url() + "/hook"}}},
       {"wordpress", {{"siteUrl", image_server.base_url()}, {"username", "u"}, {"applicationPassword", "p"}}}});
  const unsigned long window = visible_window(program->pid());

  // A featured image and a fetch in its default mode, as the AI calls send it.
  // A dialog would hold both until the user answered it.
  const json outcome = program->run(R"(
    const [imageAddress, fetchAddress] = arguments;
    const settled = (promise) =>
        Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve('still waiting'), 8000))]);
    const picture = new Promise((resolve) => {
      const image = document.createElement('img');
      image.style.cssText = 'position: fixed; left: 0; top: 0; width: 1px; height: 1px; opacity: 0';
      image.onload = () => resolve('loaded');
      image.onerror = () => resolve('failed');
      image.src = imageAddress;
      document.body.appendChild(image);
    });
    const fetched = fetch(fetchAddress).then((response) => 'status ' + response.status, (error) => 'threw ' + error.name);
    return Promise.all([settled(picture), settled(fetched)]);)",
                                    {image_server.base_url() + "/featured.png", api_server.base_url() + "/v1/models"});
  const fs::path shown = fs::current_path() / "web-view-sign-in.png";
  save_png(window_picture(window), shown);

  EXPECT_EQ(outcome, json({"failed", "threw TypeError"})) << "window as shown: " << shown;
  EXPECT_EQ(image_server.requests().size(), 1u);
  EXPECT_EQ(api_server.requests().size(), 1u);
  // Each challenge reached the host, which refused it.
  const std::string diagnostics = program->record().error_output();
  EXPECT_EQ(count_of(diagnostics, "refused a sign-in request"), 2u) << diagnostics;
  for (const auto* server : {&image_server, &api_server}) {
    EXPECT_NE(diagnostics.find("127.0.0.1:" + std::to_string(port_of(*server))), std::string::npos) << diagnostics;
  }
  // No other window opened (the picture shows what was drawn over the page).
  const auto windows = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program->pid())});
  EXPECT_EQ(count_of(windows.output, "\n"), 1u) << windows.output;
}

// Answers like a webhook receiver or a site's API: no CORS header at all.
RelayStandIn::Answer receiver(const RelayStandIn::Request& request) {
  return RelayStandIn::json_answer(request.method == "POST" ? 201 : 200, R"({"id":7})");
}

TEST_F(WebView, LetsPageScriptReadOnlyTheConfiguredTargets) {
  RelayStandIn webhook("", "", receiver);
  RelayStandIn other_port("", "", receiver);
  RelayStandIn site(certificates.file("server.pem"), certificates.file("server.key"), receiver);
  RelayStandIn other_site(certificates.file("server.pem"), certificates.file("server.key"), receiver);
  const std::string webhook_address = webhook.base_url() + "/hook";
  const std::string site_address = "https://localhost:" + std::to_string(port_of(site)) + "/wp-json/wp/v2/posts";
  store_connections({{"webhook", {{"webhookUrl", webhook_address}}},
                     {"wordpress",
                      {{"siteUrl", "https://localhost:" + std::to_string(port_of(site))},
                       {"username", "u"},
                       {"applicationPassword", "p"}}}});

  EXPECT_EQ(read_answer(webhook_address), R"(201 {"id":7})");
  EXPECT_EQ(read_answer(site_address), R"(201 {"id":7})");
  // The same loopback host on a port nobody typed in: stopped before it leaves.
  EXPECT_EQ(read_answer(other_port.base_url() + "/hook"), "threw TypeError");
  EXPECT_EQ(other_port.requests().size(), 0u);
  // An HTTPS server nobody configured, under another loopback name than the
  // site's (which WebKit's pattern opens too): held like the other port.
  EXPECT_EQ(read_answer(other_site.base_url() + "/wp-json/wp/v2/posts"), "threw TypeError");
  EXPECT_EQ(other_site.requests().size(), 0u);

  // The webhook moved to the other port: the one it left is out of reach.
  store_connections({{"webhook", {{"webhookUrl", other_port.base_url() + "/hook"}}}});
  EXPECT_EQ(read_answer(other_port.base_url() + "/hook"), R"(201 {"id":7})");
  EXPECT_EQ(read_answer(webhook_address), "threw TypeError");
  EXPECT_EQ(webhook.requests().size(), 1u);
}

}  // namespace
}  // namespace quillora::desktop
