/*
 * Decides, for each heard QSO in every listener's report, whether the two stations' own reports
 * confirm it, and values listeners' reports. CheckSwlReports runs a SwlCheck over the session. Its
 * Run walks the listener reports, and CheckReport resolves stations A and B of each row to their
 * reports. CheckRow then finds candidate rows through a DayIndex, built lazily per report and
 * cached for the whole run. Verdicts go through judging::SetVerdict, and the search for a row
 * stops once its verdict is no longer kNone. A ConversionError while checking a row becomes
 * session warnings rather than stopping the check. SwlPoints later reads those verdicts to value
 * each row.
 */
#include "scoring/swl.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "judging/contest_period.h"
#include "judging/exchange_rules.h"
#include "judging/marks.h"
#include "judging/participant_facts.h"
#include "judging/participant_index.h"

namespace quillmar::scoring {
namespace {

using app::ReportCol;
using app::Verdict;
using judging::ExchangeRules;

// The rows of a report by date, each date's rows ordered by minute: the rows a heard QSO can
// agree with in time are found without visiting the whole report. A row whose band or time
// cannot be read agrees with nothing.
class DayIndex {
 public:
  // Rows from 1 on are indexed, grouped by the exact date text, so two spellings of one date land
  // in different days; a row whose time or band does not read is left out instead of throwing.
  explicit DayIndex(const core::Table& table) {
    for (std::size_t r = 1; r < table.RowCount(); ++r) {
      auto minute = judging::MinuteOfDayOrNone(table.Cell(r, ReportCol::kTime));
      auto band = judging::BandIndexOrNone(table.Cell(r, ReportCol::kBand));
      if (!minute || !band) continue;
      days_[std::string(table.Cell(r, ReportCol::kDate))].push_back(
          {*minute, *band, static_cast<std::uint32_t>(r)});
    }
    // Sorting by minute, then band, then row through the defaulted <=> is what lets Near start
    // with a binary search on minute.
    for (auto& [day, rows] : days_) std::sort(rows.begin(), rows.end());
  }

  // The rows of `date` within `tolerance` minutes of `minute` on `band`, ascending.
  std::vector<std::size_t> Near(std::string_view date, int minute, int band, int tolerance) const {
    std::vector<std::size_t> out;
    auto it = days_.find(std::string(date));
    if (it == days_.end()) return out;
    const auto& rows = it->second;
    // lower_bound with band INT32_MIN finds the first entry whose minute is at least minute -
    // tolerance, whatever its band, and the walk stops after minute + tolerance. Example: minute
    // 600 with tolerance 2 visits minutes 598 to 602 and keeps only entries on `band`.
    auto from = std::lower_bound(rows.begin(), rows.end(), Entry{minute - tolerance, INT32_MIN, 0});
    for (; from != rows.end() && from->minute <= minute + tolerance; ++from) {
      if (from->band == band) out.push_back(from->row);
    }
    // The walk yields minute order, so the rows are re-sorted to give callers row order.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  // Field order decides the defaulted comparison: minute first, then band, then row.
  struct Entry {
    int minute;
    int band;
    std::uint32_t row;
    auto operator<=>(const Entry&) const = default;
  };
  // Keyed by the date cell text; only rows of the same date can be near each other.
  std::unordered_map<std::string, std::vector<Entry>> days_;
};

class SwlCheck {
 public:
  // days_ gets one empty slot per report; a report's index is only built when Days first asks for
  // it.
  explicit SwlCheck(app::Session& session)
      : session_(session),
        rules_(ExchangeRules::Of(*session.contest)),
        period_(*session.contest, 1),
        index_(session.participants),
        facts_(judging::WorkOutParticipantFacts(session)),
        language_(judging::MarkLanguage(session)),
        days_(session.reports.size()) {}

  void Run();

 private:
  void CheckReport(std::size_t i);
  void CheckRow(const std::string& listener_call, app::Report& listener, std::size_t q,
                app::Report& a_report, std::size_t a_index, app::Report& b_report,
                std::size_t b_index);
  // The index is built on first use and kept for the rest of the run, so it reflects the table as
  // it was at that moment.
  const DayIndex& Days(std::size_t report) {
    if (!days_[report]) days_[report].emplace(session_.reports[report]->table);
    return *days_[report];
  }
  void Set(app::Report& listener, std::size_t q, app::Verdict kind) {
    judging::SetVerdict(listener, q, kind, language_);
  }
  // True whenever serial comparison is switched off, so callers need not test the switch
  // themselves.
  bool SerialsMatch(std::string_view a, std::string_view b) const {
    return !rules_.compare_serial || judging::SerialsAgree(a, b);
  }
  // Also true when the additional part is not compared; otherwise the single pair is handed to
  // AdditionalAgrees.
  bool AdditionalMatch(std::string_view a, std::string_view b) const {
    if (!rules_.compare_additional) return true;
    const judging::TextPair pair{a, b};
    return judging::AdditionalAgrees(rules_, &pair, 1);
  }

  app::Session& session_;
  ExchangeRules rules_;
  judging::ContestPeriod period_;
  judging::ParticipantIndex index_;
  judging::ParticipantFactsList facts_;
  judging::Language language_;
  std::vector<std::optional<DayIndex>> days_;
};

// Warnings are cleared first so that warnings_to_show reflects only this run. The loop stops at
// the shorter of the reports and participants lists and skips missing reports and non-listeners.
void SwlCheck::Run() {
  session_.journal.Separator();
  if (!rules_.compare_serial) {
    session_.journal.Line("SWL: Сравнение контрольного номера (KN) ОТКЛЮЧЕНО!");
  }
  if (!rules_.compare_additional) {
    session_.journal.Line(
        "SWL: Сравнение дополн. контрольного номера (DN)/Ручного номера ОТКЛЮЧЕНО!");
  }
  if (!rules_.compare_mode) {
    session_.journal.Line("SWL: Сравнение вида модуляции ОТКЛЮЧЕНО! Смешанный режим");
  }
  session_.warnings.clear();
  for (std::size_t i = 0; i < session_.reports.size() && i < session_.participants.size(); ++i) {
    if (session_.reports[i] && facts_.IsListener(i)) CheckReport(i);
  }
  if (!session_.warnings.empty()) session_.warnings_to_show = true;
}

// A is the row's own-call column and B its call column. A station without a report gets its NoLog
// verdict, and both may be set on one row; CheckRow runs only when both reports exist. A
// ConversionError becomes three warning lines, the last empty as a separator, and the next row is
// taken.
void SwlCheck::CheckReport(std::size_t i) {
  app::Report& listener = *session_.reports[i];
  const std::string& call = session_.participants[i];
  session_.journal.Line(
      "Проверка QSO на подтверждаемость и установка описания неподтвержденных QSO в отчете SWL: " +
      call);
  core::Progress& progress = session_.progress();
  progress.SetMaximum(listener.table.DataRowCount());
  for (std::size_t q = 1; q < listener.table.RowCount(); ++q) {
    const std::string a = listener.table.CellText(q, ReportCol::kOwnCall);
    const std::string b = listener.table.CellText(q, ReportCol::kCall);
    try {
      const int ia = index_.Find(a);
      const int ib = index_.Find(b);
      const bool has_a = ia >= 0 && session_.reports[static_cast<std::size_t>(ia)];
      const bool has_b = ib >= 0 && session_.reports[static_cast<std::size_t>(ib)];
      if (!has_a) Set(listener, q, Verdict::kListenerNoLogA);
      if (!has_b) Set(listener, q, Verdict::kListenerNoLogB);
      if (has_a && has_b) {
        const auto ra = static_cast<std::size_t>(ia);
        const auto rb = static_cast<std::size_t>(ib);
        CheckRow(call, listener, q, *session_.reports[ra], ra, *session_.reports[rb], rb);
      }
    } catch (const judging::ConversionError& e) {
      session_.Warn("ERROR: отчет " + call + ", QSO: " + std::to_string(q) + " - " + a + "/" + b);
      session_.Warn("[" + std::string(judging::ConversionError::kKind) +
                    " ошибка с сообщением : " + e.what() + "]");
      session_.Warn("");
    }
    progress.SetColour(core::GaugeColour::kAlternate);
    progress.SetPosition(q);
  }
  progress.ProcessPending();
}

// The heard QSO against A's report (rows a) and B's report (rows b). Only the rows of A and
// B that agree with it in date, time, band and mode can decide anything, so only they are
// visited, in row order; the first "++" or "+" ends the search.
void SwlCheck::CheckRow(const std::string& listener_call, app::Report& listener, std::size_t q,
                        app::Report& a_report, std::size_t a_index, app::Report& b_report,
                        std::size_t b_index) {
  const core::Table& l = listener.table;
  const core::Table& at = a_report.table;
  const core::Table& bt = b_report.table;
  std::string_view call_a = l.Cell(q, ReportCol::kOwnCall);
  std::string_view call_b = l.Cell(q, ReportCol::kCall);
  // k_flag: a confirmed A row agreed on A's exchange but not on B's. l_flag: a B row agreed on B's
  // exchange while A's did not. Together they choose the unconfirmed verdict at the end.
  bool k_flag = false;
  bool l_flag = false;

  // With an empty report from A nothing is compared and both flags stay false, so the row ends as
  // kListenerUnconfirmed unless it already has a verdict.
  if (at.DataRowCount() > 0) {
    const int minute = judging::MinuteOfDay(l.Cell(q, ReportCol::kTime));
    const int band = judging::BandIndexOf(l.Cell(q, ReportCol::kBand));
    std::string_view date = l.Cell(q, ReportCol::kDate);
    std::string_view mode = l.Cell(q, ReportCol::kMode);
    // Classified once from the listener's date and time. An outside QSO is still compared so that
    // a confirmation can be reported below.
    const bool outside =
        period_.Classify(date, l.Cell(q, ReportCol::kTime)) == judging::PeriodStatus::kOutsideTime;

    auto agrees = [&](const core::Table& t, std::size_t r) {
      return judging::ModesAgree(rules_, mode, t.Cell(r, ReportCol::kMode));
    };
    // A's candidates are filtered only by mode here; the calls on A's row are checked later, and
    // only in the confirmed branch.
    std::vector<std::size_t> a_rows;
    for (std::size_t r : Days(a_index).Near(date, minute, band, rules_.tolerance)) {
      if (agrees(at, r)) a_rows.push_back(r);
    }
    // An outside QSO is decided at A's first row, the one compared before the period test.
    if (outside) std::erase_if(a_rows, [](std::size_t r) { return r != 1; });
    // B's candidates must be B's own QSO with A: own call B and call A.
    std::vector<std::size_t> b_rows;
    for (std::size_t r : Days(b_index).Near(date, minute, band, rules_.tolerance)) {
      if (agrees(bt, r) && bt.Cell(r, ReportCol::kOwnCall) == call_b &&
          bt.Cell(r, ReportCol::kCall) == call_a) {
        b_rows.push_back(r);
      }
    }

    const bool serial = rules_.serial;
    const bool second = rules_.SecondPart();
    // True when the listener copied nothing of B's exchange in any part that counts; a
    // switched-off part counts as empty. This is what allows a "+" when only A's exchange agrees.
    const bool b_left_empty = (!serial || l.Cell(q, ReportCol::kRcvdNr).empty()) &&
                              (!second || l.Cell(q, ReportCol::kRcvdExch).empty());
    for (std::size_t r : a_rows) {
      // The search ends once the row has any verdict, including one set in an earlier pass of this
      // loop, and does not run at all when A and B are the same call.
      if (!listener.VerdictAt(q).Is(Verdict::kNone) || call_a == call_b) break;
      const bool a_sent = (!serial || SerialsMatch(l.Cell(q, ReportCol::kSentNr),
                                                   at.Cell(r, ReportCol::kSentNr))) &&
                          (!second || AdditionalMatch(l.Cell(q, ReportCol::kSentExch),
                                                      at.Cell(r, ReportCol::kSentExch)));
      // When the listener left B's received exchange empty, it agrees only if the additional part
      // is not compared at all.
      bool b_sent_dn = !rules_.compare_additional;
      if (!l.Cell(q, ReportCol::kRcvdExch).empty()) {
        b_sent_dn =
            AdditionalMatch(l.Cell(q, ReportCol::kRcvdExch), at.Cell(r, ReportCol::kRcvdExch));
      }
      // b_sent compares what the listener copied from B with what A logged as received from B.
      const bool b_sent = (!serial || SerialsMatch(l.Cell(q, ReportCol::kRcvdNr),
                                                   at.Cell(r, ReportCol::kRcvdNr))) &&
                          (!second || b_sent_dn);
      // Only an A row whose mirror verdict is already "++" and that was logged from A to B can
      // confirm here.
      if (a_report.MirrorVerdictAt(r).Is(Verdict::kConfirmedBoth) &&
          at.Cell(r, ReportCol::kOwnCall) == call_a && at.Cell(r, ReportCol::kCall) == call_b) {
        // Example: both exchanges agree gives "++"; A's agrees and the listener left B's blank
        // gives "+"; A's agrees but B's copy differs only sets k_flag, and the search goes on.
        if (a_sent && b_sent) {
          Set(listener, q, Verdict::kConfirmedBoth);
        } else if (a_sent && b_left_empty) {
          Set(listener, q, Verdict::kConfirmedOne);
        } else if (a_sent) {
          k_flag = true;
        }
        if (!listener.VerdictAt(q).Is(Verdict::kNone)) break;
      }
      // B rows are taken in row order. When A's exchange agreed, the first B row decides between
      // "++" and "+" and the outer loop stops at its next check. Otherwise a B row matching the
      // listener's copy of B only sets l_flag.
      for (std::size_t s : b_rows) {
        const bool b_from_b = (!serial || SerialsMatch(l.Cell(q, ReportCol::kRcvdNr),
                                                       bt.Cell(s, ReportCol::kSentNr))) &&
                              (!second || AdditionalMatch(l.Cell(q, ReportCol::kRcvdExch),
                                                          bt.Cell(s, ReportCol::kSentExch)));
        if (a_sent) {
          Set(listener, q, b_from_b ? Verdict::kConfirmedBoth : Verdict::kConfirmedOne);
          break;
        }
        if (b_from_b) l_flag = true;
      }
    }

    // With A's report not empty, an outside QSO always ends as kOutside. If it had been confirmed,
    // A's first row and the journal note it first.
    if (outside) {
      if (listener.VerdictAt(q).Confirmed()) {
        // The note goes to the row of A the heard QSO was compared with (A's first row).
        judging::SetMirrorVerdict(a_report, 1, {Verdict::kPartnerOutside}, language_);
        session_.journal.Line("- Участник: " + listener_call + ": №" + std::to_string(q) + " " +
                              judging::MarkText({Verdict::kOutside}, language_, l, q) + ";");
      }
      Set(listener, q, Verdict::kOutside);
      return;
    }
  }

  // A verdict already set wins over the flags.
  if (!listener.VerdictAt(q).Is(Verdict::kNone)) return;
  // With both flags set none of these branches applies, and the row keeps no verdict.
  if (!k_flag && l_flag) {
    Set(listener, q, Verdict::kListenerUnconfirmedA);
  } else if (k_flag && !l_flag) {
    Set(listener, q, Verdict::kListenerUnconfirmedB);
  } else if (!k_flag && !l_flag) {
    Set(listener, q, Verdict::kListenerUnconfirmed);
  }
}

}  // namespace

// Does nothing when the session has no contest.
void CheckSwlReports(app::Session& session) {
  if (!session.HasContest()) return;
  SwlCheck(session).Run();
}

// Returns "0" for an index outside the reports or a missing report; otherwise the verdicts are
// read straight from the report.
std::string SwlPoints(app::Session& session, std::size_t report_index, Pass pass) {
  if (report_index >= session.reports.size() || !session.reports[report_index]) return "0";
  const app::Report& report = *session.reports[report_index];
  return SwlPoints(session, report_index, pass,
                   [&report](std::size_t row) { return report.VerdictAt(row); });
}

std::string SwlPoints(app::Session& session, std::size_t report_index, Pass pass,
                      const VerdictOf& verdict_of) {
  if (!session.HasContest() || report_index >= session.reports.size() ||
      !session.reports[report_index]) {
    return "0";
  }
  const contest::JudgingSettings& judging = session.contest->judging;
  const contest::ContestConfig& config = session.contest->config;
  const ExchangeRules rules = ExchangeRules::Of(*session.contest);
  core::Table& table = session.reports[report_index]->table;
  long long total = 0;
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    const app::QsoVerdict verdict = verdict_of(r);
    long long value = 0;
    // Confirmed pass: "++" and "+" rows are written and counted, and every other row is skipped
    // without touching its points cell.
    if (pass == Pass::kConfirmed) {
      if (verdict.Is(Verdict::kConfirmedBoth)) {
        value = judging.swl_points_two_way;
      } else if (verdict.Is(Verdict::kConfirmedOne)) {
        value = judging.swl_points_one_way;
      } else {
        continue;
      }
      table.SetCell(r, ReportCol::kPoints, std::to_string(value));
      total += value;
      continue;
    }
    // Claimed pass: the serial part is switched by the contest configuration. copied_b needs at
    // least one part enabled and every enabled received field filled. Example: serial on and
    // additional off, RcvdNr "12" gives swl_points_two_way and an empty one gives
    // swl_points_one_way. With both parts off every row is worth 0.
    const bool serial = config.Bool(contest::ConfKey::kKontrNumb);
    const bool second = rules.SecondPart();
    const bool copied_b = (serial || second) &&
                          (!serial || !table.Cell(r, ReportCol::kRcvdNr).empty()) &&
                          (!second || !table.Cell(r, ReportCol::kRcvdExch).empty());
    value =
        copied_b ? judging.swl_points_two_way : (serial || second ? judging.swl_points_one_way : 0);
    // Confirmed rows keep the cell the confirmed pass wrote, yet their claimed value still adds to
    // the total.
    if (!verdict.Confirmed()) table.SetCell(r, ReportCol::kPoints, std::to_string(value));
    total += value;
  }
  return std::to_string(total);
}

}  // namespace quillmar::scoring
