#pragma once
// What this library plugs into the judging run and the report reading:
//   judging::StageHooks::listener_repeats  <- FindSwlRepeats
//   judging::StageHooks::listener_check    <- CheckSwlReports
//   judging::StageHooks::build_results     <- BuildResultTables
//   intake::IntakeHooks::serial_number_rule <- ApplySerialNumberRule

#include <string>
#include <vector>

#include "intake/hooks.h"
#include "judging/run.h"

namespace quillmar::scoring {

// The run's hooks for the listeners' stages and the result building. The lines of the
// longest QSOs of the build go to `max_qrb_lines` when it is given.
judging::StageHooks ScoringStageHooks(std::vector<std::string>* max_qrb_lines = nullptr);

// Sets the reading's serial-number rule hook (the other hooks are left as they are).
void AddScoringHooks(intake::IntakeHooks& hooks);

}  // namespace quillmar::scoring
