/*
 * Marks repeat QSOs inside each station's own report and counts band changes through each report.
 * RepeatCheck::Run writes the journal line of every examined report first, then runs CheckReport
 * on the reports in parallel. CheckReport walks the rows in order and keeps, for each
 * correspondent key, the list of earlier rows. It asks ConsecutiveRepeat, FirstCandidate,
 * MayBeEarlier and RepeatOf whether a row repeats one of them before MarkRepeat writes the note.
 * CheckBandChanges counts into per-report Count slots in parallel, then writes the journal and
 * distribution lines in report order.
 */
#include "judging/repeats.h"

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "app/band_plan.h"
#include "contest/contest_config.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "core/text.h"
#include "judging/exchange_rules.h"
#include "judging/marks.h"
#include "judging/participant_index.h"

namespace quillmar::judging {

using app::ReportCol;
using contest::ConfKey;

// Row 0 is the heading, so ranges are tracked from row 1. Every element starts at 1, which covers
// element 0 and the rows before the first tour. Example: tours "", "1", "1", "2", "" in rows 1 to
// 5 give starts 1, 2, 2, 4, 4, because an empty tour cell stays in the current range.
std::vector<std::size_t> TourRangeStarts(const core::Table& report) {
  std::vector<std::size_t> start(report.RowCount(), 1);
  std::string_view last;
  std::size_t current = 1;
  for (std::size_t row = 1; row < report.RowCount(); ++row) {
    std::string_view tour = report.Cell(row, ReportCol::kTour);
    if (!tour.empty() && tour != last) {
      current = row;
      last = tour;
    }
    start[row] = current;
  }
  return start;
}

RepeatSwitches RepeatSwitches::Of(const contest::ContestConfig& c) {
  RepeatSwitches r;
  r.razn_bands = c.Bool(ConfKey::kRaznBands);
  r.razn_mode = c.Bool(ConfKey::kRaznMode);
  r.consecutive = c.Bool(ConfKey::kQSODrQSO);
  r.in_tour = c.Bool(ConfKey::kDrTurs);
  r.by_minutes = c.Bool(ConfKey::kCherez_min);
  r.minutes = c.Int(ConfKey::kCherez_min_zn);
  r.ssb_fm = c.Bool(ConfKey::kSSB_FM);
  return r;
}

// The switches are read from session.contest here, so a contest must be chosen before
// construction.
RepeatCheck::RepeatCheck(app::Session& session, RepeatTiming timing)
    : session_(session),
      timing_(timing),
      rules_(RepeatSwitches::Of(session.contest->config)),
      language_(MarkLanguage(session)),
      filters_(session) {}

bool RepeatCheck::Examines(std::size_t report) const {
  return report < session_.reports.size() && session_.reports[report] &&
         !filters_.IsListener(report);
}

void RepeatCheck::BeginReport(std::size_t report) {
  session_.journal.Line("Проверка повторных QSO для " + session_.participants[report]);
  session_.progress().ProcessPending();
}

// Before judging, any earlier row counts; after judging, only rows whose verdict is confirmed.
bool RepeatCheck::MayBeEarlier(std::size_t report, std::size_t e) const {
  return timing_ == RepeatTiming::kBeforeJudging ||
         session_.reports[report]->VerdictAt(e).Confirmed();
}

// Row 1 has no earlier QSO, so a c of 0 or 1 never repeats. With DrTurs, a repeat also needs both
// rows to hold the same tour cell.
bool RepeatCheck::ConsecutiveRepeat(std::size_t report, std::size_t c) const {
  if (!rules_.consecutive || c <= 1) return false;
  const core::Table& t = Table(report);
  if (ParticipantIndex::Key(t.Cell(c - 1, ReportCol::kCall)) !=
      ParticipantIndex::Key(t.Cell(c, ReportCol::kCall))) {
    return false;
  }
  if (rules_.in_tour && t.Cell(c - 1, ReportCol::kTour) != t.Cell(c, ReportCol::kTour))
    return false;
  return MayBeEarlier(report, c - 1);
}

// With DrTurs the look-up stops at the start of the row's tour range; otherwise every earlier data
// row from 1 is a candidate.
std::size_t RepeatCheck::FirstCandidate(std::size_t /*report*/, std::size_t c,
                                        const std::vector<std::size_t>& range_starts) const {
  return rules_.in_tour ? range_starts[c] : 1;
}

// Both modes are upper-cased, and the earlier mode must contain the current one, e.g. "CW" matches
// "CW". With SSB_FM and a phone or FM current mode, any earlier mode holding "PH" or "FM" counts,
// so PH after FM is one mode.
bool RepeatCheck::SameMode(std::string_view earlier, std::string_view current) const {
  std::string e = core::ToUpper(earlier);
  std::string c = core::ToUpper(current);
  if (rules_.ssb_fm && IsPhoneOrFm(c)) {
    return e.find("PH") != std::string::npos || e.find("FM") != std::string::npos;
  }
  return e.find(c) != std::string::npos;
}

bool RepeatCheck::RepeatOf(std::size_t report, std::size_t c, std::size_t e) const {
  const core::Table& t = Table(report);
  if (ParticipantIndex::Key(t.Cell(e, ReportCol::kCall)) !=
      ParticipantIndex::Key(t.Cell(c, ReportCol::kCall))) {
    return false;
  }
  // Example: with Cherez_min_zn 10, times at minute 605 and 598 of the same date differ by 7,
  // which is a repeat whatever the band or mode. A time that cannot be read skips this test.
  if (rules_.by_minutes && t.Cell(e, ReportCol::kDate) == t.Cell(c, ReportCol::kDate)) {
    auto tc = MinuteOfDayOrNone(t.Cell(c, ReportCol::kTime));
    auto te = MinuteOfDayOrNone(t.Cell(e, ReportCol::kTime));
    if (tc && te && std::abs(*tc - *te) <= rules_.minutes) return true;
  }
  // Without band or mode switches, a pair outside the window is a repeat only when the minute rule
  // is off. With the rule on, only the window above makes a repeat.
  if (!rules_.razn_bands) {
    if (!rules_.razn_mode) return !rules_.by_minutes;
    return SameMode(t.Cell(e, ReportCol::kMode), t.Cell(c, ReportCol::kMode));
  }
  // Different bands allowed: a repeat needs the earlier frequency inside the band-plan band
  // of the current one.
  auto band = BandIndexOrNone(t.Cell(c, ReportCol::kBand));
  // A band cell that gives no index, or gives a negative one, makes no repeat.
  if (!band || *band < 0) return false;
  std::string_view e_freq = t.Cell(e, ReportCol::kBand);
  // The earlier row's band cell is read as a frequency; a text holding a comma is not parsed and
  // fails the range test.
  auto value = e_freq.find(',') == std::string_view::npos ? core::ParseDouble(e_freq)
                                                          : std::optional<double>();
  const app::BandRow& row = app::kBandPlan[static_cast<std::size_t>(*band)];
  if (!value || *value < static_cast<double>(row.lower) ||
      *value > static_cast<double>(row.upper)) {
    return false;
  }
  if (!rules_.razn_mode) return !rules_.by_minutes;
  return SameMode(t.Cell(e, ReportCol::kMode), t.Cell(c, ReportCol::kMode));
}

void RepeatCheck::MarkRepeat(std::size_t report, std::size_t c, std::size_t n) {
  SetVerdict(*session_.reports[report], c, app::QsoVerdict::Repeat(n), language_);
}

void RepeatCheck::Run() {
  // A report's repeats are found in that report and marked there alone, so the reports are
  // checked side by side; their journal lines come first, in load order.
  std::vector<std::size_t> examined;
  // The journal lines are written here one at a time, before the parallel part, so they keep load
  // order.
  for (std::size_t p = 0; p < session_.reports.size(); ++p) {
    if (!Examines(p)) continue;
    BeginReport(p);
    examined.push_back(p);
  }
  // Each worker reads and marks only its own report, so no two workers write the same report.
  core::ParallelFor(examined.size(), [&](std::size_t k) { CheckReport(examined[k]); });
}

void RepeatCheck::CheckReport(std::size_t p) {
  const core::Table& t = Table(p);
  std::vector<std::size_t> starts = TourRangeStarts(t);
  // Rows by correspondent, ascending; a row joins its list after it has been checked, so
  // a list holds only earlier rows.
  std::unordered_map<std::string, std::vector<std::size_t>> earlier;
  // Row 0 is the heading, so a found of 0 means no repeat.
  for (std::size_t c = 1; c < t.RowCount(); ++c) {
    std::vector<std::size_t>& same = earlier[ParticipantIndex::Key(t.Cell(c, ReportCol::kCall))];
    // The consecutive rule proposes row c - 1; the scan below replaces it whenever it finds a
    // qualifying earlier row.
    std::size_t found = ConsecutiveRepeat(p, c) ? c - 1 : 0;
    const std::size_t first = FirstCandidate(p, c, starts);
    // The note names the last earlier row that qualifies: look from the latest back.
    for (auto it = same.rbegin(); it != same.rend() && *it >= first; ++it) {
      if (MayBeEarlier(p, *it) && RepeatOf(p, c, *it)) {
        found = *it;
        break;
      }
    }
    if (found != 0) MarkRepeat(p, c, found);
    // The row is pushed after its own check, so it is never compared with itself.
    same.push_back(c);
  }
}

void CheckBandChanges(app::Session& session) {
  if (!session.HasContest()) return;
  const contest::ContestConfig& config = session.contest->config;
  const int allowed = config.Int(ConfKey::kKolwoPerehods);
  const bool per_tour = config.Bool(ConfKey::kRaznTurs);
  ParticipantFilters filters(session);
  const Language language = MarkLanguage(session);
  // Each report's count and verdicts go into its own tables: the reports are counted side
  // by side, and the journal and the distribution follow in report order.
  struct Count {
    bool checked = false;
    int changes = 0;
    int removed = 0;
  };
  std::vector<Count> counts(session.reports.size());
  core::ParallelFor(session.reports.size(), [&](std::size_t i) {
    if (!session.reports[i] || !filters.BandChanges(i)) return;
    app::Report& report = *session.reports[i];
    core::Table& t = report.table;
    if (t.DataRowCount() == 0) return;
    Count& count = counts[i];
    count.checked = true;
    // A first row without a band leaves the count to start at the first change.
    int current = BandIndexOrNone(t.Cell(1, ReportCol::kBand)).value_or(-1);
    t.SetCell(1, ReportCol::kBandChanges, "0");
    report.mirror.SetCell(1, ReportCol::kBandChanges, "0");
    int& changes = count.changes;
    for (std::size_t r = 2; r < t.RowCount(); ++r) {
      auto band = BandIndexOrNone(t.Cell(r, ReportCol::kBand));
      // The restart happens even when this row's band cannot be read. The current band is kept, so
      // the first row of a new tour on another band counts 1.
      if (per_tour && t.Cell(r, ReportCol::kTour) != t.Cell(r - 1, ReportCol::kTour)) changes = 0;
      // A row whose band cannot be read is passed over.
      if (!band) continue;
      if (*band != current) {
        ++changes;
        current = *band;
      }
      std::string text = std::to_string(changes);
      t.SetCell(r, ReportCol::kBandChanges, text);
      report.mirror.SetCell(r, ReportCol::kBandChanges, text);
      if (changes > allowed) {
        SetVerdict(report, r, app::QsoVerdict::BandJump(changes, allowed), language);
        ++count.removed;
      }
    }
  });
  // Count.changes holds the report's last count, which the journal line shows.
  for (std::size_t i = 0; i < session.reports.size(); ++i) {
    const Count& count = counts[i];
    if (!count.checked) continue;
    const std::string& call = session.participants[i];
    session.progress().ProcessPending();
    session.journal.Line("Проверка переходов с диапазона на диапазон для " + call);
    if (count.removed == 0) continue;
    session.journal.Line("Переходы [>" + std::to_string(allowed) + "JumpBand(" +
                         std::to_string(count.changes) + ")]: у участника " + call +
                         " снято QSO: " + std::to_string(count.removed));
    core::Table& dist = session.distribution;
    // Distribution row i + 1 belongs to report i, row 0 being the heading. A report without such a
    // row gets only the journal lines.
    const std::size_t row = i + 1;
    if (row >= dist.RowCount()) continue;
    std::string filter = dist.CellText(row, app::DistributionCol::kFilter);
    // The JumpBand entry is appended after a "; " to any filter text already there.
    filter = filter.empty() ? "Снято QSO: JumpBand: " + std::to_string(count.removed)
                            : filter + "; JumpBand: " + std::to_string(count.removed);
    dist.SetCell(row, app::DistributionCol::kFilter, filter);
  }
}

}  // namespace quillmar::judging
