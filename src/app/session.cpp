/*
 * Holds one judging session's state: settings loaded from the home folder, the loaded reports and
 * participants, the derived tables and warnings, and a phase timer that adds to an accumulated
 * seconds count. The constructor ends with Reset, which empties every collection and rebuilds each
 * fixed table with only its heading row, so later stages add data rows from row 1.
 */
#include "app/session.h"

namespace quillmar::app {

Session::Session(std::filesystem::path home, core::Prompter& prompter, core::Progress& progress)
    : settings(ProgramSettings::Load(home)),
      home_(std::move(home)),
      prompter_(&prompter),
      progress_(&progress) {
  Reset();
}

std::chrono::milliseconds Session::PhaseElapsed() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               phase_start_);
}

std::chrono::milliseconds Session::StopTiming() {
  auto elapsed = PhaseElapsed();
  // Only a running phase adds to the total, and only whole seconds: 2,999 ms adds 2, and the
  // remainder is dropped.
  if (timing_) accumulated_seconds += elapsed.count() / 1000;
  timing_ = false;
  return elapsed;
}

void Session::Reset() {
  timing_ = false;
  accumulated_seconds = 0;
  report_files.clear();
  subfolders.clear();
  skipped_files.clear();
  not_loaded.clear();
  filter_configured = false;
  report_paths.Clear();
  // Each rebuilt table starts with its heading as row 0; data rows are added below it.
  report_paths.Resize(1, static_cast<std::size_t>(ReportPathCol::kCount));
  report_paths.SetRow(0, {"Файл", "Позывной"});
  to_judge = 0;
  report_sources.clear();
  report_tree.clear();
  reports.clear();
  participants.clear();
  distribution.Clear();
  distribution.Resize(1, static_cast<std::size_t>(DistributionCol::kCount));
  distribution.SetRow(0, {"Позывной", "Подгруппа", "Фильтр"});
  subgroup_choices.clear();
  unassigned.clear();
  software.Clear();
  software.Resize(1, 3);
  software.SetRow(0, {"Наименование ПО", "Участники", "Количество"});
  stat_countries.Clear();
  stat_regions.Clear();
  region_prefixes.clear();
  team_regions.Clear();
  team_regions.Resize(1, 3);
  team_regions.SetRow(0, {"Место", "Наименование субъекта РФ", "Условное обозначение"});
  missing_reports.Clear();
  missing_reports.Resize(1, 4);
  missing_reports.SetRow(0, {"Позывной", "QSO", "В отчетах", "В отчетах участников"});
  error_stats.Clear();
  results.clear();
  result_columns.clear();
  extra_info.clear();
  warnings.clear();
  run_warnings.clear();
  journal.Clear();
  manual_marks.clear();
  scoring_baseline.reset();
  points_credit.clear();
  mults_credit.clear();
  warnings_to_show = false;
  award_commands = false;
  // The stage commands keep their states until reading sets them again.
  commands.check_reports = false;
  commands.run = false;
  commands.repair_contest = false;
  progress_->Reset();
}

int Session::FindParticipant(std::string_view call) const {
  for (std::size_t i = 0; i < participants.size(); ++i) {
    // Linear search: the index of the first equal entry is returned, or -1 when no entry equals
    // the call.
    if (participants[i] == call) return static_cast<int>(i);
  }
  return -1;
}

void Session::Warn(const std::string& line) {
  // Lines are joined with newlines; an empty line still adds a separator to warnings but is not
  // kept in run_warnings.
  if (!warnings.empty()) warnings += '\n';
  warnings += line;
  if (!line.empty()) run_warnings.push_back(line);
}

}  // namespace quillmar::app
