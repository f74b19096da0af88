#pragma once
// Work that is independent item by item (reading the report files, marking a report,
// packing a workbook's sheets) may run on several threads. The results never depend on
// how many: each item writes only its own place, and whatever must keep an order (journal
// lines, warnings) is collected per item and given out in item order afterwards.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace quillmar::core {

// The threads such work may use: the machine's processors unless set; at least 1.
std::size_t WorkerThreads();
// 1 runs everything on the calling thread (the tests hold both arrangements against each
// other); 0 goes back to the machine's count.
void SetWorkerThreads(std::size_t count);

// Calls body(i) for every i in [0, count), on up to WorkerThreads() threads, items handed
// out in order as threads come free; body(i, worker) also learns which of the threads
// (0 .. WorkerThreads() - 1) runs it, for scratch state of its own. Returns when all are
// done; the first exception an item threw is thrown again here (the items not yet started
// are skipped).
template <typename Body>
void ParallelFor(std::size_t count, Body&& body) {
  auto call = [&body](std::size_t i, std::size_t worker) {
    if constexpr (std::is_invocable_v<Body&, std::size_t, std::size_t>) {
      body(i, worker);
    } else {
      (void)worker;
      body(i);
    }
  };
  const std::size_t threads = std::min(WorkerThreads(), count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) call(i, 0);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex error_mutex;
  auto work = [&](std::size_t worker) {
    for (;;) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count || failed.load(std::memory_order_relaxed)) return;
      try {
        call(i, worker);
      } catch (...) {
        std::lock_guard lock(error_mutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, t);
    work(0);
  }
  if (error) std::rethrow_exception(error);
}

// Items made on the helper threads and used on the calling thread in item order, while
// later items are being made: make(i, slot) builds item i into the caller's storage
// `slot` (i % window), take(i, slot) then uses it on the calling thread. At most `window`
// items are made ahead of the one being taken, so the storage stays `window` slots however
// many items there are. With one thread each item is made and taken in turn. The first
// exception either throws is thrown again here once the helpers have stopped; no item is
// taken after it.
template <typename Make, typename Take>
void MakeAheadInOrder(std::size_t count, std::size_t window, Make&& make, Take&& take) {
  if (window == 0) window = 1;
  const std::size_t threads = std::min(WorkerThreads(), count);
  if (threads <= 1 || window == 1) {
    for (std::size_t i = 0; i < count; ++i) {
      make(i, i % window);
      take(i, i % window);
    }
    return;
  }
  std::mutex mutex;
  std::condition_variable made_cv;   // an item is ready, or the work stops
  std::condition_variable taken_cv;  // a slot came free, or the work stops
  std::vector<char> ready(window, 0);
  std::size_t next = 0;   // the next item a helper makes
  std::size_t taken = 0;  // items taken so far
  bool stop = false;
  std::exception_ptr error;
  auto fail = [&](std::exception_ptr e) {
    std::lock_guard lock(mutex);
    if (!error) error = std::move(e);
    stop = true;
    made_cv.notify_all();
    taken_cv.notify_all();
  };
  auto work = [&] {
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex);
        if (stop || next >= count) return;
        i = next++;
        // Items are handed out in order, so the one the caller waits for is always being
        // made: no helper waits for a slot the caller cannot free.
        taken_cv.wait(lock, [&] { return stop || i < taken + window; });
        if (stop) return;
      }
      try {
        make(i, i % window);
      } catch (...) {
        fail(std::current_exception());
        return;
      }
      {
        std::lock_guard lock(mutex);
        ready[i % window] = 1;
      }
      made_cv.notify_one();
    }
  };
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) helpers.emplace_back(work);
    try {
      for (std::size_t i = 0; i < count; ++i) {
        {
          std::unique_lock lock(mutex);
          made_cv.wait(lock, [&] { return stop || ready[i % window]; });
          if (stop) break;
        }
        take(i, i % window);
        {
          std::lock_guard lock(mutex);
          ready[i % window] = 0;
          taken = i + 1;
        }
        taken_cv.notify_all();
      }
    } catch (...) {
      fail(std::current_exception());
    }
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace quillmar::core
