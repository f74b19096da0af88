#pragma once
// QSO points of one report. The contest's points rule (ContestPodsOchki) scores each QSO:
// a fixed value, the distance between locators, a value read from the exchange, zone or
// country relations, or one of four look-up tables; up to four additional-points rules add
// to it, and one contest has its own hard-wired scoring. Every pass writes each scored
// QSO's points into column 13 of the report table (the counted passes into the mirror
// table too), so that the UBN reports can show them, and returns the pass total.
//
// A QSO that cannot be scored (an exchange or table cell that is not a number, ...) is
// reported through the session's Prompter, caption "Ошибка пересчета очков", one message
// per QSO, and adds nothing; the pass goes on. A batch run's Prompter collects them.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/report.h"
#include "scoring/scoring_context.h"

namespace quillmar::scoring {

// The Contest_name_cbr whose scoring is hard-wired.
inline constexpr std::string_view kHardWiredContest = "R4F-PENZA-DAY";

// The caption of the message about a QSO that cannot be scored.
inline constexpr std::string_view kPointsErrorCaption = "Ошибка пересчета очков";

// Total of the claimed pass over report `report_index` (participant-list order): every QSO
// the subgroup's filter left in (under the hard-wired contest every QSO). The verdicts are
// read through ctx.Verdict. The shortest decimal text of the total, "0" when nothing scores.
std::string ClaimedPoints(ScoringContext& ctx, std::size_t report_index);

// Total of a counted pass over the same report:
//   Pass::kConfirmed ("P"): QSOs marked "+" or "++" whose correspondent passes
//     IsCountedCorrespondent(kPoints, call, kConfirmed);
//   Pass::kNoLog: QSOs with an empty mark whose correspondent is on a credit list.
// Pass::kClaimed gives ClaimedPoints. Same text format as ClaimedPoints. With
// collect_qrb() on, the distance rules record each scored QSO in ctx.qrb_records().
std::string CountedPoints(ScoringContext& ctx, std::size_t report_index, Pass pass);

// Whether QSOs with `call` count in a pass:
//   kNoLog: the call is on the points credit list with CGNotOtchet/OchMnov1 on, or on the
//     multiplier credit list with CGNotOtchet/OchMnov2 on (whatever the kind);
//   kConfirmed: without the kind's CGOtchet switch (OchMnov1 points, OchMnov2 multipliers)
//     always; with it, only a participant whose own report confirms ("+"/"++") at least
//     Och (Mnov) distinct correspondents;
//   kClaimed: always.
bool IsCountedCorrespondent(ScoringContext& ctx, CreditKind kind, std::string_view call, Pass pass);

// Whether a report row takes part in a pass: the claimed pass counts every row the filter
// left, the confirmed pass the confirmed rows with a counted correspondent, the NoLog pass
// the unmarked rows whose correspondent sent no report.
bool RowTakesPart(ScoringContext& ctx, CreditKind kind, Pass pass, app::QsoVerdict verdict,
                  std::string_view call);

// Rule 6, the country table SGOchki: CalStrOchki when the correspondent's call contains
// CalStr; otherwise the points of the last "DXCC" row whose same/different country and
// group pattern holds (a "1010" row at once for a correspondent named
// "Kaliningradskaya Obl."); 0 when none holds or a cell is not a number.
int DxccPoints(ScoringContext& ctx, std::string_view own_call, std::string_view call);

// Rule 7, the distance table SGOchkiQRB3, for the QSO's band index and mode; 0 for an
// invalid locator, no applicable row or a cell that is not a number.
double QrbTablePoints(const ScoringContext& ctx, std::string_view own_locator,
                      std::string_view locator, int band, std::string_view mode);

// Rule 8, the band/mode table SGOchkiQSOBM: band-and-mode rows, then band-only rows, then
// mode-only rows, each match replacing the last; 0 when none matches or a cell is not a
// number.
int BandModePoints(const ScoringContext& ctx, int band, std::string_view mode);

// Rule 9, the call lists of the country file SG_CTY_FileDB (CBDBE1..3); cached per call.
int CallListPoints(ScoringContext& ctx, std::string_view call);

// The category of a participant in the hard-wired contest, from his report's header lines
// containing "NAME: ": "HOME", "FIELD" (a line with both says FIELD), or empty.
std::string HardWiredCategory(const app::Report& report);

}  // namespace quillmar::scoring
