#pragma once
// The subgroup list of the result build and the report arrangement it follows. Who is a
// member of which subgroup is one of the participant facts (judging/participant_facts.h).

#include <cstddef>

#include "app/session.h"
#include "judging/participant_facts.h"

namespace quillmar::scoring {

// Where a participant stands in the distribution (judging/participant_facts.h).
using judging::DistributionRowOf;

// Reads the contest's subgroup definitions again from SOption.ini (flat report folder).
void ReloadSubgroups(app::Session& session);

// Whether the reports lie in one sub-folder per subgroup.
inline bool FolderArrangement(const app::Session& session) {
  return session.settings.folder_layout == app::FolderLayout::kTree;
}

}  // namespace quillmar::scoring
