#include "scoring/results_filter.h"

#include "app/band_plan.h"
#include "contest/subgroups.h"
#include "core/ini.h"
#include "judging/marks.h"
#include "judging/qso_filter.h"
#include "scoring/results_membership.h"

namespace quillmar::scoring {

std::optional<SubgroupFilter> SubgroupFilterOf(const app::Session& session, std::size_t row) {
  if (!session.HasContest()) return std::nullopt;
  const core::Table& defs = session.contest->subgroups;
  SubgroupFilter filter;
  if (FolderArrangement(session)) {
    auto path =
        judging::FiltrPath(session.report_folder, defs.Cell(row, contest::SubgroupCol::kName));
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    auto texts = judging::ReadFiltrTexts(core::IniFile(*path));
    filter.bands = std::move(texts.bands);
    filter.modes = std::move(texts.modes);
    filter.folder = true;
  } else {
    filter.bands = defs.CellText(row, contest::SubgroupCol::kFilterBand);
    filter.modes = defs.CellText(row, contest::SubgroupCol::kFilterMode);
  }
  if (filter.bands.empty() && filter.modes.empty()) return std::nullopt;
  return filter;
}

std::size_t FilterMarks::Apply(app::Report& report, const SubgroupFilter& filter) {
  saved_.clear();
  const core::Table& table = report.table;
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    const int band = app::BandOfFrequencyOrNone(table.Cell(r, app::ReportCol::kBand));
    const bool passes = judging::BandPasses(filter.bands, band) &&
                        judging::ModePasses(filter.modes, table.Cell(r, app::ReportCol::kMode));
    if (passes) continue;
    std::string mark(judging::MarkOf(table, r));
    saved_.push_back({r, mark, std::string(report.mirror.Cell(r, app::ReportCol::kMark))});
    std::string_view to = judging::IsConfirmedMark(mark) ? kFilteredMark
                          : filter.folder                ? kFolderFilteredMark
                                                         : kFilteredClaimedMark;
    judging::SetMark(report, r, to);
  }
  return saved_.size();
}

void FilterMarks::Restore(app::Report& report) {
  for (const Saved& s : saved_) {
    report.table.SetCell(s.row, app::ReportCol::kMark, s.table_mark);
    report.mirror.SetCell(s.row, app::ReportCol::kMark, s.mirror_mark);
  }
  saved_.clear();
}

}  // namespace quillmar::scoring
