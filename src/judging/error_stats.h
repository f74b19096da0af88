#pragma once
// The error statistics: how often each error kind occurs in the unconfirmed-QSO notes over
// all reports, and in which reports.

#include <cstddef>

namespace quillmar::app {
class Session;
}

namespace quillmar::judging {

// "№", "Тип ошибки", "%", "Кол-во ошибок", "Кол-во отчетов", "В отчетах".
enum class ErrorStatsCol : std::size_t {
  kNumber = 0,
  kKind,
  kPercent,
  kErrors,
  kReports,
  kCalls,
  kCount
};

// Rebuilds the error statistics table from every unconfirmed-QSO table.
void BuildErrorStatistics(app::Session& session);

}  // namespace quillmar::judging
