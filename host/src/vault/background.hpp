#pragma once

#include <functional>
#include <string>

#include "bridge/command_table.hpp"

namespace quillora::host {

// Queues a task on the main thread's event loop; callable from any thread.
using PostToMainThread = std::function<void(std::function<void()>)>;

// Runs `work` on a thread of its own and hands the reply text it returns to
// `reply` on the main thread. The worker keeps no copy of `reply`, so the
// page's reply object is only ever touched and released on the main thread.
void reply_from_background(const PostToMainThread& post, std::function<std::string()> work, Reply reply);

}  // namespace quillora::host
