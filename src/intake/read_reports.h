#pragma once
// Reading the reports of the opened folder: every entry of the report file list becomes a
// loaded report (its tables, the participant list, the software tally) or an entry of the
// not-loaded list with its reason in the journal. Then come the tours, the statistics, the
// distribution (flat folder) and the serial-number rule.

#include "app/session.h"

namespace quillmar::intake {

// The whole stage, as the end of a flat-folder scan and the button "ПРОВЕРКА ОТЧЁТОВ"
// (folder tree) start it. Needs a chosen contest; does nothing without one.
void ReadReports(app::Session& session);

// Only the reading of the files (steps up to the duration line), without what follows.
void ReadReportFiles(app::Session& session);

// After reading and distribution: with manual judging the stage drop-down with its first
// stage and no run button, otherwise the run button.
void SetRunCommandsAfterReading(app::Session& session);

}  // namespace quillmar::intake
