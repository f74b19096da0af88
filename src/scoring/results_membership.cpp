/*
 * Rebuilds the chosen contest's subgroup list from the settings file in the session's home folder,
 * matched without regard to case and read under the contest's short name. It does nothing without
 * a contest.
 */
#include "scoring/results_membership.h"

#include "app/settings.h"
#include "contest/subgroups.h"
#include "core/files.h"
#include "core/ini.h"

namespace quillmar::scoring {

void ReloadSubgroups(app::Session& session) {
  if (!session.HasContest()) return;
  const std::string& cbr = session.contest->config.Text(contest::ConfKey::kContest_name_cbr);
  session.contest->subgroups = contest::LoadSubgroups(
      core::IniFile(core::ResolveNoCase(session.home(), app::kSettingsFileName)), cbr);
}

}  // namespace quillmar::scoring
