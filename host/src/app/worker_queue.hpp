#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace quillora::host {

// Tasks that may block (the keyring, the lock file, the relay) run here, in
// order of arrival, on up to `max_threads` threads started as they are needed.
// Owned by the application: the destructor asks running tasks to stop, drops
// those not started (on the destroying thread) and joins every thread, so no
// task outlives what it uses.
class WorkerQueue {
 public:
  using Task = std::function<void(std::stop_token)>;

  explicit WorkerQueue(std::size_t max_threads);
  ~WorkerQueue();
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;

  void submit(Task task);

 private:
  void work(std::stop_token stop);

  const std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<Task> tasks_;
  std::size_t idle_ = 0;
  std::vector<std::jthread> threads_;  // last: joined before the rest goes
};

}  // namespace quillora::host
