#pragma once
// What a judging run may change in a session, kept before the run so that a stopped run
// can put it back: the session is then as the reading left it (or the previous run).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"

namespace quillmar::workflow {

class RunState {
 public:
  // Copies the session's run-dependent fields (every report table included).
  explicit RunState(const app::Session& session);
  // Puts them back; the journal loses the lines written since, and the timing stops
  // without counting the stopped run's time.
  void Restore(app::Session& session);

 private:
  std::optional<contest::ContestSetup> contest_;
  std::vector<app::ReportSource> report_sources_;
  std::vector<std::unique_ptr<app::Report>> reports_;
  std::vector<std::string> participants_;
  core::Table distribution_;
  std::vector<app::SubgroupChoice> subgroup_choices_;
  std::vector<std::string> unassigned_;
  core::Table missing_reports_;
  core::Table error_stats_;
  std::vector<app::ResultTable> results_;
  std::vector<int> result_columns_;
  std::string extra_info_;
  std::string warnings_;
  std::vector<std::string> run_warnings_;
  std::size_t journal_lines_ = 0;
  app::RunCommands commands_;
  std::vector<app::ManualMark> manual_marks_;
  std::shared_ptr<app::ScoringBaseline> scoring_baseline_;
  std::vector<std::string> points_credit_;
  std::vector<std::string> mults_credit_;
  bool warnings_to_show_ = false;
  bool award_commands_ = false;
  long long accumulated_seconds_ = 0;
};

}  // namespace quillmar::workflow
