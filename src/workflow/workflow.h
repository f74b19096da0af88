#pragma once
// The judging workflow as the judge drives it, with every stage of every layer in its
// place: opening a report folder (the EDI conversion within the scan, the serial-number
// rule after reading), the judging run (workflow/run.h), and publication. The desktop
// program and qlm both go through here, so neither puts the stages together on its own.

#include <filesystem>

#include "app/session.h"
#include "intake/open_folder.h"
#include "workflow/run.h"

namespace quillmar::workflow {

// The scan of session.report_folder with the EDI reports turned into Cabrillo reports
// between the renaming of extensions and the listing (when AutoEDIConvert is on).
intake::ScanStatus Scan(app::Session& session);

// The folder dialog and the recent-folder menu: reset, then (with a chosen contest)
// `folder` becomes the report folder, the scan and, in a flat folder, the reading.
intake::OpenStatus OpenFolder(app::Session& session, const std::filesystem::path& folder);
// "Перезагрузить отчёты": reset, then the same folder scanned and read again.
intake::OpenStatus Reload(app::Session& session);
// The reading of the scanned reports ("ПРОВЕРКА ОТЧЁТОВ" in the folder tree) with the
// serial-number rule after it.
void ReadReports(app::Session& session);
// "Исправить строку "CONTEST"": asks, repairs the not-loaded reports and reloads the
// folder. Returns whether the judge said yes.
bool RepairContestLines(app::Session& session);

// Opens a report folder as the folder button does; in the folder-tree arrangement the
// reports are read at once too (what "ПРОВЕРКА ОТЧЁТОВ" does), so both arrangements end
// with the reports read and distributed. Returns the opening's status (kRead when read).
intake::OpenStatus OpenAndRead(app::Session& session, const std::filesystem::path& folder);

}  // namespace quillmar::workflow
