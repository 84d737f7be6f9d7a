#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "app/worker_queue.hpp"
#include "bridge/command_table.hpp"

namespace quillora::host {

// Queues a task on the main thread's event loop; callable from any thread.
using PostToMainThread = std::function<void(std::function<void()>)>;

// Where blocking commands run and how their replies get back.
struct Background {
  WorkerQueue& workers;
  PostToMainThread post;
};

// Runs `work` on the worker queue and hands the reply text it returns to
// `reply` on the main thread. The worker keeps no copy of `reply`, so the
// page's reply object is only ever touched and released on the main thread.
// `work` is asked to stop when the application ends.
void reply_from_background(const Background& background, std::function<std::string(std::stop_token)> work, Reply reply);

}  // namespace quillora::host
