/*
 * Turns the session's result tables, each report's unconfirmed-QSO table and each report's full
 * table into three workbooks, one sheet per table, through XlsxWriter. Each writer maps the chosen
 * name to an .xlsx path with WorkbookFile, adds sheets in session order, and lets Finish close the
 * writer and journal the success line. The results and judging writers run inside Timed, so their
 * timing and closing separator are journalled even when saving throws. Each writer opens its
 * journal block with a separator before it touches any file.
 */
#include "output/workbooks.h"

#include "app/report.h"
#include "core/text.h"
#include "output/xlsx_writer.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

// Index of the date column in a report table; AddUbnSheet rewrites only the cells of this column.
constexpr std::size_t kDateColumn = static_cast<std::size_t>(app::ReportCol::kDate);

bool EndsWithNoCase(const std::string& text, std::string_view tail) {
  // The size check keeps substr in range, and ASCII case is ignored, so "x.XLSX" also ends in
  // ".xlsx".
  return text.size() >= tail.size() &&
         core::AsciiEqualsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

CommandResult Finish(XlsxWriter& writer, const fs::path& file, core::Journal& journal,
                     const std::string& success_line) {
  // Close runs first, so a failed save throws before the success line is journalled and before the
  // file is listed in the result.
  writer.Close();
  journal.Line(success_line);
  CommandResult result;
  result.files.push_back(file);
  return result;
}

// The timing and closing lines are written whether the save succeeds or not, so that the
// journal of a failed save still ends its block.
template <typename Save>
CommandResult Timed(core::Journal& journal, std::string_view operation, Save&& save) {
  core::Stopwatch watch;
  CommandResult result;
  try {
    result = save();
  } catch (...) {
    journal.Duration(operation, watch.Elapsed());
    journal.Separator();
    throw;
  }
  auto elapsed = watch.Elapsed();
  result.seconds = elapsed.count() / 1000;
  journal.Duration(operation, elapsed);
  journal.Separator();
  return result;
}

// The name the judge chose, without an ".xls" or ".xlsx" ending.
std::string ChosenStem(const fs::path& chosen) {
  // Example: "Итог.XLS" gives "Итог", while "a.xlsx.bak" is returned whole because no ending
  // matches.
  std::string text = chosen.string();
  for (std::string_view tail : {".xlsx", ".xls"}) {
    if (EndsWithNoCase(text, tail)) return text.substr(0, text.size() - tail.size());
  }
  return text;
}

}  // namespace

fs::path WorkbookFile(const fs::path& chosen) {
  // Example: "res.XLSX" is kept as it is, "res.xls" becomes "res.xlsx" and "res" becomes
  // "res.xlsx".
  if (EndsWithNoCase(chosen.string(), ".xlsx")) return chosen;
  // A name chosen with the old ".xls" gets the new ending instead of a second one.
  return fs::path(ChosenStem(chosen) + ".xlsx");
}

std::string WorkbookDate(std::string_view iso_date) {
  // Reads fixed offsets 8, 5 and 0 of the text, so it relies on the YYYY-MM-DD layout.
  return core::CharMid(iso_date, 8, 2) + "." + core::CharMid(iso_date, 5, 2) + "." +
         core::CharMid(iso_date, 0, 4);
}

CommandResult WriteResultsWorkbook(const app::Session& session, const fs::path& chosen,
                                   core::Journal& journal) {
  journal.Separator();
  return Timed(journal, "Сохранение результатов в EXCEL файл", [&] {
    fs::path file = WorkbookFile(chosen);
    XlsxWriter writer(file);
    // One sheet per result table in session order; the writer makes equal or invalid names unique
    // and valid.
    for (const app::ResultTable& table : session.results) writer.AddSheet(table.name, table.table);
    return Finish(writer, file, journal,
                  "Файл результатов " + ChosenStem(chosen) + ".xls успешно сохранён!");
  });
}

void AddUbnSheet(XlsxWriter& writer, const app::Session& session, std::size_t i) {
  auto rewrite_dates = [](std::size_t row, std::size_t col, std::string_view text) {
    // Row 0 is the heading row, so only data cells of the date column are rewritten; every other
    // cell passes through unchanged.
    return row > 0 && col == kDateColumn ? WorkbookDate(text) : std::string(text);
  };
  const app::Report& report = *session.reports[i];
  // Falls back to the report's own call when the participant list is shorter than the report list.
  const std::string& call = i < session.participants.size() ? session.participants[i] : report.call;
  writer.AddSheet(call, report.unconfirmed, rewrite_dates);
}

CommandResult WriteUbnWorkbook(const app::Session& session, const fs::path& chosen,
                               core::Journal& journal) {
  journal.Separator();
  fs::path file = WorkbookFile(chosen);
  XlsxWriter writer(file);
  for (std::size_t i = 0; i < session.reports.size(); ++i) AddUbnSheet(writer, session, i);
  return Finish(writer, file, journal, "Файл UBN " + chosen.string() + " успешно сохранён!");
}

CommandResult WriteJudgingWorkbook(const app::Session& session, const fs::path& chosen,
                                   core::Journal& journal, core::Progress* progress) {
  journal.Separator();
  return Timed(journal, "Сохранение судейства в EXCEL файл", [&] {
    fs::path file = WorkbookFile(chosen);
    XlsxWriter writer(file);
    if (progress) {
      progress->SetStage("judging.xlsx");
      // The maximum is the last index, so the final SetPosition(k) reaches it; an empty report
      // list gives maximum 0 and no positions.
      progress->SetMaximum(session.reports.empty() ? 0 : session.reports.size() - 1);
    }
    for (std::size_t k = 0; k < session.reports.size(); ++k) {
      writer.AddSheet(session.reports[k]->name, session.reports[k]->table);
      if (progress) {
        // Pending events are handled before each position update, so the display keeps up while
        // long workbooks are saved.
        progress->ProcessPending();
        progress->SetPosition(k);
      }
    }
    return Finish(writer, file, journal,
                  "Файл судейства " + ChosenStem(chosen) + ".xls успешно сохранён!");
  });
}

}  // namespace quillmar::output
