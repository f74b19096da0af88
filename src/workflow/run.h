#pragma once
// The judging run in its one order, as the judge starts it: at once ("НАЧАТЬ  СУДЕЙСТВО")
// or stage by stage (manual judging), and the re-scoring after manual marks. Every stage
// of every layer is called from here:
//
//   1  repeat search (and the listeners' repeat search) — here or after the cross-check
//      when the contest's judging says "repeats after judging"
//      cross-check, listeners' report check
//   2  band changes (when the contest counts them), marking of unconfirmed QSOs,
//      error statistics
//   3  result tables (points, multipliers, places)
//
// The run owns its timing: it starts with the run (or the stage), and the result building
// ends it with the duration line "Проведение судейства".
//
// Progress: every stage is told to the session's core::Progress as SetStage(name) …
// positions … FinishStage(name). When the progress is Stoppable(), the run asks
// Progress::Cancelled() before each stage and at each report a stage reports; once it is
// set, the run stops, puts the session back as it was before the run (report tables,
// marks, unconfirmed tables, statistics, results, journal, commands) and returns
// kCancelled. A desktop window runs these on a worker
// thread with a progress whose Cancelled() a "Стоп" button sets.
//
// A stage that fails on bad outside data (a cell that is no number, an unreadable file, a
// damaged prefix list: a std::runtime_error) is told in the warnings and the journal, and
// the run goes on with the next stage; any other exception (a std::logic_error such as
// out_of_range) is a programming error and leaves the run.

#include "app/session.h"

namespace quillmar::workflow {

enum class RunOutcome {
  kDone,       // the stages ran (one that failed on bad data is in the journal)
  kRefused,    // its command is not enabled, or no contest is chosen: nothing done
  kCancelled,  // stopped by the judge: the session is as it was before
};

// "НАЧАТЬ  СУДЕЙСТВО": the whole run; refused unless the command is enabled.
RunOutcome RunJudging(app::Session& session);

// Manual judging; each is refused unless its command is enabled. One after the other they
// leave the same tables as the run.
// 1: the repeat searches before or after the cross-check, the cross-check and the
//    listeners' check.
RunOutcome RunStage1(app::Session& session);
// 2: the band changes, the marking of unconfirmed QSOs and the error statistics.
RunOutcome RunStage2(app::Session& session);
// 3: points, multipliers and result tables.
RunOutcome RunStage3(app::Session& session);

// The whole run whether manual judging is on or not (a batch judgement): refused when the
// reports are not read and distributed.
RunOutcome JudgeAll(app::Session& session);

// The run from its marking stage on (unconfirmed QSOs, error statistics, result tables),
// for re-scoring after manual marks: the cross-check and the repeat checks would overwrite
// the judge's decisions. Not stoppable; the caller has put the marks in place.
void RescoreStages(app::Session& session);

// The result stage as the run does it: the re-scoring baseline, points, multipliers and
// result tables, the longest-QSO lines into "Дополнительная информация", and the end of
// the timing with the duration line of the whole judging (none when the build failed).
void BuildResults(app::Session& session);

}  // namespace quillmar::workflow
