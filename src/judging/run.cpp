#include "judging/run.h"

#include <algorithm>
#include <exception>
#include <string>

#include "contest/contest_config.h"
#include "contest/judging_settings.h"
#include "judging/cross_check.h"
#include "judging/error_stats.h"
#include "judging/unconfirmed.h"

namespace quillmar::judging {

namespace {

// A stage that fails as a whole is reported and the run goes on with the next stage, as
// the run has no way to stop half-way.
template <typename Stage>
void Guarded(app::Session& session, const char* name, Stage&& stage) {
  if (session.progress().Cancelled()) return;
  session.progress().SetStage(name);
  try {
    stage();
  } catch (const std::exception& e) {
    session.Warn(std::string("ERROR: ") + name + " [" + e.what() + "]");
    session.journal.Line(std::string("!!! ") + name + ": " + e.what() + " !!!");
    session.warnings_to_show = true;
  }
}

bool RepeatsAfterJudging(const app::Session& session) {
  return session.contest->judging.repeats_after_cross_check;
}

bool HasRankColumn(const app::Session& session) {
  const auto& names = contest::kResultColumnNames;
  auto it = std::find(names.begin(), names.end(), "Выпол. разряд");
  auto k = static_cast<std::size_t>(it - names.begin());
  return k < session.result_columns.size() && session.result_columns[k] >= 0;
}

void Repeats(app::Session& session, const StageHooks* hooks, RepeatTiming timing) {
  Guarded(session, "Поиск повторных QSO", [&] { FindRepeats(session, timing); });
  if (hooks && hooks->listener_repeats) {
    Guarded(session, "Поиск повторных QSO (SWL)",
            [&] { hooks->listener_repeats(session, timing); });
  }
}

void Results(app::Session& session, const StageHooks& hooks) {
  if (hooks.build_results) {
    Guarded(session, "Подсчет очков/множителей", [&] { hooks.build_results(session); });
  } else {
    FinishJudgingTiming(session);
  }
  if (session.timing()) session.StopTiming();
}

}  // namespace

void FindRepeats(app::Session& session, RepeatTiming timing) { RepeatCheck(session, timing).Run(); }

void CrossCheckReports(app::Session& session) { CrossCheck(session).Run(); }

void MarkUnconfirmed(app::Session& session) { UnconfirmedMarking(session).Run(); }

void EnableJudging(app::Session& session) {
  app::RunCommands& c = session.commands;
  if (session.settings.manual_judging) {
    c.run = false;
    c.stage_menu = true;
    c.stages = {true, false, false};
  } else {
    c.run = true;
    c.stage_menu = false;
  }
}

void FinishJudgingTiming(app::Session& session) {
  session.journal.Duration("Проведение судейства", session.PhaseElapsed());
  session.StopTiming();
}

namespace {

// The automatic run and the manual stages share these three parts, so that the stages one
// after the other leave the same tables as the run.
void CheckingPart(app::Session& session, const StageHooks& hooks) {
  const bool after = RepeatsAfterJudging(session);
  if (!after) Repeats(session, &hooks, RepeatTiming::kBeforeJudging);
  Guarded(session, "Проверка на подтверждаемость QSO", [&] { CrossCheckReports(session); });
  if (hooks.listener_check) {
    Guarded(session, "Проверка отчетов SWL", [&] { hooks.listener_check(session); });
  }
  if (after) Repeats(session, &hooks, RepeatTiming::kAfterJudging);
}

void MarkingPart(app::Session& session) {
  if (session.contest->config.Int(contest::ConfKey::kKolwoPerehods) != 0) {
    Guarded(session, "Проверка переходов", [&] { CheckBandChanges(session); });
  }
  Guarded(session, "Формирование UBN таблиц", [&] { MarkUnconfirmed(session); });
  Guarded(session, "Статистика ошибок", [&] { BuildErrorStatistics(session); });
}

void ResultsPart(app::Session& session, const StageHooks& hooks) {
  Results(session, hooks);
  if (HasRankColumn(session) && hooks.show_rank_groups) hooks.show_rank_groups(session);
  session.commands.stage_menu = false;
  session.award_commands = true;
}

}  // namespace

bool RunJudging(app::Session& session, const StageHooks& hooks) {
  if (!session.commands.run || !session.HasContest()) return false;
  session.commands.run = false;
  session.StartTiming();
  CheckingPart(session, hooks);
  MarkingPart(session);
  ResultsPart(session, hooks);
  return true;
}

bool RunStage1(app::Session& session, const StageHooks& hooks) {
  app::RunCommands& c = session.commands;
  if (!c.stage_menu || !c.stages[0] || !session.HasContest()) return false;
  session.StartTiming();
  CheckingPart(session, hooks);
  session.StopTiming();
  c.stages[0] = false;
  c.stages[1] = true;
  return true;
}

bool RunStage2(app::Session& session) {
  app::RunCommands& c = session.commands;
  if (!c.stage_menu || !c.stages[1] || !session.HasContest()) return false;
  session.StartTiming();
  MarkingPart(session);
  session.StopTiming();
  c.stages[2] = true;
  return true;
}

bool RunStage3(app::Session& session, const StageHooks& hooks) {
  app::RunCommands& c = session.commands;
  if (!c.stage_menu || !c.stages[2] || !session.HasContest()) return false;
  session.StartTiming();
  c.stages[1] = false;
  c.stages[2] = false;
  ResultsPart(session, hooks);
  return true;
}

}  // namespace quillmar::judging
