#pragma once
// The progress gauge of a long stage. The desktop program forwards these calls as signals
// from its worker thread; qlm draws a bar on a terminal; the default does nothing.
//
// A long piece of work reports, in order: SetStage (a stage starts), SetMaximum and
// SetPosition (how far it is), FinishStage (it is done). The judging run gives each of its
// stages such a bracket; a stage that ends by an error or a stop gets its FinishStage too.

#include <cstddef>
#include <string_view>

namespace quillmar::core {

enum class GaugeColour { kNormal, kAlternate };

class Progress {
 public:
  virtual ~Progress() = default;
  // The stage now working, by the name its journal lines give it.
  virtual void SetStage(std::string_view /*name*/) {}
  // The stage named by the last SetStage is over (done, failed or stopped).
  virtual void FinishStage(std::string_view /*name*/) {}
  virtual void SetMaximum(std::size_t /*maximum*/) {}
  virtual void SetPosition(std::size_t /*position*/) {}
  virtual void SetColour(GaugeColour /*colour*/) {}
  // Lets a window stay alive between items; a batch run ignores it.
  virtual void ProcessPending() {}
  // True once the judge asked the work to stop ("Стоп", or the window closed mid-stage);
  // may be set from another thread. Reading checks it between reports; the judging run
  // checks it between stages and at every report a stage reports (SetPosition,
  // ProcessPending), and a stopped run puts the session back as it was before the run.
  virtual bool Cancelled() const { return false; }
  // Whether Cancelled() may turn true at all. The judging run heeds a stop, and keeps the
  // copy of the session it needs for putting it back, only for such a progress: a batch
  // run is never stopped, and at millions of QSOs the copy would cost gigabytes.
  virtual bool Stoppable() const { return false; }
  void Reset() { SetPosition(0); }
};

}  // namespace quillmar::core
