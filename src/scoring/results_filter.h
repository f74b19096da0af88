#pragma once
// The subgroup filter applied while the result tables are built: the QSOs of a report that
// lie outside the subgroup's bands or modes count neither as claimed nor as confirmed in
// that subgroup. The passes read them through a RowFilter; the marks stay as they are
// unless the judge wants them kept (Message_Filtr).

#include <cstddef>
#include <optional>
#include <string>

#include "app/report.h"
#include "app/session.h"
#include "judging/descriptions.h"
#include "scoring/scoring_context.h"

namespace quillmar::scoring {

// The filter texts of a subgroup ("1"/"0" per band item and per mode item) and the mark an
// unconfirmed QSO outside the filter gets.
struct SubgroupFilter {
  std::string bands;
  std::string modes;
  bool folder = false;  // read from the sub-folder's FILTR.ini
};

// The filter of subgroup row `row` of the definitions: flat folder, its columns 7 and 8;
// sub-folders, the FILTR.ini of the sub-folder of that name. nullopt when nothing is to be
// marked (both texts empty, or no FILTR.ini).
std::optional<SubgroupFilter> SubgroupFilterOf(const app::Session& session, std::size_t row);

// The rows of a report that fail the subgroup filter's band test or else its mode test.
RowFilter FilterRows(const app::Report& report, const SubgroupFilter& filter);

// Keeps what a filter took out in the report's marks (Message_Filtr): each row taken out
// gets the verdict it was scored with, in the report table and the mirror table.
void KeepFilterMarks(app::Report& report, const RowFilter& filter, judging::Language language);

}  // namespace quillmar::scoring
