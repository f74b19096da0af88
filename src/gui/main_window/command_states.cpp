/*
 * Turns the session's run commands and settings into the window's enabled flags, and formats the
 * run time.
 */
#include "gui/main_window/command_states.h"

namespace quillmar::gui {

CommandStates CommandStatesOf(const app::Session& session, bool busy) {
  CommandStates s;
  s.stage_menu_visible = session.settings.manual_judging;
  // While a stage runs, every flag except the stage menu's visibility stays false.
  if (busy) return s;
  const app::RunCommands& c = session.commands;
  s.open_folder = session.HasContest();
  s.check_reports = c.check_reports;
  // Manual judging swaps the run button for the stage menu.
  s.run = c.run && !session.settings.manual_judging;
  s.stage_menu = c.stage_menu && session.settings.manual_judging;
  if (s.stage_menu) s.stages = c.stages;
  s.reload = !session.report_folder.empty() && session.HasContest();
  s.judging_settings = session.HasContest();
  s.repair_contest = c.repair_contest;
  s.claimed_results = c.claimed_results && !session.reports.empty();
  s.award_commands = session.award_commands;
  s.results = !session.results.empty();
  s.choose_contest = true;
  return s;
}

QString ElapsedText(long long seconds) {
  if (seconds < 60) return QString("Общее время: %1 сек.").arg(seconds);
  // 125 seconds gives "2 мин. 5 сек.".
  return QString("Общее время: %1 мин. %2 сек.").arg(seconds / 60).arg(seconds % 60);
}

}  // namespace quillmar::gui
