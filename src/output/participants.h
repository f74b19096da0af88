#pragma once
// What the publication needs to know of a participant beyond his tables: the subgroups he is
// placed in and whether his report is a listeners' report. Both follow the report
// arrangement of the program settings, as the judging does.

#include <cstddef>
#include <string>
#include <vector>

#include "app/session.h"
#include "contest/choose.h"

namespace quillmar::output {

// The chosen contest; outputs are written only for one. Throws std::logic_error otherwise.
const contest::ContestSetup& ChosenContest(const app::Session& session);

// The names of the subgroups participant `index` is placed in, in the order of the
// subgroup list. Flat folder: the subgroup chosen for him, or those marked for him when
// several may be entered; folder tree: the subgroups named like his sub-folder.
std::vector<std::string> SubgroupsOf(const app::Session& session, std::size_t index);

// Whether participant `index` sent a listeners' (SWL) report: flat folder, one of his
// subgroups is the listeners' subgroup; folder tree, his sub-folder's FILTR.ini says so.
bool IsListenersReport(const app::Session& session, std::size_t index);

}  // namespace quillmar::output
