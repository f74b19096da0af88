/*
 * Runs the cross-check, unconfirmed-marking and repeat stages as brute-force scans, driving the
 * same CrossCheck, UnconfirmedMarking and RepeatCheck objects the stages use, so a test can
 * compare a stage's tables with these. Each function calls its object's opening steps before the
 * row work and the matching closing steps after it, in the order the objects expect.
 * LiteralSelectionSort gives the row order that a descending sort by swaps must reach.
 */
#include "judging/reference.h"

#include "core/numbers.h"
#include "core/text.h"
#include "judging/cross_check.h"
#include "judging/unconfirmed.h"

namespace quillmar::judging::test {

namespace {

// Returns the position of the first participant whose call equals the given one ignoring case, or
// -1. The caller uses that position directly as an index into session.reports.
int LinearFind(const app::Session& session, std::string_view call) {
  for (std::size_t i = 0; i < session.participants.size(); ++i) {
    if (core::EqualsNoCase(session.participants[i], call)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void ReferenceCrossCheck(app::Session& session) {
  CrossCheck cc(session);
  cc.Begin();
  for (std::size_t p = 0; p < session.reports.size(); ++p) {
    if (!cc.Examines(p)) continue;
    cc.BeginReport(p);
    const core::Table& pt = session.reports[p]->table;
    // Row 0 is passed over here and in every table loop below; QSOs start at row 1.
    for (std::size_t q = 1; q < pt.RowCount(); ++q) {
      int r = LinearFind(session, pt.Cell(q, app::ReportCol::kCall));
      // With no report for the call, or a report without data rows, only the period test runs,
      // with kNoRow for both correspondent arguments.
      if (r < 0 || session.reports[static_cast<std::size_t>(r)]->table.DataRowCount() == 0) {
        try {
          cc.PeriodTest(p, q, CrossCheck::kNoRow, CrossCheck::kNoRow);
        } catch (const ConversionError& e) {
          cc.WarnRow(p, q, e);
        }
        continue;
      }
      auto rr = static_cast<std::size_t>(r);
      for (std::size_t s = 1; s < session.reports[rr]->table.RowCount(); ++s) {
        try {
          cc.Compare(p, q, rr, s);
          cc.PeriodTest(p, q, rr, s);
        } catch (const ConversionError& e) {
          cc.WarnRow(p, q, e);
          // A conversion error is warned about once, and the correspondent's remaining rows are
          // not tried for this QSO; the next QSO still is.
          break;
        }
      }
    }
    cc.EndReport(p);
  }
  cc.End();
}

void ReferenceMarkUnconfirmed(app::Session& session) {
  UnconfirmedMarking m(session);
  m.Begin();
  m.Collect();
  // Collect runs once; each of the two passes then walks every described report again.
  for (int pass = 1; pass <= 2; ++pass) {
    m.BeginPass(pass);
    for (std::size_t S = 0; S < session.reports.size(); ++S) {
      if (!m.Describes(S)) continue;
      m.BeginDescribe(S);
      const core::Table& st = session.reports[S]->unconfirmed;
      for (std::size_t s = 1; s < st.RowCount(); ++s) {
        std::size_t Q = m.CorrespondentOf(S, s);
        // A row with no correspondent to describe it against is passed over.
        if (Q == UnconfirmedMarking::kSkip) continue;
        const core::Table& qt = session.reports[Q]->unconfirmed;
        for (std::size_t p = 1; p < qt.RowCount(); ++p) {
          try {
            m.DescribePair(pass, S, s, Q, p);
          } catch (const ConversionError& e) {
            // The pair is skipped; the report's next QSO is described all the same.
            m.ReportError(S, s, Q, p, e);
            break;
          }
        }
      }
      m.EndDescribe(S);
    }
  }
  m.Finish();
}

void ReferenceFindRepeats(app::Session& session, RepeatTiming timing) {
  RepeatCheck rc(session, timing);
  for (std::size_t p = 0; p < session.reports.size(); ++p) {
    if (!rc.Examines(p)) continue;
    rc.BeginReport(p);
    const core::Table& t = session.reports[p]->table;
    std::vector<std::size_t> starts = TourRangeStarts(t);
    for (std::size_t c = 1; c < t.RowCount(); ++c) {
      if (rc.ConsecutiveRepeat(p, c)) rc.MarkRepeat(p, c, c - 1);
      // Every candidate from FirstCandidate up to the row before c is tried, so one row can be
      // marked against several earlier rows.
      for (std::size_t e = rc.FirstCandidate(p, c, starts); e < c; ++e) {
        if (rc.MayBeEarlier(p, e) && rc.RepeatOf(p, c, e)) rc.MarkRepeat(p, c, e);
      }
    }
  }
}

void LiteralSelectionSort(core::Table& table, std::size_t column) {
  auto value = [&](std::size_t r) { return core::ParseInt(table.Cell(r, column)).value_or(0); };
  for (std::size_t i = 1; i < table.RowCount(); ++i) {
    std::size_t best = i;
    for (std::size_t j = i + 1; j < table.RowCount(); ++j) {
      // The strict comparison keeps the first of equal values, and unparsable cells count as 0.
      // For values 3, 5, 5 in rows 1 to 3, row 2 is swapped to the top (5, 3, 5), then row 3 moves
      // up to row 2 (5, 5, 3).
      if (value(j) > value(best)) best = j;
    }
    if (best != i) table.SwapRows(i, best);
  }
}

}  // namespace quillmar::judging::test
