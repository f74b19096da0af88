#pragma once
// The missing-report table (call signs that appear in QSOs but sent no report) and the two
// credit lists of QSOs with such stations.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/table.h"

namespace quillmar::app {
class Session;
}

namespace quillmar::judging {

// "Позывной", "QSO", "В отчетах", "В отчетах участников".
enum class MissingCol : std::size_t { kCall = 0, kQsos, kReports, kReporters, kCount };

// Back to the heading row alone.
void ResetMissingReports(app::Session& session);

// Counts the QSOs naming each call without a report into the missing-report table.
class MissingReportCounter {
 public:
  explicit MissingReportCounter(core::Table& table);
  // One more QSO naming `call` (exact text), from a QSO line whose own call is `reporter`.
  void Add(std::string_view call, std::string_view reporter);

 private:
  core::Table& table_;
  std::unordered_map<std::string, std::size_t> rows_;
  // The reporters already listed in column 3, per row: a report is counted once even when
  // its call is part of another listed call ("R3A" and "UR3A").
  std::vector<std::unordered_set<std::string>> reporters_;
};

// Deletes every row whose QSO count is less than `minimum` (KolwoWhodNoLog; 0 keeps all).
void DropRareMissing(core::Table& table, int minimum);

// Orders the data rows by an integer column, largest first, exactly as a selection sort
// that swaps the first row holding the largest remaining value into each position from
// the top (so equal values do not keep their order), in n·log n steps.
void SortDescendingBySwaps(core::Table& table, std::size_t column);

// The points and multiplier credit lists from the missing-report table (CGNotOtchet).
void FillCreditLists(app::Session& session);

}  // namespace quillmar::judging
