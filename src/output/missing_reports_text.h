#pragma once
// The list of missing reports as the copy button beside "Отсутствующие отчеты" puts it on
// the clipboard (the window does the clipboard itself).

#include <string>

#include "core/table.h"

namespace quillmar::output {

// "Отсутствующие отчёты: " + count, then one line per missing-report row:
// call + " (" + QSOs + "): в " + reports + " отчетах: " + the participants' list without its
// closing ", " + ";". Lines joined by CR LF.
std::string MissingReportsText(const core::Table& missing_reports);

}  // namespace quillmar::output
