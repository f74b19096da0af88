/*
 * Builds the clipboard text of the missing-reports table.
 */
#include "output/missing_reports_text.h"

#include "core/text.h"

namespace quillmar::output {

std::string MissingReportsText(const core::Table& missing_reports) {
  const core::Table& t = missing_reports;
  std::string text = "Отсутствующие отчёты: " + std::to_string(t.DataRowCount());
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    std::string_view calls = t.Cell(r, 3);
    std::size_t length = core::CharLength(calls);
    text += "\r\n";
    text += t.CellText(r, 0) + " (" + t.CellText(r, 1) + "): в " + t.CellText(r, 2) +
            " отчетах: " + core::CharLeft(calls, length >= 2 ? length - 2 : 0) + ";";
  }
  return text;
}

}  // namespace quillmar::output
