#pragma once
// Marking of unconfirmed QSOs: every QSO that the judging did not confirm is copied into
// its report's unconfirmed-QSO table (its report-table row into the report's unconfirmed
// rows) and described: a single field that disagrees with the correspondent's unconfirmed row
// (two passes; the second also finds call signs copied wrongly), NoLog when the
// correspondent sent no report, NotInLog otherwise. The stage also builds the
// missing-report table and the two credit lists.
//
// The description passes visit only the correspondent's unconfirmed rows that can give a
// description (the same pair of calls, or in pass 2 the same own call and date within the
// time tolerance), in row order, and know the first row that cannot be read; the result is
// that of a scan over all of them, which the tests build from the same parts.
//
// Which row describes a QSO is read from cells alone, so a pass looks the descriptions of a
// block of reports up on every worker thread and then writes the notes in report order on
// one thread: a note written for the correspondent's row (a call the partner copied
// wrongly) is seen by that row's own turn exactly as in a pass on one thread.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "app/session.h"
#include "judging/descriptions.h"
#include "judging/exchange_rules.h"
#include "judging/participant_index.h"
#include "judging/qso_filter.h"
#include "judging/row_index.h"

namespace quillmar::judging {

class UnconfirmedMarking {
 public:
  static constexpr std::size_t kSkip = static_cast<std::size_t>(-1);

  // The session must have a chosen contest.
  explicit UnconfirmedMarking(app::Session& session);

  // The whole stage.
  void Run();

  // --- the parts of the stage, in their order ----------------------------------------
  // Step 1: empties the missing-report table and every unconfirmed-QSO table.
  void Begin();
  // Step 2: the rows not confirmed, with their row numbers.
  void Collect();
  void BeginPass(int pass);
  // Reports whose rows are described (not listeners' reports).
  bool Describes(std::size_t report) const;
  void BeginDescribe(std::size_t report);
  void EndDescribe(std::size_t report);
  // The correspondent's report of unconfirmed row s of report S, or kSkip when the row is
  // not described (no such report, nothing unconfirmed there, a repeat or outside note).
  std::size_t CorrespondentOf(std::size_t S, std::size_t s) const;
  // Steps b–d for row s of S against row p of Q's unconfirmed table. Throws
  // ConversionError before writing anything.
  void DescribePair(int pass, std::size_t S, std::size_t s, std::size_t Q, std::size_t p);
  // The three journal lines of an error that ended S's pass.
  void ReportError(std::size_t S, std::size_t s, std::size_t Q, std::size_t p,
                   const ConversionError& error);
  // Steps 4 to 9: NoLog and the missing-report table, the rare calls dropped, the rows kept
  // for one side removed, NotInLog, the table sorted, the credit lists.
  void Finish();

 private:
  struct Lookup {
    PairIndex pairs;     // (own call, correspondent)
    MinuteIndex by_day;  // (own call, date) by minute
    std::size_t first_bad = 0;
  };
  // What the look-up phase of a pass found for one unconfirmed row: its correspondent's
  // report (kSkip: not described) and the first of the correspondent's rows before the
  // first unreadable one that describes it (row 0: none).
  struct Finding {
    std::size_t correspondent = kSkip;
    std::uint32_t row = 0;
    ErrorKind kind = ErrorKind::kCount;
    bool readable = false;  // band and time of the row itself can be read
  };

  core::Table& Unconfirmed(std::size_t i) { return session_.reports[i]->unconfirmed; }
  const core::Table& Unconfirmed(std::size_t i) const { return session_.reports[i]->unconfirmed; }
  const app::UnconfirmedRow& Row(std::size_t i, std::size_t row) const {
    return session_.reports[i]->unconfirmed_rows[row - 1];
  }
  // No note yet: collected without a mark, not described.
  bool NoteEmpty(std::size_t i, std::size_t row) const;
  void SetNote(std::size_t i, std::size_t row, app::NoteKind kind, app::ErrorKind error,
               std::string_view text);
  std::string RowNumber(std::size_t i, std::size_t row) const;
  void BuildLookups();
  // The look-up phase of a pass for report S (reads cells only; any thread).
  void FindDescriptions(int pass, std::size_t S, std::vector<std::uint32_t>& candidates,
                        std::vector<Finding>& findings) const;
  // The write phase of a pass for report S, from what the look-up phase found.
  void DescribeReport(int pass, std::size_t S, const std::vector<Finding>& findings);
  // Writes the note of kind `kind` for row s of S found with row p of Q (and the partner's
  // note for a call it copied wrongly).
  void WriteDescription(std::size_t S, std::size_t s, std::size_t Q, std::size_t p,
                        ErrorKind kind);
  void NoLog();
  void PruneKeptForOneSide();
  void NotInLog();

  app::Session& session_;
  ExchangeRules rules_;
  FlagLayout layout_;
  Language language_;
  ParticipantIndex index_;
  ParticipantFilters filters_;
  std::vector<Lookup> lookups_;
};

}  // namespace quillmar::judging
