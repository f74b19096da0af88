#include "gui/run/stage_runner.h"

#include <exception>

namespace quillmar::gui {

void WindowProgress::SetStage(std::string_view name) {
  Forget();
  emit StageStarted(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void WindowProgress::FinishStage(std::string_view name) {
  emit StageFinished(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void WindowProgress::SetMaximum(std::size_t maximum) {
  maximum_ = maximum;
  step_ = std::max<std::size_t>(1, maximum / 200);
  last_ = static_cast<std::size_t>(-1);
  emit MaximumChanged(static_cast<qint64>(maximum));
}

void WindowProgress::SetPosition(std::size_t position) {
  if (last_ != static_cast<std::size_t>(-1) && position != 0 && position != maximum_ &&
      (position > last_ ? position - last_ : last_ - position) < step_) {
    return;
  }
  last_ = position;
  emit PositionChanged(static_cast<qint64>(position));
}

void WindowProgress::SetColour(core::GaugeColour colour) {
  int alternate = colour == core::GaugeColour::kAlternate ? 1 : 0;
  if (alternate == colour_) return;
  colour_ = alternate;
  emit ColourChanged(alternate);
}

StageRunner::StageRunner(QObject* parent) : QObject(parent), worker_(new QObject) {
  qRegisterMetaType<quillmar::gui::JobKind>();
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.setObjectName("quillmar-stages");
  thread_.start();
}

StageRunner::~StageRunner() {
  // The window waits for a running stage before it goes; should one still run, it is asked
  // to stop and its questions are no longer shown.
  RequestCancel();
  prompter_.Shutdown();
  thread_.quit();
  thread_.wait();
  if (session_) session_->journal.SetListener({});
}

void StageRunner::SetSession(app::Session* session) {
  session_ = session;
  session_->journal.SetListener([this](const std::string& line) {
    // The first line after the reset's clearing tells the window to clear its copy too.
    if (session_->journal.Lines().size() == 1) emit JournalCleared();
    emit JournalLine(QString::fromStdString(line));
  });
}

bool StageRunner::Start(const QString& name, Job job, JobKind kind) {
  if (busy_ || !session_) return false;
  busy_ = true;
  current_ = name;
  progress_.SetCancelled(false);
  progress_.Forget();
  emit Started(name, kind);
  app::Session* session = session_;
  QMetaObject::invokeMethod(
      worker_,
      [this, session, name, job = std::move(job)] {
        QString error;
        // No exception crosses into the window thread: a stage that fails as a whole ends
        // here, and the window tells the judge.
        try {
          job(*session);
        } catch (const std::exception& e) {
          error = QString::fromStdString(e.what());
        } catch (...) {
          error = "unknown error";
        }
        QMetaObject::invokeMethod(
            this,
            [this, name, error] {
              busy_ = false;
              current_.clear();
              emit Finished(name, error);
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace quillmar::gui
