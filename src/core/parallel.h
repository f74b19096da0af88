#pragma once
// Work that is independent item by item (reading the report files, marking a report,
// packing a workbook's sheets) may run on several threads. The results never depend on
// how many: each item writes only its own place, and whatever must keep an order (journal
// lines, warnings) is collected per item and given out in item order afterwards.

#include <algorithm>
#include <atomic>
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

}  // namespace quillmar::core
