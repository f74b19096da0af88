/*
 * Keeps a table of logging programs: a heading row, then one row per program with the files made
 * by it, joined by ", ", and their count. ResetSoftwareTally comes first, CountProgram is called
 * once per report, and SortSoftwareTally orders the program rows while the heading stays in row 0.
 */
#include "intake/software_tally.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::intake {

void ResetSoftwareTally(core::Table& tally) {
  tally.Clear();
  tally.Resize(1, static_cast<std::size_t>(SoftwareCol::kColumns));
  tally.SetRow(0, {"Наименование ПО", "Участники", "Количество"});
}

void CountProgram(core::Table& tally, std::string_view program, std::string_view file) {
  std::size_t row = tally.FindInColumn(static_cast<std::size_t>(SoftwareCol::kProgram), program);
  if (row == core::Table::npos) {
    tally.AppendRow({program, file, "1"});
    return;
  }
  std::string files = tally.CellText(row, SoftwareCol::kFiles);
  files += ", ";
  files += file;
  tally.SetCell(row, SoftwareCol::kFiles, files);
  // A count cell that does not parse is taken as 0, so "2" becomes "3" and an unreadable cell
  // restarts at "1".
  int count = core::ToIntDef(tally.Cell(row, SoftwareCol::kCount), 0);
  tally.SetCell(row, SoftwareCol::kCount, std::to_string(count + 1));
}

void SortSoftwareTally(core::Table& tally) {
  // Fewer than three rows means the heading and at most one program, so there is nothing to move.
  if (tally.RowCount() < 3) return;
  std::vector<std::string> keys(tally.RowCount());
  for (std::size_t r = 1; r < tally.RowCount(); ++r) {
    keys[r] = core::AsciiUpper(tally.Cell(r, SoftwareCol::kProgram));
  }
  std::vector<std::size_t> order(tally.RowCount());
  std::iota(order.begin(), order.end(), 0);
  // Sorting from index 1 keeps the heading first, and the stable sort leaves programs with equal
  // keys in the order they were first counted.
  std::stable_sort(order.begin() + 1, order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  tally.Reorder(order);
}

}  // namespace quillmar::intake
