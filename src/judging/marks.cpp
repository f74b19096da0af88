/*
 * Turns a QSO verdict into the mark text shown in a report's mark column and writes it, either at
 * once through the Set*Verdict helpers or later in one batch through PendingMarks. Flag records,
 * per report index and row, whether the table, the mirror or both need their mark rewritten. Write
 * then renders every recorded row from the verdict the report holds at that moment and clears the
 * record.
 */
#include "judging/marks.h"

#include <algorithm>

#include "core/parallel.h"

namespace quillmar::judging {

using app::ReportCol;
using app::Verdict;

Language MarkLanguage(const app::ProgramSettings& settings) {
  return settings.ubn_language;
}

// The text depends on the verdict kind, plus verdict.number and allowed for repeats and band
// jumps; table and row are read only for the listener kinds.
std::string MarkText(const app::QsoVerdict& verdict, Language language, const core::Table& table,
                     std::size_t row) {
  const bool russian = language == Language::kRussian;
  const std::string_view repeat = russian ? "Повтор [" : "Duplicate [";
  switch (verdict.kind) {
    case Verdict::kNone:
      return {};
    case Verdict::kConfirmedBoth:
      return "++";
    case Verdict::kConfirmedOne:
      return "+";
    case Verdict::kRepeat:
      return std::string(repeat) + "QSO:" + std::to_string(verdict.number) + "]";
    case Verdict::kOutside:
      return "QSO за пределами соревнований!";
    case Verdict::kPartnerOutside:
      return "У корреспондента QSO за пределами соревнований!";
    // Example: number 3 and allowed 2 give "JumpBand [3>2]".
    case Verdict::kBandJump:
      return "JumpBand [" + std::to_string(verdict.number) + ">" +
             std::to_string(verdict.allowed) + "]";
    case Verdict::kFiltered:
      return "Снято фильтром";
    case Verdict::kFilteredFolder:
      return "- Снято фильтром";
    case Verdict::kFilteredClaimed:
      return "---";
    case Verdict::kListenerNoLogA:
      return NoLogNote(table.Cell(row, ReportCol::kOwnCall), language);
    case Verdict::kListenerNoLogB:
      return NoLogNote(table.Cell(row, ReportCol::kCall), language);
    case Verdict::kListenerUnconfirmedA:
      return table.CellText(row, ReportCol::kOwnCall) + " is not cfm";
    case Verdict::kListenerUnconfirmedB:
      return table.CellText(row, ReportCol::kCall) + " is not cfm";
    case Verdict::kListenerUnconfirmed:
      return "QSO is not cfm";
    case Verdict::kListenerRepeat:
      return std::string(repeat) + table.CellText(row, ReportCol::kOwnCall) + "/" +
             table.CellText(row, ReportCol::kCall) + "]";
    case Verdict::kListenerRepeatNext:
      return std::string(repeat) + "]";
  }
  return {};
}

void SetVerdict(app::Report& report, std::size_t row, app::QsoVerdict verdict, Language language) {
  report.SetVerdict(row, verdict, MarkText(verdict, language, report.table, row));
}

void SetTableVerdict(app::Report& report, std::size_t row, app::QsoVerdict verdict,
                     Language language) {
  report.SetTableVerdict(row, verdict, MarkText(verdict, language, report.table, row));
}

// The text is built from report.table's row, not from the mirror's.
void SetMirrorVerdict(app::Report& report, std::size_t row, app::QsoVerdict verdict,
                      Language language) {
  report.SetMirrorVerdict(row, verdict, MarkText(verdict, language, report.table, row));
}

void PendingMarks::Flag(const app::Report& report, std::size_t index, std::size_t row,
                        std::uint8_t which) {
  // rows_ grows to cover index. A report's flag vector is sized to its current row count the first
  // time it is flagged, and rows past that size are dropped.
  if (index >= rows_.size()) rows_.resize(index + 1);
  std::vector<std::uint8_t>& flags = rows_[index];
  if (flags.empty()) flags.assign(report.table.RowCount(), 0);
  // which is OR-ed in, so kTable and kMirror requests for one row combine.
  if (row < flags.size()) flags[row] |= which;
}

void PendingMarks::Write(std::vector<std::unique_ptr<app::Report>>& reports, Language language) {
  // Each task touches only reports[i] and rows_[i], so reports are written in parallel; indexes
  // past either vector are skipped.
  core::ParallelFor(std::min(rows_.size(), reports.size()), [&](std::size_t i) {
    if (!reports[i] || rows_[i].empty()) return;
    app::Report& report = *reports[i];
    const std::vector<std::uint8_t>& flags = rows_[i];
    // Row 0 is never written.
    for (std::size_t row = 1; row < flags.size(); ++row) {
      if (flags[row] & kTable) {
        // The verdict is read now, so the text reflects the latest verdict, not the one current
        // when Flag ran.
        report.table.SetCell(row, ReportCol::kMark,
                             MarkText(report.VerdictAt(row), language, report.table, row));
      }
      if (flags[row] & kMirror) {
        report.mirror.SetCell(row, ReportCol::kMark,
                              MarkText(report.MirrorVerdictAt(row), language, report.table, row));
      }
    }
  });
  // The outer size is kept but every vector is emptied, so the next Flag sizes it again to the
  // table's row count at that time.
  rows_.assign(rows_.size(), {});
}

}  // namespace quillmar::judging
