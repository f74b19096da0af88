/*
 * Builds each report's table of unconfirmed QSOs and gives every row a note. Run calls Begin,
 * Collect and BuildLookups, then two description passes, then Finish; the lookups read the
 * collected tables, and Finish fills only the notes the passes left empty. Each pass works in
 * blocks of 64 reports: FindDescriptions searches in parallel and only reads, then DescribeReport
 * writes notes one report at a time, since a note can also go into the partner's table.
 * unconfirmed_rows runs parallel to the table, with table row r at index r - 1.
 */
#include "judging/unconfirmed.h"

#include <algorithm>

#include "core/parallel.h"
#include "core/text.h"
#include "judging/cross_check.h"
#include "judging/marks.h"
#include "judging/missing_reports.h"

namespace quillmar::judging {

using app::ReportCol;
using app::UnconfirmedCol;

UnconfirmedMarking::UnconfirmedMarking(app::Session& session)
    : session_(session),
      rules_(ExchangeRules::Of(*session.contest)),
      layout_(LayoutOf(rules_)),
      language_(MarkLanguage(session)),
      index_(session.participants),
      filters_(session) {}

// A row's note is free while it carries only the collected mark and its verdict is none.
bool UnconfirmedMarking::NoteEmpty(std::size_t i, std::size_t row) const {
  const app::UnconfirmedRow& u = Row(i, row);
  return u.note == app::NoteKind::kMark && u.verdict.Is(app::Verdict::kNone);
}

void UnconfirmedMarking::SetNote(std::size_t i, std::size_t row, app::NoteKind kind,
                                 app::ErrorKind error, std::string_view text) {
  Unconfirmed(i).SetCell(row, UnconfirmedCol::kNote, text);
  // Table row r is entry r - 1 of unconfirmed_rows, since row 0 is the heading.
  app::UnconfirmedRow& u = session_.reports[i]->unconfirmed_rows[row - 1];
  u.note = kind;
  u.error = error;
}

// Gives the QSO's number in the station's own report, not its row in the unconfirmed table.
std::string UnconfirmedMarking::RowNumber(std::size_t i, std::size_t row) const {
  return std::to_string(Row(i, row).row);
}

bool UnconfirmedMarking::Describes(std::size_t report) const {
  return report < session_.reports.size() && session_.reports[report] &&
         !filters_.IsListener(report);
}

void UnconfirmedMarking::Begin() {
  // Collect only appends, so the tables and row vectors are emptied here first.
  ResetMissingReports(session_);
  for (auto& report : session_.reports) {
    if (!report) continue;
    report->unconfirmed.Clear();
    app::SetUnconfirmedHeading(report->unconfirmed);
    report->unconfirmed_rows.clear();
  }
  session_.journal.Separator();
}

void UnconfirmedMarking::Collect() {
  // Each report's rows go into its own tables only: the reports are collected side by side.
  core::ParallelFor(session_.reports.size(), [&](std::size_t i) {
    if (!session_.reports[i]) return;
    app::Report& report = *session_.reports[i];
    const bool listener = filters_.IsListener(i);
    for (std::size_t row = 1; row < report.table.RowCount(); ++row) {
      const app::QsoVerdict verdict = report.VerdictAt(row);
      // A listener's report keeps every row that is not confirmed. Any other report keeps every
      // row short of confirmed by both sides, so one-sided confirmations come along too.
      if (listener ? verdict.Confirmed() : verdict.Is(app::Verdict::kConfirmedBoth)) continue;
      // The mark comes along as the row's first note.
      std::size_t at = report.unconfirmed.AppendRow();
      report.unconfirmed.CopyRowFrom(at, report.table, row);
      report.unconfirmed_rows.push_back({static_cast<std::uint32_t>(row), verdict});
    }
  });
}

void UnconfirmedMarking::BeginPass(int /*pass*/) {
  const std::size_t n = session_.reports.size();
  // The gauge runs over report indexes, which EndDescribe sets as the position.
  session_.progress().SetMaximum(n > 0 ? n - 1 : 0);
}

void UnconfirmedMarking::BeginDescribe(std::size_t report) {
  session_.journal.Line("Установка описания неподтвержденных QSO в отчете " +
                        session_.participants[report]);
}

void UnconfirmedMarking::EndDescribe(std::size_t report) {
  session_.progress().ProcessPending();
  session_.progress().SetColour(core::GaugeColour::kNormal);
  session_.progress().SetPosition(report);
}

std::size_t UnconfirmedMarking::CorrespondentOf(std::size_t S, std::size_t s) const {
  // A repeat or a QSO outside the contest is no error of a field.
  const app::UnconfirmedRow& u = Row(S, s);
  // kSkip also covers a call that is no participant, an empty report slot, and a partner whose
  // unconfirmed table has no rows.
  if (u.note == app::NoteKind::kMark &&
      (u.verdict.Repeat() || u.verdict.Is(app::Verdict::kOutside) ||
       u.verdict.Is(app::Verdict::kPartnerOutside))) {
    return kSkip;
  }
  int q = index_.Find(Unconfirmed(S).Cell(s, ReportCol::kCall));
  if (q < 0 || !session_.reports[static_cast<std::size_t>(q)] ||
      Unconfirmed(static_cast<std::size_t>(q)).DataRowCount() == 0) {
    return kSkip;
  }
  return static_cast<std::size_t>(q);
}

void UnconfirmedMarking::DescribePair(int pass, std::size_t S, std::size_t s, std::size_t Q,
                                      std::size_t p) {
  // The flags are computed before the note is checked, so a conversion error on this pair surfaces
  // even when the row is already described.
  const std::uint32_t flags = AgreementFlags(rules_, Unconfirmed(S), s, Unconfirmed(Q), p);
  if (!NoteEmpty(S, s)) return;
  auto kind = DescriptionOf(layout_, flags, pass);
  if (kind) WriteDescription(S, s, Q, p, *kind);
}

void UnconfirmedMarking::WriteDescription(std::size_t S, std::size_t s, std::size_t Q,
                                          std::size_t p, ErrorKind kind) {
  const core::Table& st = Unconfirmed(S);
  const core::Table& qt = Unconfirmed(Q);
  std::string note = "[" + qt.CellText(p, ReportCol::kOwnCall) + " QSO:" + RowNumber(Q, p) + "], " +
                     DescriptionText(kind, language_, st, s, qt, p);
  std::string mirror;
  // A wrong partner call is mirrored as a wrong call in the partner's row, but only while that
  // row's note is free.
  if (kind == ErrorKind::kPartnerCall && NoteEmpty(Q, p)) {
    mirror = "[" + st.CellText(s, ReportCol::kOwnCall) + " QSO:" + RowNumber(S, s) + "], " +
             DescriptionText(ErrorKind::kCall, language_, st, s, qt, p);
  }
  SetNote(S, s, app::NoteKind::kDescription, kind, note);
  if (!mirror.empty()) SetNote(Q, p, app::NoteKind::kDescription, ErrorKind::kCall, mirror);
}

void UnconfirmedMarking::ReportError(std::size_t S, std::size_t s, std::size_t Q, std::size_t p,
                                     const ConversionError& error) {
  const std::string quote = "\"";
  const std::string& call = session_.participants[S];
  const core::Table& qt = Unconfirmed(Q);
  const std::string_view kind = ConversionError::kKind;
  core::Journal& journal = session_.journal;
  // Three numbered journal lines give the report, the two row numbers and the partner row's QSO
  // fields; the warnings repeat them for display.
  journal.Line("1.!!!*Проверка отчета " + quote + call + quote +
               " прерван ошибкой: " + std::string(kind) + " " + error.what() + ". *!!!");
  journal.Line("2.!!!*Описание ошибки: " + quote + call + quote + " QSO в UBN № " +
               std::to_string(s) + ", при поиске корр. " + quote +
               qt.CellText(p, ReportCol::kOwnCall) + quote + " - QSO в UBN № " + std::to_string(p) +
               ". *!!!");
  std::string fields;
  for (std::size_t c = 0; c < app::kQsoColumns; ++c) {
    if (c > 0) fields += ' ';
    fields += qt.Cell(p, c);
  }
  journal.Line("3.!!!*Строка QSO: " + fields + ". *!!!");
  session_.Warn("ERROR: отчет " + call + ", QSO: " + std::to_string(s) + " - " +
                qt.CellText(p, ReportCol::kOwnCall));
  session_.Warn("[" + std::string(kind) + " ошибка с сообщением : " + error.what() + "]");
  session_.Warn("");
}

void UnconfirmedMarking::BuildLookups() {
  lookups_.assign(session_.reports.size(), Lookup());
  core::ParallelFor(session_.reports.size(), [&](std::size_t i) {
    if (!session_.reports[i]) return;
    const core::Table& t = Unconfirmed(i);
    Lookup& l = lookups_[i];
    // first_bad starts past the last row, so a table whose rows are all readable lets the look-up
    // reach every row.
    l.first_bad = t.RowCount();
    std::vector<int> minutes(t.RowCount(), -1);
    for (std::size_t row = 1; row < t.RowCount(); ++row) {
      if (!RowReadable(t, row)) {
        l.first_bad = std::min(l.first_bad, row);
        continue;
      }
      // Unreadable rows keep minute -1 and so stay out of by_day.
      minutes[row] = MinuteOfDay(t.Cell(row, ReportCol::kTime));
    }
    const auto own = static_cast<std::size_t>(ReportCol::kOwnCall);
    // The index is keyed by (own call, call), so FindDescriptions finds the partner's rows by
    // passing S's call and own call the other way round.
    l.pairs = PairIndex(t, own, static_cast<std::size_t>(ReportCol::kCall));
    l.by_day = MinuteIndex(t, own, static_cast<std::size_t>(ReportCol::kDate), minutes);
  });
}

void UnconfirmedMarking::FindDescriptions(int pass, std::size_t S,
                                          std::vector<std::uint32_t>& candidates,
                                          std::vector<Finding>& findings) const {
  const core::Table& st = Unconfirmed(S);
  const std::size_t rows = st.RowCount();
  findings.assign(rows, Finding());
  for (std::size_t s = 1; s < rows; ++s) {
    // Whether a row is described never changes during the passes: a note written for a
    // partner goes only to a row without a mark, which CorrespondentOf never skips.
    const std::size_t Q = CorrespondentOf(S, s);
    findings[s].correspondent = Q;
    if (Q == kSkip) continue;
    const Lookup& l = lookups_[Q];
    findings[s].readable = RowReadable(st, s);
    // A scan would stop at the first row it cannot compare.
    const std::size_t limit = findings[s].readable ? l.first_bad : 1;
    if (limit <= 1) continue;
    // Only rows with both calls in agreement describe a field; in pass 2 also rows of
    // the same day within the tolerance, which may describe a call copied wrongly.
    auto pairs = l.pairs.Find(st.Cell(s, ReportCol::kCall), st.Cell(s, ReportCol::kOwnCall));
    candidates.clear();
    for (const PairIndex::Entry& e : pairs) candidates.push_back(e.row);
    // Example with a tolerance of 5: S's QSO at minute 600 also draws the partner's rows logged
    // under S's call on the same date between minutes 595 and 605. Sort and unique restore row
    // order and drop rows found by both indexes.
    if (pass == 2) {
      int t = MinuteOfDay(st.Cell(s, ReportCol::kTime));
      l.by_day.Find(st.Cell(s, ReportCol::kCall), st.Cell(s, ReportCol::kDate),
                    t - rules_.tolerance, t + rules_.tolerance, candidates);
      std::sort(candidates.begin(), candidates.end());
      candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    // The first row that gives a description writes the note; the rest would find it
    // written.
    const core::Table& qt = Unconfirmed(Q);
    for (std::uint32_t p : candidates) {
      // Candidates are ascending, so the first one at or past the limit ends the look-up.
      if (p >= limit) break;
      auto kind = DescriptionOf(layout_, AgreementFlags(rules_, st, s, qt, p), pass);
      if (!kind) continue;
      findings[s].row = p;
      findings[s].kind = *kind;
      break;
    }
  }
}

void UnconfirmedMarking::DescribeReport(int pass, std::size_t S,
                                        const std::vector<Finding>& findings) {
  const std::size_t rows = Unconfirmed(S).RowCount();
  for (std::size_t s = 1; s < rows && s < findings.size(); ++s) {
    const std::size_t Q = findings[s].correspondent;
    if (Q == kSkip) continue;
    // The note may already hold a mirror note, written while another report of this pass was
    // described.
    if (findings[s].row != 0 && NoteEmpty(S, s)) {
      WriteDescription(S, s, Q, findings[s].row, findings[s].kind);
    }
    // The row where a full scan would stop is compared here alone, inside try, since the
    // comparison may throw. That row is Q's first unreadable row, or row 1 when S's own row is
    // unreadable.
    const std::size_t limit = findings[s].readable ? lookups_[Q].first_bad : 1;
    if (limit < Unconfirmed(Q).RowCount()) {
      try {
        DescribePair(pass, S, s, Q, limit);
      } catch (const ConversionError& e) {
        // Only this pair is left undescribed: the other QSOs of the report still are.
        ReportError(S, s, Q, limit, e);
      }
    }
  }
}

void UnconfirmedMarking::NoLog() {
  // Each report's notes go into its own table, side by side; the missing-report table
  // counts the calls in report order afterwards.
  const std::size_t n = session_.reports.size();
  std::vector<std::vector<std::uint32_t>> marked(n);
  core::ParallelFor(n, [&](std::size_t i) {
    // Listeners' reports and empty slots get no NoLog notes.
    if (!Describes(i)) return;
    const core::Table& t = Unconfirmed(i);
    for (std::size_t row = 1; row < t.RowCount(); ++row) {
      if (!NoteEmpty(i, row)) continue;
      std::string_view call = t.Cell(row, ReportCol::kCall);
      // A call that belongs to a participant is left for NotInLog.
      if (index_.Find(call) >= 0) continue;
      SetNote(i, row, app::NoteKind::kNoLog, ErrorKind::kCount, NoLogNote(call, language_));
      marked[i].push_back(static_cast<std::uint32_t>(row));
    }
  });
  MissingReportCounter counter(session_.missing_reports);
  for (std::size_t i = 0; i < n; ++i) {
    // t is set only when the report has marked rows, the only case in which the inner loop runs.
    const core::Table* t = marked[i].empty() ? nullptr : &Unconfirmed(i);
    for (std::uint32_t row : marked[i]) {
      counter.Add(t->Cell(row, ReportCol::kCall), t->Cell(row, ReportCol::kOwnCall));
    }
  }
}

void UnconfirmedMarking::PruneKeptForOneSide() {
  core::ParallelFor(session_.reports.size(), [&](std::size_t i) {
    if (!session_.reports[i]) return;
    app::Report& report = *session_.reports[i];
    core::Table& t = report.unconfirmed;
    std::vector<app::UnconfirmedRow>& rows = report.unconfirmed_rows;
    std::vector<bool> keep(t.RowCount(), true);
    bool any = false;
    for (std::size_t row = 1; row < t.RowCount(); ++row) {
      const app::UnconfirmedRow& u = rows[row - 1];
      // Rows confirmed by one side that received no note are removed from the table and the row
      // vector together, so both stay aligned.
      if (u.note == app::NoteKind::kMark && u.verdict.Is(app::Verdict::kConfirmedOne)) {
        keep[row] = false, any = true;
      }
    }
    if (!any) return;
    t.KeepRows(keep);
    std::vector<app::UnconfirmedRow> kept;
    kept.reserve(rows.size());
    for (std::size_t row = 1; row <= rows.size(); ++row) {
      if (keep[row]) kept.push_back(rows[row - 1]);
    }
    rows = std::move(kept);
  });
}

// Every row whose note is still free, listeners' reports included, gets the NotInLog note.
void UnconfirmedMarking::NotInLog() {
  core::ParallelFor(session_.reports.size(), [&](std::size_t i) {
    if (!session_.reports[i]) return;
    const core::Table& t = Unconfirmed(i);
    for (std::size_t row = 1; row < t.RowCount(); ++row) {
      if (!NoteEmpty(i, row)) continue;
      SetNote(i, row, app::NoteKind::kNotInLog, ErrorKind::kNotInLog,
              NotInLogNote(t.CellText(row, ReportCol::kCall), language_));
    }
  });
}

void UnconfirmedMarking::Finish() {
  // NoLog runs before NotInLog, which takes every note still free. DropRareMissing then works on
  // the counts that NoLog added.
  NoLog();
  DropRareMissing(session_.missing_reports, session_.settings.missing_report_min_count);
  if (rules_.keep_one_sided) PruneKeptForOneSide();
  NotInLog();
  session_.journal.Separator();
  SortDescendingBySwaps(session_.missing_reports, static_cast<std::size_t>(MissingCol::kQsos));
  FillCreditLists(session_);
  if (!session_.warnings.empty()) session_.warnings_to_show = true;
}

void UnconfirmedMarking::Run() {
  Begin();
  Collect();
  BuildLookups();
  const std::size_t n = session_.reports.size();
  // Reports are looked up a block at a time, so that the findings held at once stay small.
  constexpr std::size_t kBlock = 64;
  // There is one findings slot per block position, reused from block to block, and one candidate
  // buffer per worker thread, since the workers run at the same time.
  std::vector<std::vector<Finding>> findings(kBlock);
  std::vector<std::vector<std::uint32_t>> candidates(core::WorkerThreads());
  for (int pass = 1; pass <= 2; ++pass) {
    BeginPass(pass);
    for (std::size_t first = 0; first < n; first += kBlock) {
      const std::size_t count = std::min(kBlock, n - first);
      core::ParallelFor(count, [&](std::size_t k, std::size_t worker) {
        if (Describes(first + k)) {
          FindDescriptions(pass, first + k, candidates[worker], findings[k]);
        }
      });
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t S = first + k;
        if (!Describes(S)) continue;
        BeginDescribe(S);
        DescribeReport(pass, S, findings[k]);
        EndDescribe(S);
      }
    }
  }
  // The lookups are needed only by the passes.
  lookups_.clear();
  Finish();
}

}  // namespace quillmar::judging
