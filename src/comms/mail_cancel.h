#pragma once
// The stop button of a mailing or a reception. The window thread calls Cancel(); the worker
// asks Cancelled() between items and waits out the pause between two letters in WaitFor(),
// which returns at once when the judge stops the run, so a pause never holds the window.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quillmar::comms {

class CancelFlag {
 public:
  void Cancel() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
  }
  // Arms the flag again for the next run.
  void Clear() {
    std::lock_guard lock(mutex_);
    cancelled_ = false;
  }
  bool Cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
  }
  // Waits `pause`; false when the run was cancelled before or during the wait.
  bool WaitFor(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, pause, [this] { return cancelled_; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool cancelled_ = false;
};

}  // namespace quillmar::comms
