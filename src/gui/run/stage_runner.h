#pragma once
// Runs the stages of the judging on one worker thread, one at a time. A stage is a job
// over the session; while it runs the window reads none of the session's tables, and the
// gauge and the journal reach the window as queued signals.

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

#include "app/session.h"
#include "core/progress.h"
#include "gui/run/window_prompter.h"

namespace quillmar::gui {

using Job = std::function<void(app::Session&)>;

// The gauge of the session, called on the worker thread. Positions are passed on only when
// the gauge would move visibly, so a stage that steps over millions of rows does not flood
// the window with signals. A stage's start and end reach the window as StageStarted and
// StageFinished; Cancelled() is what "Стоп" (RequestCancel) set.
class WindowProgress : public QObject, public core::Progress {
  Q_OBJECT
 public:
  void SetStage(std::string_view name) override;
  void FinishStage(std::string_view name) override;
  void SetMaximum(std::size_t maximum) override;
  void SetPosition(std::size_t position) override;
  void SetColour(core::GaugeColour colour) override;
  bool Cancelled() const override { return cancelled_; }
  bool Stoppable() const override { return true; }
  void SetCancelled(bool on) { cancelled_ = on; }
  // A new stage starts from a gauge the window has emptied.
  void Forget() {
    last_ = static_cast<std::size_t>(-1);
    colour_ = -1;
  }

 signals:
  void StageStarted(const QString& name);
  void StageFinished(const QString& name);
  void MaximumChanged(qint64 maximum);
  void PositionChanged(qint64 position);
  void ColourChanged(int alternate);

 private:
  std::atomic<bool> cancelled_{false};
  std::size_t maximum_ = 0;
  std::size_t step_ = 1;
  std::size_t last_ = static_cast<std::size_t>(-1);
  int colour_ = -1;
};

// What a job does to the window's commands and timing, told with the job.
struct JobKind {
  bool timed = false;   // the elapsed-time label runs while it works (the run, the stages)
  bool resets = false;  // it starts with the reset (folder opening, reload)
};

class StageRunner : public QObject {
  Q_OBJECT
 public:
  explicit StageRunner(QObject* parent = nullptr);
  ~StageRunner() override;

  WindowPrompter& prompter() { return prompter_; }
  WindowProgress& progress() { return progress_; }
  // The session the jobs run over; its journal's lines are passed on as JournalLine.
  void SetSession(app::Session* session);

  bool Busy() const { return busy_; }
  const QString& current() const { return current_; }
  // Starts the job on the worker thread; false (and nothing started) while one runs.
  bool Start(const QString& name, Job job, JobKind kind = {});
  // Asks the running job to stop at its next check (between reports, between stages); a
  // judging run then puts the session back as it was before it (workflow/run.h).
  void RequestCancel() { progress_.SetCancelled(true); }
  bool CancelRequested() const { return progress_.Cancelled(); }

 signals:
  void Started(const QString& name, quillmar::gui::JobKind kind);
  // `error` is empty when the job ended normally.
  void Finished(const QString& name, const QString& error);
  void JournalLine(const QString& line);
  // The journal was emptied by the reset (before the first line after it).
  void JournalCleared();

 private:
  QThread thread_;
  QObject* worker_;  // lives on thread_; its events run the jobs
  WindowPrompter prompter_;
  WindowProgress progress_;
  app::Session* session_ = nullptr;
  bool busy_ = false;
  QString current_;
};

}  // namespace quillmar::gui

Q_DECLARE_METATYPE(quillmar::gui::JobKind)
