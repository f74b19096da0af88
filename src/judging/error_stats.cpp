#include "judging/error_stats.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "app/session.h"
#include "core/numbers.h"
#include "judging/descriptions.h"
#include "judging/missing_reports.h"

namespace quillmar::judging {

void BuildErrorStatistics(app::Session& session) {
  session.journal.Line("Формирование статистики ошибок (по отчетам)...");
  core::Table& t = session.error_stats;
  t.Clear();
  t.Resize(1, static_cast<std::size_t>(ErrorStatsCol::kCount));
  t.SetRow(0, {"№", "Тип ошибки", "%", "Кол-во ошибок", "Кол-во отчетов", "В отчетах"});
  const std::size_t n = session.reports.size();
  session.progress().SetMaximum(n > 0 ? n - 1 : 0);

  const Language language = session.settings.ubn_language;
  std::vector<std::string> kinds;
  for (std::size_t k = 0; k < kErrorKindCount; ++k) {
    kinds.push_back(StatisticsKind(static_cast<ErrorKind>(k), language));
  }
  // The reports already named in column 5 of each row: a call that is part of another
  // listed call still counts as a report of its own.
  std::vector<std::unordered_set<std::string>> named(1);

  for (std::size_t i = 0; i < n; ++i) {
    if (!session.reports[i]) continue;
    try {
      const core::Table& u = session.reports[i]->unconfirmed;
      const std::string& call = session.participants.at(i);
      for (std::size_t row = 1; row < u.RowCount(); ++row) {
        std::string_view note = u.Cell(row, app::UnconfirmedCol::kNote);
        const std::string* kind = nullptr;
        for (const std::string& k : kinds) {
          if (note.find(k) != std::string_view::npos) {
            kind = &k;
            break;
          }
        }
        if (!kind) continue;
        std::size_t at = 1;
        while (at < t.RowCount() &&
               t.Cell(at, ErrorStatsCol::kKind).find(*kind) == std::string_view::npos) {
          ++at;
        }
        if (at == t.RowCount()) {
          t.AppendRow({"", *kind, "", "1", "1", call});
          named.push_back({call});
          continue;
        }
        auto bump = [&](ErrorStatsCol col) {
          t.SetCell(at, col, std::to_string(core::ToIntDef(t.Cell(at, col), 0) + 1));
        };
        bump(ErrorStatsCol::kErrors);
        if (named[at].insert(call).second) {
          bump(ErrorStatsCol::kReports);
          t.SetCell(at, ErrorStatsCol::kCalls,
                    std::string(t.Cell(at, ErrorStatsCol::kCalls)) + ", " + call);
        }
      }
    } catch (const std::exception&) {
      session.journal.Line("Статистика ошибок (по отчетам): неизвестная ошибка в поиске...");
    }
    session.progress().SetColour(core::GaugeColour::kNormal);
    session.progress().SetPosition(i);
  }

  SortDescendingBySwaps(t, static_cast<std::size_t>(ErrorStatsCol::kErrors));
  for (std::size_t row = 1; row < t.RowCount(); ++row) {
    t.SetCell(row, ErrorStatsCol::kNumber, std::to_string(row));
  }
  session.journal.Line("Статистика ошибок (по отчетам) сформирована.");
}

}  // namespace quillmar::judging
