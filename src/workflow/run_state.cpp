/*
 * Snapshots everything a judging run can change in a session and puts it back when a run is
 * stopped. The constructor copies the session's tables, lists and flags, deep-clones each report
 * and keeps only the journal's line count. Restore moves the snapshot back into the session, so
 * one snapshot serves one Restore.
 */
#include "workflow/run_state.h"

namespace quillmar::workflow {

RunState::RunState(const app::Session& session)
    : contest_(session.contest),
      report_sources_(session.report_sources),
      participants_(session.participants),
      distribution_(session.distribution),
      subgroup_choices_(session.subgroup_choices),
      unassigned_(session.unassigned),
      missing_reports_(session.missing_reports),
      error_stats_(session.error_stats),
      results_(session.results),
      result_columns_(session.result_columns),
      extra_info_(session.extra_info),
      warnings_(session.warnings),
      run_warnings_(session.run_warnings),
      journal_lines_(session.journal.Lines().size()),
      commands_(session.commands),
      manual_marks_(session.manual_marks),
      scoring_baseline_(session.scoring_baseline),
      points_credit_(session.points_credit),
      mults_credit_(session.mults_credit),
      warnings_to_show_(session.warnings_to_show),
      award_commands_(session.award_commands),
      accumulated_seconds_(session.accumulated_seconds) {
  // Reports are cloned rather than shared, so later edits the stages make to the report objects do
  // not reach the snapshot. A null report stays null.
  reports_.reserve(session.reports.size());
  for (const auto& report : session.reports) {
    reports_.push_back(report ? report->Clone() : nullptr);
  }
}

void RunState::Restore(app::Session& session) {
  // Fields are moved out of the snapshot, so after Restore it no longer holds the saved state.
  session.contest = std::move(contest_);
  session.report_sources = std::move(report_sources_);
  // The report objects stay where they are (a window may hold them); their contents go
  // back.
  if (session.reports.size() == reports_.size()) {
    // With an unchanged report count, the saved contents are copied into the existing objects,
    // which keeps pointers a window holds valid. A slot that is null on either side takes the
    // saved pointer instead.
    for (std::size_t i = 0; i < reports_.size(); ++i) {
      if (session.reports[i] && reports_[i]) {
        session.reports[i]->CopyFrom(*reports_[i]);
      } else {
        session.reports[i] = std::move(reports_[i]);
      }
    }
  } else {
    // A run that changed the number of reports gets the whole saved vector back, replacing the
    // current report objects.
    session.reports = std::move(reports_);
  }
  session.participants = std::move(participants_);
  session.distribution = std::move(distribution_);
  session.subgroup_choices = std::move(subgroup_choices_);
  session.unassigned = std::move(unassigned_);
  session.missing_reports = std::move(missing_reports_);
  session.error_stats = std::move(error_stats_);
  session.results = std::move(results_);
  session.result_columns = std::move(result_columns_);
  session.extra_info = std::move(extra_info_);
  session.warnings = std::move(warnings_);
  session.run_warnings = std::move(run_warnings_);
  // Only lines written after the snapshot are dropped: with 40 lines saved and 55 now, the first
  // 40 remain.
  session.journal.Truncate(journal_lines_);
  session.commands = commands_;
  session.manual_marks = std::move(manual_marks_);
  session.scoring_baseline = std::move(scoring_baseline_);
  session.points_credit = std::move(points_credit_);
  session.mults_credit = std::move(mults_credit_);
  session.warnings_to_show = warnings_to_show_;
  session.award_commands = award_commands_;
  // The timing is stopped before the saved seconds are assigned, so the saved count is the one
  // that remains.
  if (session.timing()) session.StopTiming();
  session.accumulated_seconds = accumulated_seconds_;
}

}  // namespace quillmar::workflow
