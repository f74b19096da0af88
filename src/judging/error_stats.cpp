#include "judging/error_stats.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/session.h"
#include "judging/descriptions.h"
#include "judging/marks.h"
#include "judging/missing_reports.h"

namespace quillmar::judging {

namespace {

// The kind an unconfirmed row counts under: its description's, a repeat's (a station's or a
// listener's), NotInLog's; none for the other notes.
std::optional<ErrorKind> CountedKind(const app::UnconfirmedRow& u) {
  switch (u.note) {
    case app::NoteKind::kDescription:
    case app::NoteKind::kNotInLog:
      return u.error;
    case app::NoteKind::kMark:
      if (u.verdict.Repeat()) return ErrorKind::kRepeat;
      return std::nullopt;
    case app::NoteKind::kNoLog:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

void BuildErrorStatistics(app::Session& session) {
  session.journal.Line("Формирование статистики ошибок (по отчетам)...");
  core::Table& t = session.error_stats;
  t.Clear();
  t.Resize(1, static_cast<std::size_t>(ErrorStatsCol::kCount));
  t.SetRow(0, {"№", "Тип ошибки", "%", "Кол-во ошибок", "Кол-во отчетов", "В отчетах"});
  const std::size_t n = session.reports.size();
  session.progress().SetMaximum(n > 0 ? n - 1 : 0);

  const Language language = MarkLanguage(session);
  std::vector<std::string> kinds;
  for (std::size_t k = 0; k < kErrorKindCount; ++k) {
    kinds.push_back(StatisticsKind(static_cast<ErrorKind>(k), language));
  }
  // The rows are counted in memory and written once: a row's list of reports grows to
  // thousands of calls, and rewriting its cell for every report took time squared.
  struct Row {
    const std::string* kind;
    std::int64_t errors = 0;
    std::int64_t reports = 0;
    std::string calls;
    // The reports already named: a call that is part of another listed call still counts
    // as a report of its own.
    std::unordered_set<std::string> named;
  };
  std::vector<Row> rows;

  for (std::size_t i = 0; i < n; ++i) {
    if (!session.reports[i]) continue;
    const app::Report& report = *session.reports[i];
    const std::string& call = session.participants.at(i);
    for (const app::UnconfirmedRow& u : report.unconfirmed_rows) {
      const std::optional<ErrorKind> error = CountedKind(u);
      if (!error) continue;
      const std::string* kind = &kinds[static_cast<std::size_t>(*error)];
      // A kind whose text is part of an earlier row's kind counts in that row.
      auto row = std::find_if(rows.begin(), rows.end(), [kind](const Row& r) {
        return r.kind->find(*kind) != std::string::npos;
      });
      if (row == rows.end()) {
        rows.push_back({kind, 1, 1, call, {call}});
        continue;
      }
      ++row->errors;
      if (row->named.insert(call).second) {
        ++row->reports;
        row->calls += ", ";
        row->calls += call;
      }
    }
    session.progress().SetColour(core::GaugeColour::kNormal);
    session.progress().SetPosition(i);
  }
  for (const Row& row : rows) {
    t.AppendRow({"", *row.kind, "", std::to_string(row.errors), std::to_string(row.reports),
                 row.calls});
  }

  SortDescendingBySwaps(t, static_cast<std::size_t>(ErrorStatsCol::kErrors));
  for (std::size_t row = 1; row < t.RowCount(); ++row) {
    t.SetCell(row, ErrorStatsCol::kNumber, std::to_string(row));
  }
  session.journal.Line("Статистика ошибок (по отчетам) сформирована.");
}

}  // namespace quillmar::judging
