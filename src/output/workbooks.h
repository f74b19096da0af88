#pragma once
// The three workbook files: the result tables ("Excel файл"), the unconfirmed-QSO tables of
// all participants ("Сохранить UBN в Excel файл (Общий)") and every report table
// ("Сохранить всё судейство в Excel"). Each writes one sheet per table and its journal lines.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/session.h"
#include "core/journal.h"
#include "core/progress.h"
#include "output/command_result.h"

namespace quillmar::output {

// The file a chosen name becomes: as chosen when it ends in ".xlsx", with ".xls" turned into
// ".xlsx", else with ".xlsx" appended.
std::filesystem::path WorkbookFile(const std::filesystem::path& chosen);

// YYYY-MM-DD as DD.MM.YYYY: characters 9-10, 6-7 and 1-4 of the text.
std::string WorkbookDate(std::string_view iso_date);

class XlsxWriter;
// The sheet of participant i's unconfirmed QSOs: named after the call, dates as DD.MM.YYYY.
void AddUbnSheet(XlsxWriter& writer, const app::Session& session, std::size_t i);

// Each throws core::FileError when the file cannot be written; no success line is then
// journalled (the timing and closing lines are) and nothing outside the chosen file is
// touched.
CommandResult WriteResultsWorkbook(const app::Session& session, const std::filesystem::path& chosen,
                                   core::Journal& journal);
CommandResult WriteUbnWorkbook(const app::Session& session, const std::filesystem::path& chosen,
                               core::Journal& journal);
CommandResult WriteJudgingWorkbook(const app::Session& session, const std::filesystem::path& chosen,
                                   core::Journal& journal, core::Progress* progress = nullptr);

}  // namespace quillmar::output
