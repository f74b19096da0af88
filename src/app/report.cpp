/*
 * Builds the heading rows of the three report tables, lets the mirror table read the report
 * table's QSO columns while keeping its own columns 12 and up, records per-row verdicts beside the
 * mark texts, and copies a report. The verdict vectors grow only when a row gets a verdict other
 * than none, so At answers kNone for any row past their end.
 */
#include "app/report.h"

#include <algorithm>
#include <stdexcept>

#include "core/text.h"

namespace quillmar::app {

void SetReportHeading(core::Table& table) {
  // The unconfirmed and rank headings borrow their captions from this list, so each caption text
  // is kept in one place only.
  static const char* const kCaptions[kReportColumns] = {
      "Диапазон", "Модуляция", "Дата",   "Время", "Позывной",  "RST",   "№",       "Допол. №", "Позывной",
      "RST",      "№",         "Допол. №", "МЕТКА", "Очки",     "Множитель", "№ тура", "Переходы"};
  // Columns and rows are only ever added: a wider table keeps its extra columns, and row 0 is
  // overwritten whatever it held.
  if (table.ColCount() < kReportColumns) table.SetColCount(kReportColumns);
  if (table.RowCount() == 0) table.SetRowCount(1);
  for (std::size_t c = 0; c < kReportColumns; ++c) table.SetCell(0, c, kCaptions[c]);
}

void SetUnconfirmedHeading(core::Table& table) {
  if (table.ColCount() < kUnconfirmedColumns) table.SetColCount(kUnconfirmedColumns);
  if (table.RowCount() == 0) table.SetRowCount(1);
  core::Table tmp;
  SetReportHeading(tmp);
  for (std::size_t c = 0; c < kQsoColumns; ++c) table.SetCell(0, c, tmp.Cell(0, c));
  table.SetCell(0, UnconfirmedCol::kNote, "ПРИМЕЧАНИЕ");
}

void SetRankHeading(core::Table& table) {
  if (table.ColCount() < kRankColumns) table.SetColCount(kRankColumns);
  if (table.RowCount() == 0) table.SetRowCount(1);
  core::Table tmp;
  SetReportHeading(tmp);
  for (std::size_t c = 0; c < kRankColumns; ++c) table.SetCell(0, c, tmp.Cell(0, c));
}

std::string_view MirrorTable::Cell(std::size_t row, std::size_t col) const {
  if (col < kFirstOwn) return base_->Cell(row, col);
  if (row < own_.RowCount()) {
    // own_ holds column col - 12, so column 14 (kMult) is own_ column 2. An empty own cell counts
    // as unwritten and lets the base text show through.
    std::string_view own = own_.Cell(row, col - kFirstOwn);
    if (!own.empty()) return own;
  }
  // The heading row and the tour numbers are the report table's until written here.
  if (row == 0 || col == static_cast<std::size_t>(ReportCol::kTour)) return base_->Cell(row, col);
  return {};
}

void MirrorTable::SetCell(std::size_t row, std::size_t col, std::string_view text) {
  if (col < kFirstOwn || col >= kReportColumns) {
    throw std::out_of_range("mirror table column " + std::to_string(col) + " is not its own");
  }
  // The first write sizes own_ to the five columns 12..16; rows then grow to at least the report
  // table's row count, so one resize usually covers every later row.
  if (own_.ColCount() == 0) own_.Resize(0, kReportColumns - kFirstOwn);
  if (row >= own_.RowCount()) own_.SetRowCount(std::max(row + 1, base_->RowCount()));
  own_.SetCell(row, col - kFirstOwn, text);
}

void Report::Put(std::vector<QsoVerdict>& v, std::size_t row, QsoVerdict verdict) {
  if (row >= v.size()) {
    // A kNone verdict past the end changes nothing that At would report, so a report never judged
    // keeps an empty vector.
    if (verdict == QsoVerdict{}) return;
    v.resize(std::max(row + 1, table.RowCount()));
  }
  v[row] = verdict;
}

void Report::SetVerdict(std::size_t row, QsoVerdict verdict, std::string_view text) {
  SetTableVerdict(row, verdict, text);
  SetMirrorVerdict(row, verdict, text);
}

void Report::SetTableVerdict(std::size_t row, QsoVerdict verdict, std::string_view text) {
  table.SetCell(row, ReportCol::kMark, text);
  Put(verdicts_, row, verdict);
}

void Report::SetMirrorVerdict(std::size_t row, QsoVerdict verdict, std::string_view text) {
  mirror.SetCell(row, ReportCol::kMark, text);
  Put(mirror_verdicts_, row, verdict);
}

std::string Report::HeaderValue(std::string_view tag) const {
  for (const auto& [t, v] : header) {
    // Tags match without regard to case and the first match wins; an absent tag and an empty value
    // both give an empty string.
    if (core::EqualsNoCase(t, tag)) return v;
  }
  return {};
}

std::unique_ptr<Report> Report::Clone() const {
  // make_unique builds the copy's mirror on the copy's own table before CopyFrom fills it, which a
  // copy constructor of Report could not do.
  auto copy = std::make_unique<Report>();
  copy->CopyFrom(*this);
  return copy;
}

void Report::CopyFrom(const Report& other) {
  name = other.name;
  subfolder = other.subfolder;
  call = other.call;
  table = other.table;
  // Only the own columns are taken; the base pointer keeps pointing at this report's table,
  // assigned just above.
  mirror.CopyOwn(other.mirror);
  unconfirmed = other.unconfirmed;
  unconfirmed_rows = other.unconfirmed_rows;
  verdicts_ = other.verdicts_;
  mirror_verdicts_ = other.mirror_verdicts_;
  rank = other.rank;
  rank_repeats = other.rank_repeats;
  header = other.header;
  header_lines = other.header_lines;
}

}  // namespace quillmar::app
