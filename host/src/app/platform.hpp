#pragma once

namespace quillora::host {

struct StartOptions {
  // Lets a WebDriver session drive the window (WebKit automation); off by default.
  bool automation = false;
};

// Runs the desktop program until its window is gone; returns the exit status.
// Implemented once per platform under host/platform/<os>/.
int run_desktop_app(int argc, char** argv, const StartOptions& options);

}  // namespace quillora::host
