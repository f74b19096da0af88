/*
 * Reads each subgroup's band and mode filter, either from the definition row's columns or from its
 * sub-folder's FILTR.ini. It then marks the report rows that fail the filter and can write the
 * filtered verdicts back into the report. SubgroupFilterOf runs once per subgroup when the tables
 * are made. FilterRows runs before a participant is scored in a subgroup, and KeepFilterMarks runs
 * afterwards with the RowFilter that FilterRows gave.
 */
#include "scoring/results_filter.h"

#include "app/band_plan.h"
#include "contest/subgroups.h"
#include "judging/marks.h"
#include "judging/participant_facts.h"
#include "judging/qso_filter.h"
#include "scoring/results_membership.h"

namespace quillmar::scoring {

std::optional<SubgroupFilter> SubgroupFilterOf(const app::Session& session, std::size_t row) {
  if (!session.HasContest()) return std::nullopt;
  const core::Table& defs = session.contest->subgroups;
  SubgroupFilter filter;
  if (FolderArrangement(session)) {
    // The members of a folder's subgroup are the participants judged in that folder, so
    // this is the FILTR.ini their facts hold too.
    auto folder = judging::LoadFolderFilter(session.report_folder,
                                            defs.Cell(row, contest::SubgroupCol::kName));
    if (!folder) return std::nullopt;
    filter.bands = std::move(folder->texts.bands);
    filter.modes = std::move(folder->texts.modes);
    filter.folder = true;
  } else {
    filter.bands = defs.CellText(row, contest::SubgroupCol::kFilterBand);
    filter.modes = defs.CellText(row, contest::SubgroupCol::kFilterMode);
  }
  // Two empty texts give nullopt, so the subgroup is scored unfiltered.
  if (filter.bands.empty() && filter.modes.empty()) return std::nullopt;
  return filter;
}

RowFilter FilterRows(const app::Report& report, const SubgroupFilter& filter) {
  RowFilter out;
  out.folder = filter.folder;
  const core::Table& table = report.table;
  out.removed.assign(table.RowCount(), false);
  // Row 0 is the heading, so removed[0] stays false. count ends equal to the number of true
  // entries.
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    const int band = app::BandOfFrequencyOrNone(table.Cell(r, app::ReportCol::kBand));
    const bool passes = judging::BandPasses(filter.bands, band) &&
                        judging::ModePasses(filter.modes, table.Cell(r, app::ReportCol::kMode));
    if (passes) continue;
    out.removed[r] = true;
    ++out.count;
  }
  return out;
}

void KeepFilterMarks(app::Report& report, const RowFilter& filter, judging::Language language) {
  for (std::size_t r = 1; r < report.table.RowCount(); ++r) {
    if (!filter.Removes(r)) continue;
    judging::SetVerdict(report, r, filter.Apply(r, report.VerdictAt(r)), language);
  }
}

}  // namespace quillmar::scoring
