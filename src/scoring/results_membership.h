#pragma once
// Which subgroups a participant belongs to when the result tables are built, in the three
// report arrangements: a flat report folder where each participant chose one subgroup, a
// flat folder where he may have chosen several, and one sub-folder per subgroup.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"

namespace quillmar::scoring {

// The subgroup names participant `index` belongs to: flat folder, the names chosen in his
// row's editor (one at most when a participant enters one subgroup); sub-folders, the
// "Подгруппа" cell of his distribution row.
std::vector<std::string> SubgroupsOf(const app::Session& session, std::size_t index);

bool IsMember(const app::Session& session, std::size_t index, std::string_view subgroup);

// The distribution row of participant `index`: row index + 1 when it names him (his call,
// or in folder-tree mode his report's file name), else the first row naming his call;
// core::Table::npos when there is none.
std::size_t DistributionRowOf(const app::Session& session, std::size_t index);

// Reads the contest's subgroup definitions again from SOption.ini (flat report folder).
void ReloadSubgroups(app::Session& session);

// Whether the reports lie in one sub-folder per subgroup.
inline bool FolderArrangement(const app::Session& session) {
  return session.settings.folder_layout == app::FolderLayout::kTree;
}

}  // namespace quillmar::scoring
