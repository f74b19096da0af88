#include "workflow/run.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "contest/contest_config.h"
#include "judging/error_stats.h"
#include "judging/run.h"
#include "scoring/results.h"
#include "scoring/swl.h"
#include "workflow/manual_marks.h"
#include "workflow/run_state.h"

namespace quillmar::workflow {

namespace {

using judging::RepeatTiming;

// Thrown through a stage once the judge asked to stop. It is no std::exception, so that
// no stage's handling of its own input errors can take it for one.
struct Stopped {};

// The session's progress during a stoppable run: everything is passed on, and the stop is
// asked for when a stage starts and whenever a stage reports a position or a pause
// between reports.
class StoppableProgress : public core::Progress {
 public:
  explicit StoppableProgress(core::Progress& inner) : inner_(inner) {}

  void SetStage(std::string_view name) override {
    Check();
    inner_.SetStage(name);
  }
  void FinishStage(std::string_view name) override { inner_.FinishStage(name); }
  void SetMaximum(std::size_t maximum) override { inner_.SetMaximum(maximum); }
  void SetPosition(std::size_t position) override {
    inner_.SetPosition(position);
    Check();
  }
  void SetColour(core::GaugeColour colour) override { inner_.SetColour(colour); }
  void ProcessPending() override {
    inner_.ProcessPending();
    Check();
  }
  bool Cancelled() const override { return inner_.Cancelled(); }
  bool Stoppable() const override { return true; }

 private:
  void Check() const {
    if (inner_.Cancelled()) throw Stopped{};
  }
  core::Progress& inner_;
};

// A stage that fails on outside data is reported and the run goes on with the next stage,
// as the stages after it still have tables to work on. The engine throws every such fault
// as a std::runtime_error: a cell that must be a number (judging::ConversionError,
// scoring::NotANumberError), a damaged prefix list or multiplier table
// (scoring::PrefixListError, MultiplierCellError), a file that cannot be read
// (core::FileError), a damaged country or contest file. A std::logic_error (out_of_range,
// invalid_argument), bad_alloc or anything else is a fault of the program: it leaves the
// run, so that tests and the judge see it instead of a skipped stage.
template <typename Stage>
void Guarded(app::Session& session, const char* name, Stage&& stage) {
  core::Progress& progress = session.progress();
  progress.SetStage(name);
  struct Finish {
    core::Progress& progress;
    const char* name;
    ~Finish() { progress.FinishStage(name); }
  } finish{progress, name};
  try {
    stage();
  } catch (const std::runtime_error& e) {
    session.Warn(std::string("ERROR: ") + name + " [" + e.what() + "]");
    session.journal.Line(std::string("!!! ") + name + ": " + e.what() + " !!!");
    session.warnings_to_show = true;
  }
}

// Runs `body` with the stop checks in place when the session's progress can be stopped. A
// stopped body leaves the session as it was before; any other exception leaves the run as
// it is.
template <typename Body>
RunOutcome Stoppable(app::Session& session, Body&& body) {
  if (!session.progress().Stoppable()) {
    body();
    return RunOutcome::kDone;
  }
  RunState before(session);
  core::Progress& outer = session.progress();
  StoppableProgress progress(outer);
  session.SetProgress(progress);
  struct PutBack {
    app::Session& session;
    core::Progress& outer;
    ~PutBack() { session.SetProgress(outer); }
  } put_back{session, outer};
  try {
    body();
  } catch (const Stopped&) {
    before.Restore(session);
    return RunOutcome::kCancelled;
  }
  return RunOutcome::kDone;
}

void Repeats(app::Session& session, RepeatTiming timing) {
  Guarded(session, "Поиск повторных QSO", [&] { judging::FindRepeats(session, timing); });
  Guarded(session, "Поиск повторных QSO (SWL)",
          [&] { scoring::FindSwlRepeats(session, timing); });
}

}  // namespace

void BuildResults(app::Session& session) {
  Guarded(session, "Подсчет очков/множителей", [&] {
    // Every build starts from a baseline re-scoring can return to (manual marks).
    TakeScoringBaseline(session);
    scoring::ResultBuild build = scoring::BuildResultTables(session);
    // The longest-distance lines belong to the "Дополнительная информация" box, as the
    // participation rules' reason lines do.
    for (const std::string& line : build.max_qrb_lines) {
      if (!session.extra_info.empty()) session.extra_info += "\r\n";
      session.extra_info += line;
    }
    session.journal.Duration("Проведение судейства", session.PhaseElapsed());
    session.StopTiming();
    session.journal.Separator();
  });
  if (session.timing()) session.StopTiming();
}

namespace {

// The automatic run and the manual stages share these three parts, so that the stages one
// after the other leave the same tables as the run.
void CheckingPart(app::Session& session) {
  const bool after = session.contest->judging.repeats_after_cross_check;
  if (!after) Repeats(session, RepeatTiming::kBeforeJudging);
  Guarded(session, "Проверка на подтверждаемость QSO",
          [&] { judging::CrossCheckReports(session); });
  Guarded(session, "Проверка отчетов SWL", [&] { scoring::CheckSwlReports(session); });
  if (after) Repeats(session, RepeatTiming::kAfterJudging);
}

void MarkingPart(app::Session& session) {
  if (session.contest->config.Int(contest::ConfKey::kKolwoPerehods) != 0) {
    Guarded(session, "Проверка переходов", [&] { judging::CheckBandChanges(session); });
  }
  Guarded(session, "Формирование UBN таблиц", [&] { judging::MarkUnconfirmed(session); });
  Guarded(session, "Статистика ошибок", [&] { judging::BuildErrorStatistics(session); });
}

void ResultsPart(app::Session& session) {
  BuildResults(session);
  session.commands.stage_menu = false;
  session.award_commands = true;
}

}  // namespace

RunOutcome RunJudging(app::Session& session) {
  if (!session.commands.run || !session.HasContest()) return RunOutcome::kRefused;
  return Stoppable(session, [&] {
    session.commands.run = false;
    session.StartTiming();
    CheckingPart(session);
    MarkingPart(session);
    ResultsPart(session);
  });
}

RunOutcome RunStage1(app::Session& session) {
  app::RunCommands& c = session.commands;
  if (!c.stage_menu || !c.stages[0] || !session.HasContest()) return RunOutcome::kRefused;
  return Stoppable(session, [&] {
    session.StartTiming();
    CheckingPart(session);
    session.StopTiming();
    c.stages[0] = false;
    c.stages[1] = true;
  });
}

RunOutcome RunStage2(app::Session& session) {
  app::RunCommands& c = session.commands;
  if (!c.stage_menu || !c.stages[1] || !session.HasContest()) return RunOutcome::kRefused;
  return Stoppable(session, [&] {
    session.StartTiming();
    MarkingPart(session);
    session.StopTiming();
    c.stages[2] = true;
  });
}

RunOutcome RunStage3(app::Session& session) {
  app::RunCommands& c = session.commands;
  if (!c.stage_menu || !c.stages[2] || !session.HasContest()) return RunOutcome::kRefused;
  return Stoppable(session, [&] {
    session.StartTiming();
    c.stages[1] = false;
    c.stages[2] = false;
    ResultsPart(session);
  });
}

RunOutcome JudgeAll(app::Session& session) {
  // The manual-judging preference is the window's: a batch judgement is always the whole
  // run, once the reports are read and distributed (either command enabled).
  app::RunCommands& c = session.commands;
  const bool was_enabled = c.run;
  if (c.stage_menu && c.stages[0]) c.run = true;
  const RunOutcome outcome = RunJudging(session);
  if (outcome == RunOutcome::kCancelled) c.run = was_enabled;
  return outcome;
}

void RescoreStages(app::Session& session) {
  Guarded(session, "Формирование UBN таблиц", [&] { judging::MarkUnconfirmed(session); });
  Guarded(session, "Статистика ошибок", [&] { judging::BuildErrorStatistics(session); });
  BuildResults(session);
}

}  // namespace quillmar::workflow
