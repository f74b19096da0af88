#pragma once
// Multipliers of one report table. A multiplier is a distinct value (key) of a QSO under
// the multiplier types the contest switches on:
//   2  patterns of SGMnovRaport found in the received exchange (weighted, maybe grouped)
//   3  patterns of SGMnovCALL found in the correspondent's call (weighted)
//   4  the received exchange            5  the correspondent's call
//   6  the first ContestMnovitely6_KolSym characters of the received exchange
//   7  the correspondent's region, else country        8  his non-Russian country
//   9  his country, Russia counted as one
// counted once per log, per band, per band and mode, or per mode, and again in every tour.
// Each QSO's share goes into column 14 of the counted table.
//
// Counting per mode without counting per band counts each key once per mode.
//
// A pass keeps hash sets of the keys seen in each segment, so it is linear in the QSOs; its
// shares and totals are those of comparing every QSO with every earlier QSO of its tour.

#include <string>
#include <string_view>

#include "core/table.h"
#include "scoring/scoring_context.h"

namespace quillmar::scoring {

// Counts the multipliers of a table with the report table's columns (app::ReportCol), the
// verdict of each row given by `verdict_of`:
//   Pass::kClaimed ("Z"): the report table; every QSO the subgroup's filter left in; every
//     row of a counted segment gets column 14 ("0" for rows that do not take part);
//   Pass::kConfirmed ("P"): the confirmed-QSO table; confirmed rows ("+", "++") whose
//     correspondent passes IsCountedCorrespondent(kMultipliers, call, kConfirmed), plus
//     the own multiplier (ContestMnovitelyMy) when neither band nor mode splits;
//   Pass::kNoLog: the report table; rows without a verdict whose correspondent is on a
//     credit list.
// Rows that do not take part keep column 14 in the last two passes. Returns the total as
// an integer text; "0" without multipliers (ContestMnovitely on, or no data row), and then
// nothing is written. A row whose band or table weight cannot be read is left out.
std::string CountMultipliers(ScoringContext& ctx, core::Table& table, const VerdictOf& verdict_of,
                             Pass pass);

}  // namespace quillmar::scoring
