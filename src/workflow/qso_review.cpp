/*
 * Answers the report windows' lookups on a judged session. FindReportOfFile, MarkAt and VerdictAt
 * read the session directly and return -1 or an empty value for anything out of range. QsoAdvice
 * is built once from scoring::BuildAdvice and re-keys its findings, which name reports by call,
 * into maps keyed by report index and row. Each lookup while a row is drawn is then a hash lookup
 * rather than a search.
 */
#include "workflow/qso_review.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "core/text.h"
#include "workflow/manual_marks.h"

namespace quillmar::workflow {

int FindReportOfFile(const app::Session& session, std::string_view subfolder,
                     std::string_view name) {
  // A blank node name matches nothing. Otherwise the first report whose file name matches,
  // ignoring case, and whose sub-folder equals `subfolder` exactly wins, before any call lookup.
  name = core::Trim(name);
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < session.reports.size(); ++i) {
    const app::Report* report = session.reports[i].get();
    if (!report || !core::EqualsNoCase(report->name, name)) continue;
    if (!subfolder.empty() && report->subfolder != subfolder) continue;
    return static_cast<int>(i);
  }
  return FindReportByCall(session, name);
}

std::string MarkAt(const app::Session& session, std::size_t report, std::size_t row,
                   ReportView view) {
  if (report >= session.reports.size() || !session.reports[report]) return {};
  const app::Report& r = *session.reports[report];
  // Row 0 is the header, so the first QSO is row 1. Both views are bounded by the report table's
  // row count.
  if (row == 0 || row >= r.table.RowCount()) return {};
  return std::string(view == ReportView::kMirror ? r.mirror.Cell(row, app::ReportCol::kMark)
                                                 : r.table.Cell(row, app::ReportCol::kMark));
}

app::QsoVerdict VerdictAt(const app::Session& session, std::size_t report, std::size_t row,
                          ReportView view) {
  if (report >= session.reports.size() || !session.reports[report]) return {};
  const app::Report& r = *session.reports[report];
  if (row == 0 || row >= r.table.RowCount()) return {};
  return view == ReportView::kMirror ? r.MirrorVerdictAt(row) : r.VerdictAt(row);
}

scoring::AdviceOptions ReviewAdviceOptions() {
  scoring::AdviceOptions options;
  std::filesystem::path scp = scoring::kDebianMasterScp;
  // A QLM_HAMRADIO_FILES that is set but empty is ignored, and Debian's MASTER.SCP is read
  // instead.
  if (const char* dir = std::getenv("QLM_HAMRADIO_FILES"); dir && *dir) {
    scp = std::filesystem::path(dir) / "MASTER.SCP";
  }
  options.known_calls = scoring::ReadMasterScp(scp);
  return options;
}

QsoAdvice QsoAdvice::Build(const app::Session& session, const scoring::AdviceOptions& options) {
  return QsoAdvice(session, scoring::BuildAdvice(session, options));
}

QsoAdvice::QsoAdvice(const app::Session& session, scoring::Advice advice)
    : advice_(std::move(advice)) {
  // The advice names reports by their participant's call.
  std::unordered_map<std::string, std::size_t> report_of;
  for (std::size_t i = 0; i < session.reports.size(); ++i) {
    // With two reports of one call, emplace keeps the lower index. Advice naming a call that has
    // no report is dropped by the lookups below.
    if (session.reports[i]) report_of.emplace(session.reports[i]->call, i);
  }
  for (std::size_t k = 0; k < advice_.busted.size(); ++k) {
    auto it = report_of.find(advice_.busted[k].call);
    if (it != report_of.end()) busts_.emplace(Key(it->second, advice_.busted[k].row), k);
  }
  for (std::size_t k = 0; k < advice_.clock.size(); ++k) {
    auto it = report_of.find(advice_.clock[k].call);
    if (it != report_of.end()) clocks_.emplace(it->second, k);
  }
  if (advice_.uniques.empty()) return;
  const std::unordered_set<std::string> uniques(advice_.uniques.begin(), advice_.uniques.end());
  for (std::size_t i = 0; i < session.reports.size(); ++i) {
    if (!session.reports[i]) continue;
    const core::Table& t = session.reports[i]->table;
    // Every QSO row of every report is scanned, starting at 1 to skip the header.
    for (std::size_t r = 1; r < t.RowCount(); ++r) {
      // The advice compares calls as logged without the blanks around them.
      if (uniques.contains(std::string(core::Trim(t.Cell(r, app::ReportCol::kCall))))) {
        uniques_.insert(Key(i, r));
      }
    }
  }
}

const scoring::BustAdvice* QsoAdvice::Bust(std::size_t report, std::size_t row) const {
  // Key puts the report in the high 32 bits and the row in the low 32 bits: report 3, row 5 gives
  // 3·2^32 + 5. The pointer returned points into advice_, so it is valid only while this QsoAdvice
  // lives.
  auto it = busts_.find(Key(report, row));
  return it == busts_.end() ? nullptr : &advice_.busted[it->second];
}

bool QsoAdvice::IsUnique(std::size_t report, std::size_t row) const {
  return uniques_.contains(Key(report, row));
}

const scoring::ClockAdvice* QsoAdvice::Clock(std::size_t report) const {
  auto it = clocks_.find(report);
  return it == clocks_.end() ? nullptr : &advice_.clock[it->second];
}

}  // namespace quillmar::workflow
