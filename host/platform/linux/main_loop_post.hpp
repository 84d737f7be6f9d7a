#pragma once

#include <functional>

namespace quillora::host {

// Runs `task` on the thread that runs GLib's default main context (the GTK
// main thread); safe to call from any thread.
void post_to_main_loop(std::function<void()> task);

}  // namespace quillora::host
