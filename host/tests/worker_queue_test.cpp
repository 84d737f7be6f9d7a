/*
 * Exercises WorkerQueue through three properties: parallel execution, arrival order on one thread,
 * and what destruction does to running and queued tasks. Each test gives the queue an inner scope,
 * so the expectations after it read the shared locals once the destructor has finished.
 */
#include "app/worker_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <set>

using namespace quillora::host;

namespace {

TEST(WorkerQueue, RunsTasksSideBySideUpToItsThreads) {
  std::latch together(2);
  std::mutex mutex;
  std::set<std::thread::id> threads;
  {
    WorkerQueue workers(2);
    for (int index = 0; index < 2; ++index) {
      workers.submit([&](std::stop_token) {
        together.arrive_and_wait();  // only returns when both run at once
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      });
    }
    // Holds the scope open until both tasks have started; otherwise destruction could drop one
    // still queued and leave the other blocked at the latch.
    together.wait();
  }
  EXPECT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(WorkerQueue, RunsInOrderOfArrivalOnOneThread) {
  std::vector<int> order;
  std::latch done(1);
  {
    WorkerQueue workers(1);
    // The lone worker is the only writer, so `order` needs no mutex.
    for (int index = 0; index < 5; ++index) workers.submit([&, index](std::stop_token) { order.push_back(index); });
    workers.submit([&](std::stop_token) { done.count_down(); });
    done.wait();
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(WorkerQueue, EndingStopsTheRunningTaskAndDropsTheRestOnTheEndingThread) {
  std::latch started(1);
  std::atomic<bool> stopped = false;
  std::atomic<bool> second_ran = false;
  std::thread::id dropped_on;
  // Records where the queued task's captures are released.
  struct Witness {
    std::thread::id* released_on;
    ~Witness() { *released_on = std::this_thread::get_id(); }
  };
  {
    WorkerQueue workers(1);
    workers.submit([&](std::stop_token stop) {
      started.count_down();
      while (!stop.stop_requested()) std::this_thread::yield();
      stopped = true;
    });
    std::shared_ptr<Witness> witness(new Witness{&dropped_on});
    workers.submit([&, witness](std::stop_token) { second_ran = true; });
    // Leaves the queued lambda's captures as the owner, so dropping that task runs ~Witness.
    witness.reset();
    // Ensures the first task occupies the sole thread before destruction begins.
    started.wait();
  }
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(second_ran);
  EXPECT_EQ(dropped_on, std::this_thread::get_id());
}

}  // namespace
