#pragma once
// The claimed results: before (or without) judging, the participants of each subgroup
// ranked by the number of QSO lines of their reports. No cross-check or scoring takes part.

#include <vector>

#include "app/session.h"

namespace quillmar::scoring {

// Columns of a claimed-results table.
enum class ClaimedCol : std::size_t { kPlace = 0, kCall, kQso, kCount };

// One table per subgroup definition, in order (no "CHECKLOG" table is added), caption the
// subgroup's name: every member's call and QSO-line count, sorted by the count, greatest
// first, places 1, 2, … . Writes its journal lines; a participant that cannot be placed is
// told to the judge and the others are still placed.
std::vector<app::ResultTable> BuildClaimedTables(app::Session& session);

}  // namespace quillmar::scoring
