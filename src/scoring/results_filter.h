#pragma once
// The subgroup filter applied while the result tables are built: the QSOs of a report that
// lie outside the subgroup's bands or modes are marked so that they count neither as
// claimed nor as confirmed in that subgroup, and the marks are taken back once the
// participant's row is complete (unless the judge wants them kept, Message_Filtr).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/report.h"
#include "app/session.h"
#include "scoring/scoring_context.h"

namespace quillmar::scoring {

// Beside kFilteredMark ("Снято фильтром") and kFilteredClaimedMark ("---") of the scoring
// context: what an unconfirmed QSO outside the filter gets with one sub-folder per subgroup.
inline constexpr std::string_view kFolderFilteredMark = "- Снято фильтром";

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

// The marks one participant's scoring in one subgroup set, and what they replaced.
class FilterMarks {
 public:
  // Marks every QSO that fails the band test or else the mode test: a confirmed one
  // "Снято фильтром", any other "---" (sub-folders: "- Снято фильтром"), in the report
  // table and the mirror table. Returns how many QSOs were marked.
  std::size_t Apply(app::Report& report, const SubgroupFilter& filter);
  // Puts back the marks Apply replaced, in both tables.
  void Restore(app::Report& report);

 private:
  struct Saved {
    std::size_t row;
    std::string table_mark;
    std::string mirror_mark;
  };
  std::vector<Saved> saved_;
};

}  // namespace quillmar::scoring
