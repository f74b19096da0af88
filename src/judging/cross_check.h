#pragma once
// QSO confirmation: every QSO of every report (listeners' reports aside) is looked for in
// the correspondent's report. A QSO found there with the fields the rules ask for in
// agreement is confirmed for both stations ("++"); with KorPodtQSO = 1 a QSO the station
// received correctly is kept for it alone ("+"); QSOs outside the contest periods are
// marked. Only column 12 of the report and mirror tables is written, once per row decided,
// at the end of the stage.
//
// The stage visits, for each QSO, only the correspondent's rows with the matching pair of
// calls (an index per report, in row order), and knows beforehand the first row whose
// cells cannot be read. The result is the one a scan of every row of the correspondent's
// report would give; the scan is built from the same parts (Compare, PeriodTest, WarnRow)
// and the tests hold both against each other.
//
// What a comparison finds in the cells (Agreement) never depends on a mark, only what it
// then writes does. Run therefore compares a block of reports on every worker thread first
// and afterwards walks the block in report order on one thread, applying the agreements
// found; the marks come out as one thread comparing and writing in turn would leave them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "app/session.h"
#include "judging/contest_period.h"
#include "judging/descriptions.h"
#include "judging/exchange_rules.h"
#include "judging/marks.h"
#include "judging/participant_facts.h"
#include "judging/participant_index.h"
#include "judging/row_index.h"

namespace quillmar::judging {

class CrossCheck {
 public:
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

  // The session must have a chosen contest.
  explicit CrossCheck(app::Session& session);

  // The whole stage.
  void Run();

  // --- the parts of the stage ---------------------------------------------------------
  // Start: journal lines of the switches that are off, the warning when no rule can
  // confirm anything, the warning text and the missing-report table emptied.
  void Begin();
  // Listeners' reports are not examined here.
  bool Examines(std::size_t report) const;
  void BeginReport(std::size_t p);
  void EndReport(std::size_t p);
  // Writes the marks of the rows decided (column 12 of report and mirror tables) and shows
  // the warnings when there are any.
  void End();
  // What the cells of QSO q of report p and row s of report r say, marks aside.
  struct Agreement {
    bool agree = false;         // calls, band, mode, date and time fit together
    bool confirms_both = false;  // the exchange rules confirm it for both stations
    enum class OneSided : std::uint8_t { kNo, kTableOnly, kBoth } one_sided = OneSided::kNo;
  };
  // Reads every cell the comparison needs; throws ConversionError for one it cannot read.
  Agreement Agree(std::size_t p, std::size_t q, std::size_t r, std::size_t s) const;
  // Writes what an agreement means for the marks of q and s as they stand now.
  void Apply(std::size_t p, std::size_t q, std::size_t r, std::size_t s, Agreement agreement);
  // Steps 3–6 for QSO q of report p against row s of report r (Agree, then Apply). Throws
  // ConversionError before it writes anything.
  void Compare(std::size_t p, std::size_t q, std::size_t r, std::size_t s);
  // Step 7: the period test of q after its comparison with row s of report r (kNoRow for
  // both when there is no correspondent row). Throws ConversionError.
  void PeriodTest(std::size_t p, std::size_t q, std::size_t r, std::size_t s);
  // The warning of an error that ended the search for q.
  void WarnRow(std::size_t p, std::size_t q, const std::exception& error);

  const ParticipantIndex& participants() const { return index_; }

 private:
  struct Partner {
    std::uint32_t report = UINT32_MAX;
    std::uint32_t row = 0;
  };

  // The agreeing rows a report's QSOs found in their correspondents' reports, gathered by
  // the compare phase: rows found[begin[q]] .. found[begin[q + 1]] belong to QSO q.
  struct Found {
    std::uint32_t row;
    Agreement agreement;
  };
  // Where each QSO lies against the contest periods, worked out with its agreements;
  // nullopt when its date or time cannot be read.
  using Period = std::optional<PeriodStatus>;
  struct ReportFindings {
    std::vector<int> correspondents;  // report of each QSO's correspondent, or -1
    std::vector<Period> periods;
    std::vector<std::uint32_t> begin;
    std::vector<Found> found;
  };
  // Per worker thread: the look-ups of the report being compared, by row.
  struct LookUps {
    std::vector<std::uint64_t> hashes;
    std::vector<std::span<const PairIndex::Entry>> candidates;
  };

  app::Report& ReportAt(std::size_t i) { return *session_.reports[i]; }
  const app::Report& ReportAt(std::size_t i) const { return *session_.reports[i]; }
  bool HasRows(std::size_t i) const;
  // A verdict decided, its text written by End: in the report and mirror tables, or in one.
  void Decide(std::size_t report, std::size_t row, app::QsoVerdict verdict);
  void DecideTable(std::size_t report, std::size_t row, app::QsoVerdict verdict);
  void DecideMirror(std::size_t report, std::size_t row, app::QsoVerdict verdict);
  void RememberPartner(std::size_t report, std::size_t row, std::size_t other,
                       std::size_t other_row);
  void BuildIndexes();
  void LookUpReport(std::size_t p, LookUps& look_ups, std::vector<int>& correspondents) const;
  // The rows of the correspondent the search for q compares before its first unreadable
  // row (all of them when q itself can be read), or 1 when q cannot be read.
  std::size_t SearchLimit(std::size_t p, std::size_t q, std::size_t r) const;
  // The compare phase for one report: every agreeing candidate row of every QSO.
  void FindAgreements(std::size_t p, LookUps& look_ups, ReportFindings& findings) const;
  // The write phase for QSO q, from what the compare phase found.
  void CheckQso(std::size_t p, std::size_t q, int correspondent, Period period,
                std::span<const Found> found);
  // Where QSO q of report p lies against the contest periods. Throws ConversionError.
  PeriodStatus PeriodOf(std::size_t p, std::size_t q) const;
  // PeriodTest with the period already known (nullopt: worked out again, to throw).
  void PeriodTest(std::size_t p, std::size_t q, std::size_t r, std::size_t s, Period period);
  // Band index and minute of a row as Run read them beforehand; a cell that could not be
  // read (or a row of a comparison made outside Run) is read here, with its error.
  int BandAt(std::size_t report, std::size_t row, std::string_view cell) const;
  int MinuteAt(std::size_t report, std::size_t row, std::string_view cell) const;
  // RowReadable of a row, from the same numbers.
  bool ReadableAt(std::size_t report, std::size_t row) const;

  app::Session& session_;
  ExchangeRules rules_;
  ContestPeriod period_;
  ParticipantIndex index_;
  ParticipantFactsList facts_;
  Language language_;
  // Which row each confirmed row was confirmed with: the correspondent's row that learns
  // of an outside QSO is that row.
  std::vector<std::vector<Partner>> partners_;
  PendingMarks pending_;
  // Built by Run: the call-pair index and the first unreadable row of each report.
  std::vector<PairIndex> pairs_;
  std::vector<std::size_t> first_bad_row_;
  // Built by Run: band index and minute of every row, read once rather than for each of
  // the millions of pairs compared (only the mark column changes during the stage).
  struct RowNumbers {
    std::int16_t band;
    std::int16_t minute;
  };
  static constexpr std::int16_t kUnread = INT16_MIN;
  std::vector<std::vector<RowNumbers>> numbers_;
};

// Whether band and time of a report row can be read (the cells every comparison reads as
// numbers).
bool RowReadable(const core::Table& table, std::size_t row);

}  // namespace quillmar::judging
