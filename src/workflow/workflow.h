#pragma once
// The judging workflow as the judge drives it, with every stage of every layer plugged in:
// opening a report folder (with EDI conversion and the serial-number rule), the judging
// run (with the listeners' checks and the result tables), and publication. The desktop
// program and qlm both go through here, so neither wires the stages on its own.

#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "intake/hooks.h"
#include "intake/open_folder.h"
#include "judging/run.h"

namespace quillmar::workflow {

// The reading's hooks: EDI conversion before a scan, the serial-number rule after reading.
intake::IntakeHooks ReadingHooks();
// The run's hooks: listeners' checks and result building.
judging::StageHooks JudgingHooks();

// Opens a report folder as the folder button does; in the folder-tree arrangement the
// reports are read at once too (what "ПРОВЕРКА ОТЧЁТОВ" does), so both arrangements end
// with the reports read and distributed. Returns the opening's status (kRead when read).
intake::OpenStatus OpenAndRead(app::Session& session, const std::filesystem::path& folder);

// The whole judging run ("НАЧАТЬ  СУДЕЙСТВО"), whether manual judging is on or not. False
// when the reports are not read and distributed.
bool JudgeAll(app::Session& session);

}  // namespace quillmar::workflow
