/*
 * Builds and processes the missing-report table: a heading row, then one row per call with its QSO
 * count, its count of distinct reporters and those reporters' calls, each followed by ", ".
 * MissingReportCounter indexes the rows by exact call text and grows them as QSOs arrive.
 * DropRareMissing and SortDescendingBySwaps then thin and order the table, and FillCreditLists
 * reads the finished table into the session's two credit lists. Row 0 is the heading in every
 * function, so every loop over data starts at row 1.
 */
#include "judging/missing_reports.h"

#include <cstdint>
#include <limits>

#include "app/session.h"
#include "core/numbers.h"

namespace quillmar::judging {

void ResetMissingReports(app::Session& session) {
  core::Table& t = session.missing_reports;
  t.Clear();
  t.Resize(1, static_cast<std::size_t>(MissingCol::kCount));
  t.SetRow(0, {"Позывной", "QSO", "В отчетах", "В отчетах участников"});
}

MissingReportCounter::MissingReportCounter(core::Table& table) : table_(table) {
  // Existing rows are indexed by call; when two rows hold the same call text, the first row wins.
  // Their reporter sets start empty.
  for (std::size_t r = 1; r < table_.RowCount(); ++r) {
    rows_.try_emplace(table_.CellText(r, MissingCol::kCall), r);
  }
  reporters_.resize(table_.RowCount());
}

void MissingReportCounter::Add(std::string_view call, std::string_view reporter) {
  // A new call gets the placeholder 0 here, which is replaced by the appended row's index before
  // any use.
  auto [it, fresh] = rows_.try_emplace(std::string(call), 0);
  if (fresh) {
    it->second = table_.AppendRow({call, "1", "1", std::string(reporter) + ", "});
    // reporters_ follows the table's row count so that the new row's index is valid in it.
    reporters_.resize(table_.RowCount());
    reporters_[it->second].insert(std::string(reporter));
    return;
  }
  std::size_t row = it->second;
  // Reads the cell as a number, with a non-number counting as 0, and returns it plus one as text:
  // "4" becomes "5".
  auto count = [&](MissingCol col) {
    return std::to_string(core::ToIntDef(table_.Cell(row, col), 0) + 1);
  };
  table_.SetCell(row, MissingCol::kQsos, count(MissingCol::kQsos));
  // Only a reporter new to this row raises the report count and extends the list; a second QSO
  // from the same reporter raises the QSO count alone.
  if (reporters_[row].insert(std::string(reporter)).second) {
    table_.SetCell(row, MissingCol::kReports, count(MissingCol::kReports));
    table_.SetCell(
        row, MissingCol::kReporters,
        std::string(table_.Cell(row, MissingCol::kReporters)) + std::string(reporter) + ", ");
  }
}

void DropRareMissing(core::Table& table, int minimum) {
  if (minimum == 0) return;
  // Row 0 keeps its true, so the heading always survives.
  std::vector<bool> keep(table.RowCount(), true);
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    keep[r] = core::ToIntDef(table.Cell(r, MissingCol::kQsos), 0) >= minimum;
  }
  table.KeepRows(keep);
}

void SortDescendingBySwaps(core::Table& table, std::size_t column) {
  const std::size_t n = table.DataRowCount();
  if (n < 2) return;
  constexpr std::int64_t kGone = std::numeric_limits<std::int64_t>::min();
  std::vector<std::int64_t> value(n);
  std::vector<std::size_t> at(n);  // at[i]: the original row standing at position i
  for (std::size_t i = 0; i < n; ++i) {
    // Only this program writes these columns; a text that is no number sorts last.
    auto v = core::ParseInt(table.Cell(i + 1, column));
    // Retired positions hold kGone; a cell that is not a number gets kGone + 1, which is below
    // every parsed value but can still be picked.
    value[i] = v ? *v : kGone + 1;
    at[i] = i + 1;
  }
  // A tournament tree over the positions: each node holds the position of the largest
  // value below it, the leftmost among equals, which is the row the selection sort picks.
  std::size_t size = 1;
  while (size < n) size *= 2;
  // A leaf holding n means no position; leaves past n keep it, and better ignores them.
  std::vector<std::size_t> tree(2 * size, n);
  auto better = [&](std::size_t a, std::size_t b) {
    if (a == n) return b;
    if (b == n) return a;
    return value[b] > value[a] ? b : a;  // ties keep the left one
  };
  auto update = [&](std::size_t pos) {
    std::size_t node = pos + size;
    tree[node] = value[pos] == kGone ? n : pos;
    for (node /= 2; node >= 1; node /= 2) tree[node] = better(tree[2 * node], tree[2 * node + 1]);
  };
  for (std::size_t i = 0; i < n; ++i) tree[i + size] = i;
  for (std::size_t node = size - 1; node >= 1; --node) {
    tree[node] = better(tree[2 * node], tree[2 * node + 1]);
  }
  // The last position needs no pick. Trace for values 1, 1, 2 in rows 1..3: the first pick is
  // position 2, which is swapped to the top and gives rows 3, 2, 1, so the two 1s end up reversed.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t j = tree[1];  // positions before i are retired, so this is the pick in [i, n)
    if (j != i) {
      std::swap(value[i], value[j]);
      std::swap(at[i], at[j]);
      update(j);
    }
    // Retiring position i takes it out of every later pick.
    value[i] = kGone;
    update(i);
  }
  std::vector<std::size_t> order(table.RowCount());
  // The heading row keeps slot 0.
  order[0] = 0;
  for (std::size_t i = 0; i < n; ++i) order[i + 1] = at[i];
  table.Reorder(order);
}

void FillCreditLists(app::Session& session) {
  session.points_credit.clear();
  session.mults_credit.clear();
  if (!session.HasContest()) return;
  const auto& j = session.contest->judging;
  const core::Table& t = session.missing_reports;
  auto fill = [&](bool on, int minimum, std::vector<std::string>& list) {
    if (!on) return;
    for (std::size_t r = 1; r < t.RowCount(); ++r) {
      auto reports = core::ParseInt(t.Cell(r, MissingCol::kReports));
      // The scan stops at the first row whose report count is not a number; rows below it are not
      // read.
      if (!reports) break;
      if (*reports >= minimum) list.push_back(t.CellText(r, MissingCol::kCall));
    }
  };
  fill(j.no_report_points, j.no_report_points_reports, session.points_credit);
  fill(j.no_report_mults, j.no_report_mults_reports, session.mults_credit);
}

}  // namespace quillmar::judging
