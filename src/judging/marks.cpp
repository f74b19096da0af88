#include "judging/marks.h"

namespace quillmar::judging {

using app::ReportCol;
using app::Verdict;

Language MarkLanguage(const app::ProgramSettings& settings) {
  return settings.ubn_language;
}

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

void SetMirrorVerdict(app::Report& report, std::size_t row, app::QsoVerdict verdict,
                      Language language) {
  report.SetMirrorVerdict(row, verdict, MarkText(verdict, language, report.table, row));
}

}  // namespace quillmar::judging
