#pragma once
// The judging run: the judging stages in their fixed order, started at once ("НАЧАТЬ
// СУДЕЙСТВО") or stage by stage (manual judging), with the timing of the elapsed-time
// label and the journal. The listeners' stage and the result building are not this
// library's: the layer above plugs them in through StageHooks.

#include <functional>

#include "app/session.h"
#include "judging/repeats.h"

namespace quillmar::judging {

// The stages the layer above judging provides. Missing hooks are skipped.
struct StageHooks {
  // The listeners' repeat check, right after the repeat search (before or after judging).
  std::function<void(app::Session&, RepeatTiming)> listener_repeats;
  // The listeners' report check, right after the cross-check.
  std::function<void(app::Session&)> listener_check;
  // Points, multipliers and result tables. It ends the timing with FinishJudgingTiming
  // where its journal block says so; the run stops the timing itself when it does not.
  std::function<void(app::Session&)> build_results;
  // Called when the result column map holds "Выпол. разряд": the sports-rank groups are
  // brought to the front.
  std::function<void(app::Session&)> show_rank_groups;
};

// The stages, each over the whole session; without a chosen contest they do nothing.
void FindRepeats(app::Session& session, RepeatTiming timing);
void CrossCheckReports(app::Session& session);
void MarkUnconfirmed(app::Session& session);
// CheckBandChanges (repeats.h) and BuildErrorStatistics (error_stats.h) complete the list.

// Reading and distribution are done: with manual judging the stage drop-down with stage 1
// only, otherwise "НАЧАТЬ  СУДЕЙСТВО".
void EnableJudging(app::Session& session);

// The run, stages in order; false (and nothing done) unless "НАЧАТЬ  СУДЕЙСТВО" is enabled.
bool RunJudging(app::Session& session, const StageHooks& hooks);

// Manual judging; each is refused (false) unless its command is enabled.
// Together they do what the run does.
// 1: the repeat searches before or after the cross-check, the cross-check and the
//    listeners' check.
bool RunStage1(app::Session& session, const StageHooks& hooks);
// 2: the band changes, the marking of unconfirmed QSOs and the error statistics.
bool RunStage2(app::Session& session);
// 3: points, multipliers and result tables (and the sports-rank groups).
bool RunStage3(app::Session& session, const StageHooks& hooks);

// The duration line of the whole judging ("*** Время операции - Проведение судейства:
// ..."), then the timing stops and its seconds are added to the accumulated time.
void FinishJudgingTiming(app::Session& session);

}  // namespace quillmar::judging
