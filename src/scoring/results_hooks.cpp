#include "scoring/results_hooks.h"

#include "scoring/participation.h"
#include "scoring/results.h"
#include "scoring/swl.h"

namespace quillmar::scoring {

judging::StageHooks ScoringStageHooks(std::vector<std::string>* max_qrb_lines) {
  judging::StageHooks hooks;
  hooks.listener_repeats = FindSwlRepeats;
  hooks.listener_check = CheckSwlReports;
  hooks.build_results = [max_qrb_lines](app::Session& session) {
    ResultBuild build = BuildResultTables(session);
    // The longest-distance lines belong to the "Дополнительная информация" box, as the
    // participation rules' reason lines do.
    for (const std::string& line : build.max_qrb_lines) {
      if (!session.extra_info.empty()) session.extra_info += "\r\n";
      session.extra_info += line;
    }
    if (max_qrb_lines) *max_qrb_lines = std::move(build.max_qrb_lines);
  };
  return hooks;
}

void AddScoringHooks(intake::IntakeHooks& hooks) {
  hooks.serial_number_rule = ApplySerialNumberRule;
}

}  // namespace quillmar::scoring
