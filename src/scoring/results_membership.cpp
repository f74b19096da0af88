#include "scoring/results_membership.h"

#include <algorithm>

#include "app/settings.h"
#include "contest/subgroups.h"
#include "core/files.h"
#include "core/ini.h"

namespace quillmar::scoring {

using app::DistributionCol;

std::size_t DistributionRowOf(const app::Session& session, std::size_t index) {
  const core::Table& dist = session.distribution;
  const std::string_view call =
      index < session.participants.size() ? std::string_view(session.participants[index]) : "";
  std::string_view file;
  if (index < session.reports.size() && session.reports[index]) file = session.reports[index]->name;
  if (index + 1 < dist.RowCount()) {
    std::string_view cell = dist.Cell(index + 1, DistributionCol::kCall);
    if (cell == call || (!file.empty() && cell == file)) return index + 1;
  }
  return dist.FindInColumn(static_cast<std::size_t>(DistributionCol::kCall), call);
}

std::vector<std::string> SubgroupsOf(const app::Session& session, std::size_t index) {
  std::vector<std::string> names;
  if (FolderArrangement(session)) {
    std::size_t row = DistributionRowOf(session, index);
    if (row != core::Table::npos) {
      names.push_back(session.distribution.CellText(row, DistributionCol::kSubgroup));
    }
    return names;
  }
  if (index >= session.subgroup_choices.size()) return names;
  const app::SubgroupChoice& choice = session.subgroup_choices[index];
  for (std::size_t k = 0; k < choice.names.size() && k < choice.chosen.size(); ++k) {
    if (!choice.chosen[k]) continue;
    names.push_back(choice.names[k]);
    // With one subgroup per participant only one choice can be his.
    if (session.settings.subgroup_entry != app::SubgroupEntry::kSeveral) break;
  }
  return names;
}

bool IsMember(const app::Session& session, std::size_t index, std::string_view subgroup) {
  auto names = SubgroupsOf(session, index);
  return std::find(names.begin(), names.end(), subgroup) != names.end();
}

void ReloadSubgroups(app::Session& session) {
  if (!session.HasContest()) return;
  const std::string& cbr = session.contest->config.Text(contest::ConfKey::kContest_name_cbr);
  session.contest->subgroups = contest::LoadSubgroups(
      core::IniFile(core::ResolveNoCase(session.home(), app::kSettingsFileName)), cbr);
}

}  // namespace quillmar::scoring
