#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace quillora::desktop {

// The accessibility bus of the tests' session (at-spi-bus-launcher), gone at the
// end of the test. A program started after it shows its widgets to assistive
// technologies, and so to the test, as a screen reader reads them.
class AccessibilityBus {
 public:
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

 private:
  pid_t pid_ = -1;
};

// Each menu of the program's menu bar with the names of its items, in order, read
// afresh from the accessibility tree (mnemonic marks are not part of a name).
using MenuBarText = std::vector<std::pair<std::string, std::vector<std::string>>>;
MenuBarText read_menu_bar(pid_t pid);

}  // namespace quillora::desktop
