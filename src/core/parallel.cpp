/*
 * Keeps the thread count set for ParallelFor and MakeAheadInOrder; zero means no count has been
 * set.
 */
#include "core/parallel.h"

namespace quillmar::core {

namespace {

std::atomic<std::size_t> g_worker_threads{0};

}  // namespace

std::size_t WorkerThreads() {
  const std::size_t set = g_worker_threads.load(std::memory_order_relaxed);
  if (set > 0) return set;
  // hardware_concurrency may report 0 when the count is unknown, hence the floor of 1.
  return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

void SetWorkerThreads(std::size_t count) {
  g_worker_threads.store(count, std::memory_order_relaxed);
}

}  // namespace quillmar::core
