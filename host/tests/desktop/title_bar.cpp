/*
 * Asks a window to close through a short-lived display connection of its own, sending a message
 * the program can answer with its normal shutdown instead of destroying the window.
 */
#include "title_bar.hpp"

// Kept apart: Xlib's macros (Status, None, True) clash with other headers.
#include <X11/Xlib.h>

#include <memory>
#include <stdexcept>

namespace quillora::desktop {

void click_title_bar_close(unsigned long window) {
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) throw std::runtime_error("cannot open the display");
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  // XSendEvent may leave the request in Xlib's buffer; flushing hands it to the server.
  XFlush(display.get());
}

}  // namespace quillora::desktop
