/*
 * Gives each QSO row of the loaded reports a tour number. QsoMinuteStamp turns the date and time
 * cells into one minute stamp, and AssignTours asks the contest's TourLocator which tour holds
 * that stamp, writing the answer into the row's tour cell.
 */
#include "intake/tours.h"

#include <algorithm>

#include "app/report.h"
#include "contest/dates.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "core/text.h"

namespace quillmar::intake {

namespace {

// All-ASCII text is cut by byte position. Other text is cut by character position, so multibyte
// characters do not shift the fields. A start past the end gives nullopt.
std::optional<int> Number(std::string_view text, std::size_t from, std::size_t count) {
  bool ascii = std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    if (from >= text.size()) return std::nullopt;
    return core::ParseInt32(text.substr(from, count));
  }
  if (from >= core::CharLength(text)) return std::nullopt;
  return core::ParseInt32(core::CharMid(text, from, count));
}

}  // namespace

std::optional<std::int64_t> QsoMinuteStamp(std::string_view date, std::string_view time) {
  // Example: "2021-03-05" and "1430" give year 2021, month 3, day 5, hour 14 and minute 30; the
  // hyphens are never read.
  auto year = Number(date, 0, 4);
  auto month = Number(date, 5, 2);
  auto day = Number(date, 8, 2);
  auto hour = Number(time, 0, 2);
  auto minute = Number(time, 2, 2);
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  if (*hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
  return contest::MinuteStamp(*year, *month, *day, *hour, *minute);
}

void AssignTours(app::Session& session) {
  if (!session.HasContest()) return;
  const contest::TourLocator locator(session.contest->tours);
  // Each report's tours go into its own table only: the reports are read side by side.
  core::ParallelFor(session.reports.size(), [&](std::size_t i) {
    core::Table& table = session.reports[i]->table;
    for (std::size_t row = 1; row < table.RowCount(); ++row) {
      auto stamp = QsoMinuteStamp(table.Cell(row, app::ReportCol::kDate),
                                  table.Cell(row, app::ReportCol::kTime));
      // A row whose date or time cannot be read is left as it is. So is a row in no tour, which
      // keeps whatever its tour cell already held.
      if (!stamp) continue;
      std::string_view tour = locator.TourOf(*stamp);
      if (!tour.empty()) table.SetCell(row, app::ReportCol::kTour, tour);
    }
  });
  // The journal and progress are touched only after the parallel loop, on this thread, so the
  // lines come in report order.
  for (std::size_t i = 0; i < session.reports.size(); ++i) {
    session.journal.Line("Определение времени тура в отчете " + session.participants[i]);
    session.progress().ProcessPending();
  }
  session.journal.Separator();
}

}  // namespace quillmar::intake
