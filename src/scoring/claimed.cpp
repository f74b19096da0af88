/*
 * Builds the claimed-results tables without any cross-check. It makes one table with a heading row
 * for each subgroup definition row, skipping the definitions' own heading row. Each participant is
 * appended to the table of every subgroup row its facts list, with the data-row count of its
 * report. Each table is then sorted on the count column and its places are numbered.
 */
#include "scoring/claimed.h"

#include <exception>
#include <string>

#include "contest/subgroups.h"
#include "scoring/results_membership.h"
#include "scoring/sort.h"

namespace quillmar::scoring {

std::vector<app::ResultTable> BuildClaimedTables(app::Session& session) {
  std::vector<app::ResultTable> tables;
  if (!session.HasContest()) return tables;
  // When FolderArrangement reports false, the subgroups are reloaded first, so the definitions
  // read below come after that reload.
  if (!FolderArrangement(session)) ReloadSubgroups(session);
  session.journal.Separator();
  session.journal.Line("Формирование таблиц заявленных результатов...");
  const core::Table& defs = session.contest->subgroups;
  // Row 0 of the definitions is its heading, so definition row s gets tables[s - 1]; the append
  // below relies on this offset of one.
  for (std::size_t s = 1; s < defs.RowCount(); ++s) {
    app::ResultTable table{defs.CellText(s, contest::SubgroupCol::kName),
                           core::Table(1, static_cast<std::size_t>(ClaimedCol::kCount))};
    table.table.SetRow(0, {"Место", "Позывной", "Заяв. QSO"});
    tables.push_back(std::move(table));
  }
  const judging::ParticipantFactsList facts = judging::WorkOutParticipantFacts(session);
  core::Progress& progress = session.progress();
  // The maximum is the last index, so positions 0 to size-1 fill the gauge; an empty list gives 0
  // instead of size()-1 wrapping around.
  progress.SetMaximum(session.participants.empty() ? 0 : session.participants.size() - 1);
  for (std::size_t i = 0; i < session.participants.size(); ++i) {
    const std::string& call = session.participants[i];
    // The subgroups come from the distribution already made: nothing here can fail on
    // a report's content.
    for (std::size_t s : facts.Of(i).subgroup_rows) {
      // A participant with no report, or whose index lies past the reports, is still listed, with
      // 0 QSOs.
      const std::size_t qsos = i < session.reports.size() && session.reports[i]
                                   ? session.reports[i]->table.DataRowCount()
                                   : 0;
      tables[s - 1].table.AppendRow({"", call, std::to_string(qsos)});
    }
    progress.ProcessPending();
    progress.SetColour(core::GaugeColour::kAlternate);
    progress.SetPosition(i);
  }
  for (app::ResultTable& table : tables) {
    SortByColumn(table.table, static_cast<std::size_t>(ClaimedCol::kQso));
    // Places follow row position after sorting, so equal counts still get distinct places, e.g.
    // two reports of 40 lines get places 1 and 2.
    for (std::size_t r = 1; r < table.table.RowCount(); ++r) {
      table.table.SetCell(r, ClaimedCol::kPlace, std::to_string(r));
    }
  }
  session.journal.Separator();
  return tables;
}

}  // namespace quillmar::scoring
