/*
 * Tests MakeAheadInOrder. It calls make for each item on worker threads, writing into a ring of
 * window slots, and calls take for each item in order; item i always uses slot i % window. The
 * tests check order, the window limit, that a failure on either side stops the run, and that zero
 * items calls nothing.
 */
#include "core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quillmar::core {
namespace {

// Sets the thread count for one test and puts the machine's back afterwards.
class WorkerThreadsScope {
 public:
  explicit WorkerThreadsScope(std::size_t count) { SetWorkerThreads(count); }
  ~WorkerThreadsScope() { SetWorkerThreads(0); }
};

// Every mix of thread count and window size is run. taken_count is atomic because make reads it
// from worker threads.
TEST(MakeAheadInOrder, TakesEveryItemInOrderAndNeverMakesMoreThanTheWindowAhead) {
  for (std::size_t threads : {1, 2, 4}) {
    for (std::size_t window : {1, 3, 16}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, window " + std::to_string(window));
      WorkerThreadsScope scope(threads);
      constexpr std::size_t kCount = 300;
      std::vector<std::size_t> slots(window, 0);
      std::vector<std::size_t> taken;
      std::atomic<std::size_t> taken_count{0};
      std::atomic<bool> too_far_ahead{false};
      MakeAheadInOrder(
          kCount, window,
          [&](std::size_t i, std::size_t slot) {
            // Item i may be made only once item i - window has been taken.
            if (i >= taken_count.load() + window) too_far_ahead = true;
            if (i % 7 == 0) std::this_thread::yield();  // lets later items overtake
            // Storing i * i lets take check that the slot still holds the value made for its own
            // item and was not overwritten by item i + window first.
            slots[slot] = i * i;
          },
          [&](std::size_t i, std::size_t slot) {
            EXPECT_EQ(slot, i % window);
            EXPECT_EQ(slots[slot], i * i);
            taken.push_back(i);
            ++taken_count;
          });
      ASSERT_EQ(taken.size(), kCount);
      for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(taken[i], i);
      EXPECT_FALSE(too_far_ahead.load());
    }
  }
}

// Item 50 throws in make on one pass and in take on the other. The exception must come out of
// MakeAheadInOrder, and only items 0 to 49, at most, are taken.
TEST(MakeAheadInOrder, StopsAtTheFirstFailureOfEitherSide) {
  for (bool failing_make : {true, false}) {
    SCOPED_TRACE(failing_make ? "make throws" : "take throws");
    WorkerThreadsScope scope(2);
    std::vector<std::size_t> slots(4, 0);
    std::vector<std::size_t> taken;
    const auto run = [&] {
      MakeAheadInOrder(
          1000, slots.size(),
          [&](std::size_t i, std::size_t slot) {
            if (failing_make && i == 50) throw std::runtime_error("item 50");
            slots[slot] = i;
          },
          [&](std::size_t i, std::size_t slot) {
            if (!failing_make && i == 50) throw std::runtime_error("item 50");
            taken.push_back(slots[slot]);
          });
    };
    EXPECT_THROW(run(), std::runtime_error);
    // Nothing at or after the failing item is taken, and what was taken came in order.
    ASSERT_LE(taken.size(), 50u);
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
  }
  // With zero items neither make nor take is ever called.
  WorkerThreadsScope scope(2);
  bool called = false;
  MakeAheadInOrder(
      0, 4, [&](std::size_t, std::size_t) { called = true; },
      [&](std::size_t, std::size_t) { called = true; });
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quillmar::core
