#pragma once
// One loaded report and its companion tables. Every per-report structure is indexed like
// the participant list (the load order).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/table.h"

namespace quillmar::app {

// Columns of a report table (17) and of its mirror table.
enum class ReportCol : std::size_t {
  kBand = 0,      // "Диапазон": frequency or band field as written
  kMode,          // "Модуляция"
  kDate,          // "Дата", YEAR-MO-DA
  kTime,          // "Время", HHMM
  kOwnCall,       // "Позывной": the sender's own call in the QSO line
  kSentRst,       // "RST"
  kSentNr,        // "№"
  kSentExch,      // "Допол. №" (or manual number)
  kCall,          // "Позывной": the correspondent
  kRcvdRst,       // "RST"
  kRcvdNr,        // "№"
  kRcvdExch,      // "Допол. №" (or manual number)
  kMark,          // "МЕТКА": judging mark
  kPoints,        // "Очки"
  kMult,          // "Множитель"
  kTour,          // "№ тура"
  kBandChanges,   // "Переходы"
  kCount
};
inline constexpr std::size_t kReportColumns = static_cast<std::size_t>(ReportCol::kCount);

// Columns of the unconfirmed-QSO table: the QSO's columns 0..11, then the note.
enum class UnconfirmedCol : std::size_t {
  kNote = 12,  // "ПРИМЕЧАНИЕ": the error description
  kCount
};
inline constexpr std::size_t kUnconfirmedColumns = static_cast<std::size_t>(UnconfirmedCol::kCount);

// Columns of the rank report table: the QSO's columns 0..11, "МЕТКА", "Очки".
inline constexpr std::size_t kRankColumns = 14;

// The heading rows of the report tables.
void SetReportHeading(core::Table& table);
void SetUnconfirmedHeading(core::Table& table);
void SetRankHeading(core::Table& table);

// The mirror report table shown in the correspondent window. It shares the QSO cells of its
// report table (the largest contests hold millions of rows) and keeps only what may differ:
// columns 12 and up (marks set by hand, notes, points).
class MirrorTable {
 public:
  explicit MirrorTable(const core::Table& base) : base_(&base) {}
  MirrorTable(const MirrorTable&) = delete;
  MirrorTable& operator=(const MirrorTable&) = delete;

  std::size_t RowCount() const { return base_->RowCount(); }
  std::size_t ColCount() const { return kReportColumns; }
  std::string_view Cell(std::size_t row, std::size_t col) const;
  std::string_view Cell(std::size_t row, ReportCol col) const {
    return Cell(row, static_cast<std::size_t>(col));
  }
  // Writes one of the mirror's own columns (12 and up); columns 0..11 come from the report
  // table and cannot differ, so writing them is a programming error (throws).
  void SetCell(std::size_t row, std::size_t col, std::string_view text);
  void SetCell(std::size_t row, ReportCol col, std::string_view text) {
    SetCell(row, static_cast<std::size_t>(col), text);
  }
  void Clear() { own_.Clear(); }
  // Takes the other mirror's own columns (the base stays this mirror's).
  void CopyOwn(const MirrorTable& other) { own_ = other.own_; }

 private:
  static constexpr std::size_t kFirstOwn = static_cast<std::size_t>(ReportCol::kMark);
  const core::Table* base_;
  core::Table own_;  // columns kFirstOwn.. of the rows written so far
};

// A loaded report. Not movable: the mirror refers to the report table.
struct Report {
  Report() : mirror(table) {}
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  std::string name;       // file name without extension, upper case: the tab caption
  std::string subfolder;  // folder-tree mode: the sub-folder (subgroup) it lies in
  std::string call;       // the participant's call sign (as in the participant list)

  core::Table table;        // report table: heading row + one row per QSO line
  MirrorTable mirror;       // correspondent-window copy
  core::Table unconfirmed;  // unconfirmed QSOs with their error descriptions
  core::Table scratch;      // a hidden 1x1 table later stages use
  core::Table rank;         // sports-rank report table

  // Cabrillo header values later stages read (CATEGORY-*, NAME, OPERATORS, ...), as the
  // tags stand in the file (upper case, without the colon), first value wins.
  std::vector<std::pair<std::string, std::string>> header;
  std::string HeaderValue(std::string_view tag) const;
  // A deep copy whose mirror reads the copy's own table.
  std::unique_ptr<Report> Clone() const;
  // Takes every field of `other` (the mirror keeps reading this report's table).
  void CopyFrom(const Report& other);
  // Every line of the file that is not a QSO line, as written (decoded, nothing trimmed):
  // the subgroup criteria compare whole lines, so the reader keeps them instead of
  // reading the file again.
  std::vector<std::string> header_lines;
};

}  // namespace quillmar::app
