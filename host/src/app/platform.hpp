#pragma once

#include <string>

namespace quillora::host {

struct StartOptions {
  // Lets a WebDriver session drive the window (WebKit automation). Only the
  // test build (quillora-automation) ever sets it.
  bool automation = false;
  // The test build only: the one authority bundle the image fetch trusts, so
  // the desktop tests can serve pictures from a loopback stand-in.
  std::string image_authority;
};

// Runs the desktop program until its window is gone; returns the exit status.
// Implemented once per platform under host/platform/<os>/.
int run_desktop_app(int argc, char** argv, const StartOptions& options);

// Why the user's build refuses --automation, in the language of the user's session.
std::string automation_refusal();

}  // namespace quillora::host
