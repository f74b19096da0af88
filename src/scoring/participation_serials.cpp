// Rule 4.6.8.3: systematic errors in the serial numbers a station sent.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/band_plan.h"
#include "core/numbers.h"
#include "judging/participant_facts.h"
#include "judging/qso_filter.h"
#include "judging/repeats.h"
#include "scoring/participation.h"

namespace quillmar::scoring {
namespace {

using contest::ConfKey;

// Each repetition adds one text item and counts once in both errors and twice.
void AddTwice(SerialFindings& f, std::int64_t number, long long times = 1) {
  for (long long k = 0; k < times; ++k)
    f.text += "/дважды передан поряд. №: " + std::to_string(number) + "/";
  f.errors += times;
  f.twice += times;
}

struct BandNumber {
  int band;
  std::int64_t number;
  bool operator==(const BandNumber&) const = default;
};
struct BandNumberHash {
  std::size_t operator()(const BandNumber& k) const {
    // Adding 1 to the band maps "no band" (-1) to 0, so it still hashes.
    return std::hash<std::int64_t>()(k.number) * 31 + static_cast<std::size_t>(k.band + 1);
  }
};

}  // namespace

SerialFindings FindSerialErrors(const core::Table& report, std::size_t column, int numbering,
                                bool per_tour) {
  SerialFindings f;
  const std::size_t rows = report.RowCount();
  // The vector is indexed by table row. Index 0 and cells without a number stay empty.
  std::vector<std::optional<std::int64_t>> n(rows);
  for (std::size_t r = 1; r < rows; ++r) n[r] = core::ParseInt(report.Cell(r, column));

  // Per-tour numbering: every earlier row of the tour with the same number is a finding.
  if (numbering == 1 && per_tour) {
    const auto starts = judging::TourRangeStarts(report);
    std::unordered_map<std::int64_t, long long> seen;
    for (std::size_t r = 1; r < rows; ++r) {
      // A row that starts its tour empties the counts. Example: number 5 in rows 3, 7 and 9 of one
      // tour adds 1 at row 7 and 2 at row 9, one finding per earlier row.
      if (starts[r] == r) seen.clear();
      if (!n[r]) continue;
      long long& count = seen[*n[r]];
      if (count > 0) AddTwice(f, *n[r], count);
      ++count;
    }
  }

  // Counts of the numbers of the rows before q (whole-contest numbering), and the (band,
  // number) pairs of rows 1..q (per-band numbering): an earlier equal number is found in
  // one look-up instead of a scan of every earlier row.
  std::unordered_map<std::int64_t, long long> before;
  std::unordered_set<BandNumber, BandNumberHash> on_band;
  auto band_of = [&](std::size_t r) {
    return app::BandOfFrequencyOrNone(report.Cell(r, app::ReportCol::kBand));
  };
  // Each row is compared with the next, so q stops one row before the end. A pair in which either
  // number is missing gives no finding.
  for (std::size_t q = 1; q + 1 < rows; ++q) {
    if (numbering == 2 && n[q]) on_band.insert({band_of(q), *n[q]});
    if (n[q] && n[q + 1]) {
      const std::int64_t a = *n[q];
      const std::int64_t b = *n[q + 1];
      if (a == b) {
        // An equal pair is counted here only when it ends at the last row. In whole-contest
        // numbering an earlier equal pair is caught one step later through before, which by then
        // holds row q.
        if (q + 1 == rows - 1) AddTwice(f, a);
      } else if (numbering == 0) {
        // Example: a = 10 and b = 14 give g = 4, so 3 numbers are counted as skipped and the text
        // names 14.
        if (b - a != 1) {
          const std::int64_t g = b > a ? b - a : a - b;
          f.text +=
              "/пропущен " + std::to_string(g - 1) + " номер(ов): " + std::to_string(g + a) + "/";
          f.errors += g - 1;
        }
        // before holds only rows before q, so row q is not counted against itself.
        auto it = before.find(a);
        if (it != before.end()) AddTwice(f, a, it->second);
      } else if (numbering == 2) {
        // on_band already holds rows 1..q, so any earlier row with the same band and number counts
        // once.
        if (on_band.contains({band_of(q + 1), b})) AddTwice(f, b);
      }
    }
    // This is updated after the comparisons, so the next step sees the rows before q + 1.
    if (n[q]) ++before[*n[q]];
  }
  return f;
}

void ApplySerialNumberRule(app::Session& session) {
  if (!session.HasContest()) return;
  const contest::JudgingSettings& judging = session.contest->judging;
  const contest::ContestConfig& config = session.contest->config;
  if (!judging.rule_serials) return;
  // In the mixed additional exchange the number is read from the sent exchange, otherwise from the
  // sent-number column.
  const bool mixed =
      !config.Bool(ConfKey::kNoDopolnKontrNumb) && config.Bool(ConfKey::kPeremeshDopolnKontrNumb);
  if (!mixed && !config.Bool(ConfKey::kKontrNumb)) return;
  const std::size_t column =
      static_cast<std::size_t>(mixed ? app::ReportCol::kSentExch : app::ReportCol::kSentNr);
  const int numbering = config.Int(ConfKey::kNumeraciya);
  const bool per_tour = config.Bool(ConfKey::kDrTurs);
  const std::string percent = std::to_string(judging.rule_serials_value);

  core::Stopwatch timer;
  session.journal.Separator();
  session.journal.Line(
      "Проверка правила 4.6.8.3: поиск в отчётах порядковых номеров на систематические "
      "ошибки...");
  session.progress().Reset();
  session.progress().SetColour(core::GaugeColour::kAlternate);
  const std::string check = EnsureControlSubgroup(session);
  const judging::ParticipantFactsList facts = judging::WorkOutParticipantFacts(session);

  // Only indexes present in both the report and participant lists are checked.
  for (std::size_t i = 0; i < session.reports.size() && i < session.participants.size(); ++i) {
    if (!session.reports[i] || facts.IsListener(i)) continue;
    const std::string& call = session.participants[i];
    const core::Table& table = session.reports[i]->table;
    const SerialFindings f = FindSerialErrors(table, column, numbering, per_tour);
    const std::size_t claimed = judging::ClaimedRowCount(*session.reports[i]);
    // An empty report repeats no exchange: it needs no line.
    if (mixed && claimed > 0 && f.twice == static_cast<long long>(claimed)) {
      session.journal.Line("Участник: " + call + " имеет более " + percent +
                           " % систематических ошибок: одинаковый передаваемый рапорт. "
                           "Действие пропущено.");
    } else if (claimed > 0) {
      // Example: 6 errors in 40 claimed QSOs give 15.0, which exceeds a threshold of 10. A share
      // exactly equal to the threshold does not disqualify.
      const double share = static_cast<double>(f.errors) * 100.0 / static_cast<double>(claimed);
      if (share > judging.rule_serials_value) {
        session.journal.Line("Участник: " + call + " имеет более " + percent + " % [" +
                             std::to_string(f.errors) + " ошибок/" +
                             core::FormatNumber(core::RoundTenthsHalfEven(share)) +
                             "%] систематических ошибок: " + f.text + "!");
        Disqualify(session, i, check,
                   "Участник: " + call + " ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на \"" + check +
                       "\"! Причина: Превышен порог " + percent +
                       " % снятых радиосвязей - нарушена последовательность в передаче "
                       "порядкового номера радиосвязи, п.4.6.8.3. правил вида спорта "
                       "«Радиоспорт»!");
      }
    }
    session.progress().ProcessPending();
    // The gauge position is the participant index and advances even for skipped reports.
    session.progress().SetPosition(i);
  }

  session.progress().Reset();
  session.journal.Separator();
  session.journal.Duration("Проверка в отчётах порядковых номеров на систематические ошибки",
                           timer.Elapsed());
  session.journal.Separator();
}

}  // namespace quillmar::scoring
