/*
 * Confirms QSOs by comparing each report's rows with the correspondent's rows, in two phases.
 * BuildIndexes first reads every row's band and minute once, notes each report's first unreadable
 * row and builds its call-pair index. Run then takes blocks of 64 reports. On worker threads,
 * FindAgreements gathers each QSO's period and its agreeing candidate rows without writing
 * anything shared. CheckQso then walks the block in report order on one thread and turns these
 * into verdicts through Apply and PeriodTest, and pending_ collects them for End to write.
 */
#include "judging/cross_check.h"

#include <algorithm>
#include <cstdlib>

#include "core/parallel.h"
#include "core/text.h"
#include "judging/marks.h"
#include "judging/missing_reports.h"

namespace quillmar::judging {

using app::ReportCol;
using app::Verdict;

bool RowReadable(const core::Table& table, std::size_t row) {
  return BandIndexOrNone(table.Cell(row, ReportCol::kBand)).has_value() &&
         MinuteOfDayOrNone(table.Cell(row, ReportCol::kTime)).has_value();
}

CrossCheck::CrossCheck(app::Session& session)
    : session_(session),
      rules_(ExchangeRules::Of(*session.contest)),
      period_(*session.contest),
      index_(session.participants),
      facts_(WorkOutParticipantFacts(session)),
      language_(MarkLanguage(session)),
      partners_(session.reports.size()),
      pending_(session.reports.size()) {}

bool CrossCheck::HasRows(std::size_t i) const {
  return i < session_.reports.size() && session_.reports[i] &&
         session_.reports[i]->table.DataRowCount() > 0;
}

// HasRows does not check for listeners, so a listener's rows can still be found and marked as
// another report's correspondent.
bool CrossCheck::Examines(std::size_t report) const {
  return report < session_.reports.size() && session_.reports[report] && !facts_.IsListener(report);
}

void CrossCheck::Begin() {
  core::Journal& journal = session_.journal;
  journal.Separator();
  if (!rules_.compare_serial) journal.Line("Сравнение контрольного номера (KN) ОТКЛЮЧЕНО!");
  if (!rules_.compare_additional) {
    journal.Line("Сравнение дополн. контрольного номера (DN)/Ручного номера ОТКЛЮЧЕНО!");
  }
  if (!rules_.compare_mode) journal.Line("Сравнение Вида модуляции ОТКЛЮЧЕНО! Смешанный режим");
  if (!rules_.compare_rst) journal.Line("Сравнение RST ОТКЛЮЧЕНО!");
  if (!rules_.AnyRuleApplies()) {
    journal.Line(
        "ВНИМАНИЕ! При этих настройках сравнения колонок (KN/DN) и конфигурации соревнований "
        "ни одно QSO не может быть подтверждено. Проверьте настройки судейства.");
  }
  session_.warnings.clear();
  ResetMissingReports(session_);
  const std::size_t n = session_.reports.size();
  // EndReport sets the position to the 0-based report index, so the last report reaches n - 1.
  // With no reports the maximum stays 0 instead of wrapping.
  session_.progress().SetMaximum(n > 0 ? n - 1 : 0);
}

void CrossCheck::BeginReport(std::size_t p) {
  session_.journal.Line("Проверка QSO в отчете " + session_.participants[p] +
                        " на подтверждаемость...");
}

void CrossCheck::EndReport(std::size_t p) {
  session_.progress().ProcessPending();
  session_.progress().SetColour(core::GaugeColour::kNormal);
  session_.progress().SetPosition(p);
}

void CrossCheck::End() {
  pending_.Write(session_.reports, language_);
  if (!session_.warnings.empty()) session_.warnings_to_show = true;
}

// pending_ notes the row so that End writes its text. Apply and PeriodTest read verdicts back
// through VerdictAt and MirrorVerdictAt.
void CrossCheck::DecideTable(std::size_t report, std::size_t row, app::QsoVerdict verdict) {
  ReportAt(report).DecideTable(row, verdict);
  pending_.Table(ReportAt(report), report, row);
}

void CrossCheck::DecideMirror(std::size_t report, std::size_t row, app::QsoVerdict verdict) {
  ReportAt(report).DecideMirror(row, verdict);
  pending_.Mirror(ReportAt(report), report, row);
}

void CrossCheck::Decide(std::size_t report, std::size_t row, app::QsoVerdict verdict) {
  DecideTable(report, row, verdict);
  DecideMirror(report, row, verdict);
}

// The list is sized to the report's RowCount on first use, and every entry starts with report
// UINT32_MAX, which PeriodTest reads as no partner. A row beyond the list is dropped, and a later
// call for the same row overwrites the earlier one.
void CrossCheck::RememberPartner(std::size_t report, std::size_t row, std::size_t other,
                                 std::size_t other_row) {
  auto& list = partners_[report];
  if (list.empty()) list.resize(session_.reports[report]->table.RowCount());
  if (row < list.size()) {
    list[row] = {static_cast<std::uint32_t>(other), static_cast<std::uint32_t>(other_row)};
  }
}

CrossCheck::Agreement CrossCheck::Agree(std::size_t p, std::size_t q, std::size_t r,
                                        std::size_t s) const {
  const core::Table& pt = ReportAt(p).table;
  const core::Table& rt = ReportAt(r).table;
  auto pc = [&](ReportCol c) { return pt.Cell(q, c); };
  auto rc = [&](ReportCol c) { return rt.Cell(s, c); };

  // Every cell read as a number is read first, so that an unreadable one stops the search
  // before anything is written.
  const int band_q = BandAt(p, q, pc(ReportCol::kBand));
  const int band_s = BandAt(r, s, rc(ReportCol::kBand));
  const int time_q = MinuteAt(p, q, pc(ReportCol::kTime));
  const int time_s = MinuteAt(r, s, rc(ReportCol::kTime));

  Agreement result;
  // The calls must cross: q's own call is row s's worked call and the other way round. A row that
  // works its own call never agrees. Minutes may differ by up to the tolerance: with tolerance 2,
  // minutes 870 and 872 agree, but 870 and 873 do not.
  result.agree = pc(ReportCol::kOwnCall) == rc(ReportCol::kCall) &&
                 pc(ReportCol::kCall) == rc(ReportCol::kOwnCall) &&
                 pc(ReportCol::kOwnCall) != pc(ReportCol::kCall) && band_q == band_s &&
                 ModesAgree(rules_, pc(ReportCol::kMode), rc(ReportCol::kMode)) &&
                 pc(ReportCol::kDate) == rc(ReportCol::kDate) &&
                 std::abs(time_q - time_s) <= rules_.tolerance;
  if (!result.agree) return result;

  ExchangeAgreement ag;
  // Exchange parts are compared in both directions. A switched-off serial or additional part
  // counts as agreed, while a switched-off RST counts as not agreed and is left to RulesConfirm.
  ag.rst = rules_.compare_rst && pc(ReportCol::kSentRst) == rc(ReportCol::kRcvdRst) &&
           pc(ReportCol::kRcvdRst) == rc(ReportCol::kSentRst);
  if (rules_.serial) {
    ag.serial =
        !rules_.compare_serial || (SerialsAgree(pc(ReportCol::kSentNr), rc(ReportCol::kRcvdNr)) &&
                                   SerialsAgree(pc(ReportCol::kRcvdNr), rc(ReportCol::kSentNr)));
  }
  if (rules_.SecondPart()) {
    TextPair pairs[2] = {{pc(ReportCol::kSentExch), rc(ReportCol::kRcvdExch)},
                         {pc(ReportCol::kRcvdExch), rc(ReportCol::kSentExch)}};
    ag.additional = !rules_.compare_additional || AdditionalAgrees(rules_, pairs, 2);
  }
  result.confirms_both = RulesConfirm(rules_, ag);

  // Kept for the station alone: it received the correspondent's exchange correctly.
  if (!rules_.keep_one_sided) return result;
  // Only what p received is checked here: q's received serial against row s's sent one.
  const bool serial_received = SerialsAgree(pc(ReportCol::kRcvdNr), rc(ReportCol::kSentNr));
  if (rules_.SerialOnly()) {
    if (serial_received) result.one_sided = Agreement::OneSided::kTableOnly;
    return result;
  }
  // Nothing is kept when there is no second part, or when the rules have a serial that p received
  // wrongly. Otherwise the received additional part alone decides, giving kBoth.
  if (!rules_.SecondPart() || (rules_.serial && !serial_received)) return result;
  TextPair received{pc(ReportCol::kRcvdExch), rc(ReportCol::kSentExch)};
  if (AdditionalAgrees(rules_, &received, 1)) result.one_sided = Agreement::OneSided::kBoth;
  return result;
}

// A "++" is given only while q and row s's mirror are both still undecided. CheckQso passes
// candidates in row order, so the first agreeing row takes them and later duplicates are left
// alone.
void CrossCheck::Apply(std::size_t p, std::size_t q, std::size_t r, std::size_t s,
                       Agreement agreement) {
  if (!agreement.agree) return;
  app::Report& P = ReportAt(p);
  app::Report& R = ReportAt(r);
  if (agreement.confirms_both && P.VerdictAt(q).Is(Verdict::kNone) &&
      R.MirrorVerdictAt(s).Is(Verdict::kNone)) {
    Decide(p, q, {Verdict::kConfirmedBoth});
    Decide(r, s, {Verdict::kConfirmedBoth});
    RememberPartner(p, q, r, s);
    RememberPartner(r, s, p, q);
  }
  // A "+" needs q to be still undecided, so a "++" just given stops here; row s's mirror must not
  // be a repeat.
  if (agreement.one_sided == Agreement::OneSided::kNo || !P.VerdictAt(q).Is(Verdict::kNone)) {
    return;
  }
  if (R.MirrorVerdictAt(s).Repeat()) return;
  if (agreement.one_sided == Agreement::OneSided::kTableOnly) {
    // Only the report table: the mirror keeps the row free, as the program always did.
    DecideTable(p, q, {Verdict::kConfirmedOne});
  } else {
    Decide(p, q, {Verdict::kConfirmedOne});
  }
  RememberPartner(p, q, r, s);
}

void CrossCheck::Compare(std::size_t p, std::size_t q, std::size_t r, std::size_t s) {
  Apply(p, q, r, s, Agree(p, q, r, s));
}

PeriodStatus CrossCheck::PeriodOf(std::size_t p, std::size_t q) const {
  const core::Table& pt = ReportAt(p).table;
  return period_.Classify(pt.Cell(q, ReportCol::kDate), pt.Cell(q, ReportCol::kTime));
}

void CrossCheck::PeriodTest(std::size_t p, std::size_t q, std::size_t r, std::size_t s) {
  PeriodTest(p, q, r, s, PeriodOf(p, q));
}

void CrossCheck::PeriodTest(std::size_t p, std::size_t q, std::size_t r, std::size_t s,
                            Period period) {
  // A nullopt period means PeriodOf threw during the compare phase. Working it out again throws
  // that error here, in the write phase, where CheckQso warns about it.
  if (!period) return PeriodTest(p, q, r, s);
  if (*period == PeriodStatus::kInside) return;
  app::Report& P = ReportAt(p);
  // Only a confirmed QSO outside the contest time tells its correspondent. A QSO on another date,
  // or one with no correspondent row (kNoRow), gets only its own mark, which replaces any
  // confirmation.
  if (*period == PeriodStatus::kOutsideTime && r != kNoRow && P.VerdictAt(q).Confirmed()) {
    // The correspondent's row that learns of it is the one confirmed with q, wherever that
    // row stands; without one, the row being compared.
    std::size_t target = r, target_row = s;
    if (q < partners_[p].size() && partners_[p][q].report != UINT32_MAX) {
      target = partners_[p][q].report;
      target_row = partners_[p][q].row;
    }
    DecideMirror(target, target_row, {Verdict::kPartnerOutside});
    session_.journal.Line("- Участник: " + session_.participants[p] + ": №" + std::to_string(q) +
                          " " + MarkText({Verdict::kOutside}, language_, P.table, q) +
                          "; корреспондент: " + session_.participants[target]);
  }
  Decide(p, q, {Verdict::kOutside});
}

// Three warning lines per error: the report with the QSO's row number and call, the error message,
// and an empty separating line.
void CrossCheck::WarnRow(std::size_t p, std::size_t q, const std::exception& error) {
  const core::Table& pt = ReportAt(p).table;
  session_.Warn("ERROR: отчет " + pt.CellText(q, ReportCol::kOwnCall) +
                ", QSO: " + std::to_string(q) + " - " + pt.CellText(q, ReportCol::kCall));
  session_.Warn("[" + std::string(ConversionError::kKind) +
                " ошибка с сообщением : " + error.what() + "]");
  session_.Warn("");
}

// When every row of r can be read, first_bad_row_[r] is r's RowCount, so no candidate is cut off.
std::size_t CrossCheck::SearchLimit(std::size_t p, std::size_t q, std::size_t r) const {
  return ReadableAt(p, q) ? first_bad_row_[r] : 1;
}

// Runs on a worker thread and reads only. Every row it compares lies before the correspondent's
// first unreadable row, and q is readable, so Agree's band and minute reads come from the cached
// numbers and do not throw here.
void CrossCheck::FindAgreements(std::size_t p, LookUps& look_ups,
                                ReportFindings& findings) const {
  LookUpReport(p, look_ups, findings.correspondents);
  const std::size_t rows = ReportAt(p).table.RowCount();
  // begin has one entry more than there are rows, so begin[q + 1] closes every row's span. Row 0
  // and rows without a correspondent get an empty span.
  findings.begin.assign(rows + 1, 0);
  findings.found.clear();
  findings.periods.assign(rows, PeriodStatus::kInside);
  for (std::size_t q = 1; q < rows; ++q) {
    findings.begin[q] = static_cast<std::uint32_t>(findings.found.size());
    try {
      findings.periods[q] = PeriodOf(p, q);
    } catch (const ConversionError&) {
      findings.periods[q] = std::nullopt;
    }
    const int r = findings.correspondents[q];
    if (r < 0 || !HasRows(static_cast<std::size_t>(r))) continue;
    // Rows from the first unreadable one on are left to the write phase, which compares
    // that row again and tells its error.
    const std::size_t limit = SearchLimit(p, q, static_cast<std::size_t>(r));
    // Candidates come in row order, so the first one at or past the limit ends the search.
    for (const PairIndex::Entry& entry : look_ups.candidates[q]) {
      if (entry.row >= limit) break;
      const Agreement agreement = Agree(p, q, static_cast<std::size_t>(r), entry.row);
      if (agreement.agree) findings.found.push_back({entry.row, agreement});
    }
  }
  findings.begin[rows] = static_cast<std::uint32_t>(findings.found.size());
}

void CrossCheck::CheckQso(std::size_t p, std::size_t q, int correspondent, Period period,
                          std::span<const Found> found) {
  // With no correspondent report, or one without data rows, only the period test is left; kNoRow
  // keeps it from marking any correspondent.
  if (correspondent < 0 || !HasRows(static_cast<std::size_t>(correspondent))) {
    try {
      PeriodTest(p, q, kNoRow, kNoRow, period);
    } catch (const ConversionError& e) {
      WarnRow(p, q, e);
    }
    return;
  }
  const auto r = static_cast<std::size_t>(correspondent);
  const std::size_t rows = ReportAt(r).table.DataRowCount();
  // The scan would stop at the first row it cannot compare: at once when q itself cannot
  // be read, else at the correspondent's first unreadable row.
  const std::size_t limit = SearchLimit(p, q, r);
  // Row 1 is applied before the period test and the other agreeing rows after it. This is the
  // order in which a scan of every row would meet them.
  if (limit > 1) {
    auto it = found.begin();
    if (it != found.end() && it->row == 1) {
      Apply(p, q, r, 1, it->agreement);
      ++it;
    }
    // After the first row the test cannot change anything any more: an outside QSO is
    // marked and no longer carries "+", an inside one stays as it is.
    try {
      PeriodTest(p, q, r, 1, period);
    } catch (const ConversionError& e) {
      WarnRow(p, q, e);
      return;
    }
    for (; it != found.end(); ++it) Apply(p, q, r, it->row, it->agreement);
  }
  // Example: if r's row 4 is its first unreadable row, rows 1 to 3 came from found, and Compare on
  // row 4 throws and warns for q. When q itself is unreadable, the limit is 1 and Compare throws
  // at row 1.
  if (limit <= rows) {
    try {
      Compare(p, q, r, limit);
    } catch (const ConversionError& e) {
      WarnRow(p, q, e);
    }
  }
}

// Outside Run numbers_ is empty, so every call parses the cell and may throw. Within Run, only a
// cell already found unreadable is parsed again, to raise its error.
int CrossCheck::BandAt(std::size_t report, std::size_t row, std::string_view cell) const {
  if (report < numbers_.size() && row < numbers_[report].size() &&
      numbers_[report][row].band != kUnread) {
    return numbers_[report][row].band;
  }
  return BandIndexOf(cell);
}

bool CrossCheck::ReadableAt(std::size_t report, std::size_t row) const {
  if (report < numbers_.size() && row < numbers_[report].size()) {
    return numbers_[report][row].band != kUnread && numbers_[report][row].minute != kUnread;
  }
  return RowReadable(session_.reports[report]->table, row);
}

int CrossCheck::MinuteAt(std::size_t report, std::size_t row, std::string_view cell) const {
  if (report < numbers_.size() && row < numbers_[report].size() &&
      numbers_[report][row].minute != kUnread) {
    return numbers_[report][row].minute;
  }
  return MinuteOfDay(cell);
}

void CrossCheck::BuildIndexes() {
  const std::size_t n = session_.reports.size();
  pairs_.assign(n, PairIndex());
  first_bad_row_.assign(n, 0);
  numbers_.assign(n, {});
  // Each worker writes only slot i of the vectors sized above. bad starts at RowCount, meaning no
  // unreadable row, and takes the first row whose band or minute fails.
  core::ParallelFor(n, [&](std::size_t i) {
    if (!session_.reports[i]) return;
    const core::Table& t = session_.reports[i]->table;
    pairs_[i] = PairIndex(t, static_cast<std::size_t>(ReportCol::kOwnCall),
                          static_cast<std::size_t>(ReportCol::kCall));
    std::size_t bad = t.RowCount();
    std::vector<RowNumbers>& numbers = numbers_[i];
    numbers.assign(t.RowCount(), {kUnread, kUnread});
    for (std::size_t row = 1; row < t.RowCount(); ++row) {
      // A minute is two two-digit fields, a band index under 21: both fit.
      std::optional<int> band = BandIndexOrNone(t.Cell(row, ReportCol::kBand));
      std::optional<int> minute = MinuteOfDayOrNone(t.Cell(row, ReportCol::kTime));
      if (band) numbers[row].band = static_cast<std::int16_t>(*band);
      if (minute) numbers[row].minute = static_cast<std::int16_t>(*minute);
      if ((!band || !minute) && bad == t.RowCount()) bad = row;
    }
    first_bad_row_[i] = bad;
  });
}

void CrossCheck::LookUpReport(std::size_t p, LookUps& look_ups,
                              std::vector<int>& correspondents) const {
  // The look-ups depend on the calls alone, never on marks: made for the whole report
  // first, in three sweeps, their memory reads overlap instead of waiting one after the
  // other.
  const core::Table& pt = ReportAt(p).table;
  const std::size_t rows = pt.RowCount();
  correspondents.assign(rows, -1);
  look_ups.hashes.assign(rows, 0);
  look_ups.candidates.assign(rows, {});
  for (std::size_t q = 1; q < rows; ++q) {
    const int r = index_.Find(pt.Cell(q, ReportCol::kCall));
    correspondents[q] = r;
    if (r < 0) continue;
    // The pair is hashed as call, then own call. This meets r's index entries, which were built
    // from own call, then call, for rows whose two columns hold the same calls.
    look_ups.hashes[q] = PairHash(pt.Cell(q, ReportCol::kCall), pt.Cell(q, ReportCol::kOwnCall));
    pairs_[static_cast<std::size_t>(r)].PrefetchBucket(look_ups.hashes[q]);
  }
  for (std::size_t q = 1; q < rows; ++q) {
    if (correspondents[q] < 0) continue;
    pairs_[static_cast<std::size_t>(correspondents[q])].PrefetchEntries(
        look_ups.hashes[q]);
  }
  for (std::size_t q = 1; q < rows; ++q) {
    if (correspondents[q] < 0) continue;
    const auto r = static_cast<std::size_t>(correspondents[q]);
    look_ups.candidates[q] = pairs_[r].FindHash(look_ups.hashes[q]);
  }
}

void CrossCheck::Run() {
  BuildIndexes();
  Begin();
  const std::size_t n = session_.reports.size();
  // Reports are compared a block at a time, so that the findings held at once stay small
  // (a few rows per QSO of one block) while every thread has enough work.
  constexpr std::size_t kBlock = 64;
  // findings is indexed by a report's place in the block and look_ups by worker thread; both are
  // reused from block to block.
  std::vector<ReportFindings> findings(kBlock);
  std::vector<LookUps> look_ups(core::WorkerThreads());
  for (std::size_t first = 0; first < n; first += kBlock) {
    const std::size_t count = std::min(kBlock, n - first);
    core::ParallelFor(count, [&](std::size_t k, std::size_t worker) {
      if (Examines(first + k)) FindAgreements(first + k, look_ups[worker], findings[k]);
    });
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t p = first + k;
      if (!Examines(p)) continue;
      // A cell that cannot be read is a ConversionError, told for its row by CheckQso; any
      // other error is a fault of the program and ends the stage.
      BeginReport(p);
      const std::size_t rows = ReportAt(p).table.RowCount();
      const ReportFindings& f = findings[k];
      for (std::size_t q = 1; q < rows; ++q) {
        const std::span<const Found> found(f.found.data() + f.begin[q],
                                           f.begin[q + 1] - f.begin[q]);
        CheckQso(p, q, f.correspondents[q], f.periods[q], found);
      }
      EndReport(p);
    }
  }
  End();
  // Once these are cleared, a later Agree, Compare or PeriodTest reads every cell directly.
  pairs_.clear();
  first_bad_row_.clear();
  numbers_.clear();
}

}  // namespace quillmar::judging
