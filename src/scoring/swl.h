#pragma once
// Listeners' (SWL) reports. A listener reports QSOs he heard between two stations A and B
// (columns 4–7: A's call and what A sent; 8–11: B's call and what B sent). Each heard QSO
// is looked up in the two stations' reports: "++" when both stations' exchanges were
// copied, "+" when one was and the other left empty. The listeners' repeat check (with a
// quota per heard call) and the listeners' points live here too.

#include <cstddef>
#include <string>

#include "app/session.h"
#include "judging/repeats.h"
#include "scoring/scoring_context.h"

namespace quillmar::scoring {

// The check of every listeners' report, in load order (the judging run's listener_check).
void CheckSwlReports(app::Session& session);

// The listeners' repeat check: before judging every row is examined, after judging only
// rows marked "++" or "+" (the judging run's listener_repeats).
void FindSwlRepeats(app::Session& session, judging::RepeatTiming timing);

// A listener's points: Pass::kClaimed ("Z") values every row (Ochi_N2 when B's exchange was
// copied, else Ochi_N1) and writes the value of each row not marked "++" or "+" into
// column 13; Pass::kConfirmed ("P") gives "++" rows Ochi_N2 and "+" rows Ochi_N1 in column
// 13. Returns the total as an integer text.
std::string SwlPoints(app::Session& session, std::size_t report_index, Pass pass);
// The same with the verdicts read through `verdict_of` (a subgroup's row filter).
std::string SwlPoints(app::Session& session, std::size_t report_index, Pass pass,
                      const VerdictOf& verdict_of);

}  // namespace quillmar::scoring
