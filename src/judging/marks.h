#pragma once
// The marks and notes the judging stages write into column 12 of the report tables, and
// the texts that recognise them.

#include <string>
#include <string_view>

#include "app/report.h"
#include "core/table.h"

namespace quillmar::judging {

inline constexpr std::string_view kMarkBoth = "++";  // confirmed for both stations
inline constexpr std::string_view kMarkOne = "+";    // kept for this station only
inline constexpr std::string_view kOutsideNote = "QSO за пределами соревнований!";
inline constexpr std::string_view kPartnerOutsideNote =
    "У корреспондента QSO за пределами соревнований!";

// "++" or "+": the QSO counts for this station.
inline bool IsConfirmedMark(std::string_view mark) { return mark == kMarkBoth || mark == kMarkOne; }

// Writes a mark into a row of the report table and of its mirror table.
inline void SetMark(app::Report& report, std::size_t row, std::string_view text) {
  report.table.SetCell(row, app::ReportCol::kMark, text);
  report.mirror.SetCell(row, app::ReportCol::kMark, text);
}

inline std::string_view MarkOf(const core::Table& table, std::size_t row) {
  return table.Cell(row, app::ReportCol::kMark);
}

}  // namespace quillmar::judging
