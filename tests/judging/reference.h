#pragma once
// The stages as plain row-by-row scans: every row of the correspondent's report for every
// QSO, every earlier row for every repeat, a linear search of the participant list. They
// are built from the same parts as the stages, so a difference between the two can only
// come from what the stages leave out.

#include <cstddef>

#include "app/session.h"
#include "core/table.h"
#include "judging/repeats.h"

namespace quillmar::judging::test {

void ReferenceCrossCheck(app::Session& session);
void ReferenceMarkUnconfirmed(app::Session& session);
void ReferenceFindRepeats(app::Session& session, RepeatTiming timing);
// The selection sort as written: for each position from the top, the first row holding
// the largest remaining value is swapped into it.
void LiteralSelectionSort(core::Table& table, std::size_t column);

}  // namespace quillmar::judging::test
