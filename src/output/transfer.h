#pragma once
// "Передать результаты в Excel" and "Передать UBN в Excel (Общий)": the result tables or the
// unconfirmed-QSO tables go into a new workbook that the spreadsheet program shows, unsaved
// as far as the judge is concerned. The workbook is written to a file of its own in the
// user's transfer folder and handed to a Launcher; the file stays while the spreadsheet
// program may still read it, and RemoveOldTransfers clears the old ones at the next start.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/session.h"
#include "core/journal.h"
#include "core/progress.h"
#include "output/launcher.h"

namespace quillmar::output {

// <temporary folder>/quillmar-<user id>, made when missing and readable by its owner only.
// Throws core::FileError when it cannot be made, or is not the user's own.
std::filesystem::path TransferFolder();

// Removes the transfer workbooks in `folder` last written more than `max_age` ago; a file
// that cannot be removed is left. Returns how many were removed.
std::size_t RemoveOldTransfers(const std::filesystem::path& folder,
                               std::chrono::hours max_age = std::chrono::hours(24));

struct TransferResult {
  // The workbook handed to the spreadsheet program; empty when the transfer failed.
  std::optional<std::filesystem::path> file;
  // Why it failed, for the window to show.
  std::string error;
  long long seconds = 0;
};

// Each journals "Передача данных в приложение EXCEL. Подождите...", one sheet per table with
// the gauge showing it, and the timing between lines of 73 "*"; a failed results transfer
// also journals "Ошибка передачи...". Nothing is written outside `folder`, and a workbook
// that could not be opened is removed again.
TransferResult TransferResults(const app::Session& session, Launcher& launcher,
                               core::Journal& journal, core::Progress* progress,
                               const std::filesystem::path& folder);
TransferResult TransferUbn(const app::Session& session, Launcher& launcher, core::Journal& journal,
                           core::Progress* progress, const std::filesystem::path& folder);

}  // namespace quillmar::output
