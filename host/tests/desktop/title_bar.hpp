#pragma once

namespace quillora::desktop {

// What a window manager sends when the user clicks the title bar's close
// button (WM_DELETE_WINDOW); the test display has no window manager of its own.
void click_title_bar_close(unsigned long window);

}  // namespace quillora::desktop
