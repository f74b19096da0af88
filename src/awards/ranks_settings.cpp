#include "awards/ranks_settings.h"

#include <algorithm>
#include <stdexcept>

#include "contest/subgroups.h"
#include "core/ini.h"

namespace quillmar::awards {

namespace fs = std::filesystem;

namespace {

std::string GroupKey(std::size_t group, std::size_t k) {
  return "RGroup" + std::to_string(group + 1) + "_" + std::to_string(k + 1);
}

std::string WomanKey(std::size_t k) { return "Pol_" + std::to_string(k + 1); }

// Numbered keys from 1 up to the first missing one.
std::vector<std::string> ReadNumbered(const core::IniFile& ini, auto key_of) {
  std::vector<std::string> out;
  for (std::size_t k = 0;; ++k) {
    auto value = ini.Find(kRankSection, key_of(k));
    if (!value) break;
    if (!value->empty()) out.push_back(*value);
  }
  return out;
}

bool ContainsAny(std::string_view name, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](std::string_view part) { return name.find(part) != name.npos; });
}

}  // namespace

const core::IniKeyTable<RankSettings>& RankSettingsKeys() {
  using S = RankSettings;
  // A number other than the list's has always meant its first item.
  static const core::IniKeyTable<S> table = {
      core::EnumKey<S>(kRankSection, "RGroupSportTip", &S::discipline, Discipline::kVhf,
                       core::OutOfRange::kFallback),
      core::EnumKey<S>(kRankSection, "RGroupWIP", &S::method, VipMethod::kQrb,
                       core::OutOfRange::kFallback),
      core::BoolKey<S>(kRankSection, "Other1", &S::auto_groups),
  };
  return table;
}

RankSettings LoadRankSettings(const fs::path& sud_file) {
  core::IniFile ini(sud_file);
  RankSettings s;
  core::ReadKeys(ini, RankSettingsKeys(), RankSettings{}, s);
  for (std::size_t g = 0; g < kRankGroupCount; ++g) {
    s.groups[g] = ReadNumbered(ini, [g](std::size_t k) { return GroupKey(g, k); });
  }
  s.women = ReadNumbered(ini, WomanKey);
  return s;
}

void SaveRankSettings(const fs::path& sud_file, const RankSettings& s) {
  core::IniFile ini(sud_file);
  ini.EraseSection(kRankSection);
  core::WriteKeys(ini, RankSettingsKeys(), s);
  for (std::size_t g = 0; g < kRankGroupCount; ++g) {
    for (std::size_t k = 0; k < s.groups[g].size(); ++k) {
      ini.WriteString(kRankSection, GroupKey(g, k), s.groups[g][k]);
    }
  }
  for (std::size_t k = 0; k < s.women.size(); ++k) {
    ini.WriteString(kRankSection, WomanKey(k), s.women[k]);
  }
  ini.Save();
}

fs::path JudgingSettingsFile(const app::Session& session) {
  if (!session.contest) throw std::logic_error("no contest is chosen");
  const contest::ContestSetup& c = *session.contest;
  return contest::JudgingFilesOf(session.home(), c.hint,
                                 c.config.Text(contest::ConfKey::kContest_name_cbr))
      .settings;
}

bool AutoTicked(std::size_t group, std::string_view name) {
  bool single = ContainsAny(name, {"Один оператор", "SINGLE-OP"});
  bool multi = ContainsAny(name, {"Коллективные", "MULTI-"});
  bool operators = group % 2 == 0 ? single : multi;
  if (!operators) return false;
  switch (group / 2) {
    case 0:
      return ContainsAny(name, {"MIX"});
    case 1:
      return ContainsAny(name, {"PHONE", "SSB", "FM", "телефон"});
    default:
      return ContainsAny(name, {"CW", "телеграф"});
  }
}

std::array<RankGroupList, kRankGroupCount> RankGroupLists(const std::vector<std::string>& names,
                                                          const RankSettings& settings) {
  std::array<RankGroupList, kRankGroupCount> lists;
  for (std::size_t g = 0; g < kRankGroupCount; ++g) {
    RankGroupList& list = lists[g];
    list.caption = std::string(kRankGroupCaptions[g]);
    list.subgroups = names;
    for (const std::string& name : names) {
      const auto& stored = settings.groups[g];
      bool tick = std::find(stored.begin(), stored.end(), name) != stored.end();
      list.ticked.push_back(tick || (settings.auto_groups && AutoTicked(g, name)));
    }
  }
  return lists;
}

void TakeTicks(const std::array<RankGroupList, kRankGroupCount>& lists, RankSettings& settings) {
  for (std::size_t g = 0; g < kRankGroupCount; ++g) {
    settings.groups[g].clear();
    for (std::size_t k = 0; k < lists[g].subgroups.size() && k < lists[g].ticked.size(); ++k) {
      if (lists[g].ticked[k]) settings.groups[g].push_back(lists[g].subgroups[k]);
    }
  }
}

std::vector<std::string> SubgroupNames(const app::Session& session) {
  std::vector<std::string> names;
  if (!session.contest) return names;
  const core::Table& t = session.contest->subgroups;
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    names.push_back(t.CellText(r, contest::SubgroupCol::kName));
  }
  return names;
}

std::size_t SubgroupResultTables(const app::Session& session) {
  if (!session.contest) return 0;
  return std::min(session.results.size(), session.contest->subgroups.DataRowCount());
}

}  // namespace quillmar::awards
