/*
 * Runs submitted tasks on a pool that grows only when waiting threads are too few for the queue.
 * One mutex guards the queue, the idle count and the thread list; tasks themselves run without it.
 */
#include "app/worker_queue.hpp"

#include <stdexcept>

namespace quillora::host {

WorkerQueue::WorkerQueue(std::size_t max_threads) : max_threads_(max_threads) {
  if (max_threads == 0) throw std::invalid_argument("a worker queue needs a thread");
}

WorkerQueue::~WorkerQueue() {
  std::deque<Task> dropped;
  std::vector<std::jthread> threads;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
    threads.swap(threads_);
  }
  // Every thread is asked to stop before the first join, so they wind down together. The mutex is
  // free by now, because workers need it to return.
  for (auto& thread : threads) thread.request_stop();
  threads.clear();  // joins
}

void WorkerQueue::submit(Task task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  // A notified thread counts as idle until it wakes. With one idle thread and two quick submits,
  // the second sees 1 < 2 and starts another thread.
  if (idle_ < tasks_.size() && threads_.size() < max_threads_) {
    threads_.emplace_back([this](std::stop_token stop) { work(stop); });
  }
  ready_.notify_one();
}

void WorkerQueue::work(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (true) {
    ++idle_;
    const bool has_task = ready_.wait(lock, stop, [this] { return !tasks_.empty(); });
    --idle_;
    // The wait also returns true when a stop arrives while tasks are queued, so the token is
    // checked again.
    if (!has_task || stop.stop_requested()) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task(stop);
    task = nullptr;  // released before the lock is taken again
    lock.lock();
  }
}

}  // namespace quillora::host
