#pragma once
// The progress gauge of a long stage. The desktop program forwards these calls as signals
// from its worker thread; qlm draws a bar on a terminal; the default does nothing.

#include <cstddef>

namespace quillmar::core {

enum class GaugeColour { kNormal, kAlternate };

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetMaximum(std::size_t /*maximum*/) {}
  virtual void SetPosition(std::size_t /*position*/) {}
  virtual void SetColour(GaugeColour /*colour*/) {}
  // Lets a window stay alive between items; a batch run ignores it.
  virtual void ProcessPending() {}
  // True once the judge asked the stage to stop (the desktop program when its window is
  // closed mid-stage). Reading checks it between reports and the run between stages.
  virtual bool Cancelled() const { return false; }
  void Reset() { SetPosition(0); }
};

}  // namespace quillmar::core
