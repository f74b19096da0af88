/*
 * Keeps the sports-rank window's choices in the "Razryad" section of the judging settings file,
 * and turns them into the six tick lists the window shows and back again. One key table, built on
 * first use, drives both LoadRankSettings and SaveRankSettings, so reading and writing always use
 * the same key names. RankGroupLists merges the stored ticks with the name-based automatic choice,
 * and TakeTicks stores the lists' ticks again. SubgroupNames supplies the names from the contest's
 * subgroup table.
 */
#include "awards/ranks_settings.h"

#include <algorithm>
#include <stdexcept>

#include "contest/subgroups.h"
#include "core/ini.h"

namespace quillmar::awards {

namespace fs = std::filesystem;

namespace {

// True when any part occurs anywhere in the name as a case-sensitive substring.
bool ContainsAny(std::string_view name, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](std::string_view part) { return name.find(part) != name.npos; });
}

}  // namespace

const core::IniKeyTable<RankSettings>& RankSettingsKeys() {
  using S = RankSettings;
  // The immediately invoked lambda fills a function-local static, so the table is made once, on
  // the first call, and every later load and save shares it.
  static const core::IniKeyTable<S> table = [] {
    // A number other than the list's has always meant its first item.
    core::IniKeyTable<S> keys = {
        core::EnumKey<S>(kRankSection, "RGroupSportTip", &S::discipline, Discipline::kVhf,
                         core::OutOfRange::kFallback),
        core::EnumKey<S>(kRankSection, "RGroupWIP", &S::method, VipMethod::kQrb,
                         core::OutOfRange::kFallback),
        core::BoolKey<S>(kRankSection, "Other1", &S::auto_groups),
    };
    // The ticks of group g as "RGroup<g>_1", "RGroup<g>_2", ...
    for (std::size_t g = 0; g < kRankGroupCount; ++g) {
      // The lambda captures g by value so each key reaches its own groups[g]; g + 1 gives the
      // 1-based prefix, e.g. g = 2 gives "RGroup3_".
      keys.push_back(core::NumberedKey<S>(kRankSection, "RGroup" + std::to_string(g + 1) + "_",
                                          [g](auto& s) -> auto& { return s.groups[g]; }));
    }
    keys.push_back(core::NumberedKey<S>(kRankSection, "Pol_", &S::women));
    return keys;
  }();
  return table;
}

RankSettings LoadRankSettings(const fs::path& sud_file) {
  RankSettings s;
  // A default-constructed RankSettings is passed as the defaults: HF, the results method,
  // automatic choice off, no ticks and no women.
  core::ReadKeys(core::IniFile(sud_file), RankSettingsKeys(), RankSettings{}, s);
  return s;
}

void SaveRankSettings(const fs::path& sud_file, const RankSettings& s) {
  core::IniFile ini(sud_file);
  // Erasing first means a tick list that shrank since the last save cannot leave its old
  // higher-numbered keys in the file.
  ini.EraseSection(kRankSection);
  core::WriteKeys(ini, RankSettingsKeys(), s);
  ini.Save();
}

fs::path JudgingSettingsFile(const app::Session& session) {
  if (!session.contest) throw std::logic_error("no contest is chosen");
  const contest::ContestSetup& c = *session.contest;
  // The file name is derived from the home folder, the contest's hint and its kContest_name_cbr
  // text.
  return contest::JudgingFilesOf(session.home(), c.hint,
                                 c.config.Text(contest::ConfKey::kContest_name_cbr))
      .settings;
}

bool AutoTicked(std::size_t group, std::string_view name) {
  bool single = ContainsAny(name, {"Один оператор", "SINGLE-OP"});
  bool multi = ContainsAny(name, {"Коллективные", "MULTI-"});
  // Even groups (0, 2, 4) carry the single-operator captions and odd groups the 2-3 operator ones,
  // so the operator words must match first. For example, "MULTI-OP SSB" in group 3 is multi, and 3
  // / 2 = 1 is the phone case, where "SSB" is found, so the subgroup is ticked.
  bool operators = group % 2 == 0 ? single : multi;
  if (!operators) return false;
  switch (group / 2) {
    case 0:
      return ContainsAny(name, {"MIX"});
    case 1:
      return ContainsAny(name, {"PHONE", "SSB", "FM", "телефон"});
    // Group index 4 or 5 falls here: the CW groups.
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
    // Every list offers all names in the same order; ticked is filled in parallel below.
    list.subgroups = names;
    for (const std::string& name : names) {
      const auto& stored = settings.groups[g];
      bool tick = std::find(stored.begin(), stored.end(), name) != stored.end();
      // A stored exact-name tick always stands. The automatic choice can only add ticks, never
      // clear a stored one.
      list.ticked.push_back(tick || (settings.auto_groups && AutoTicked(g, name)));
    }
  }
  return lists;
}

void TakeTicks(const std::array<RankGroupList, kRankGroupCount>& lists, RankSettings& settings) {
  for (std::size_t g = 0; g < kRankGroupCount; ++g) {
    // Cleared first, so names that are now unticked drop out of the stored list.
    settings.groups[g].clear();
    // Bounded by both vectors, so lists of unequal length are not read past their ends; the extra
    // entries are simply not stored.
    for (std::size_t k = 0; k < lists[g].subgroups.size() && k < lists[g].ticked.size(); ++k) {
      if (lists[g].ticked[k]) settings.groups[g].push_back(lists[g].subgroups[k]);
    }
  }
}

std::vector<std::string> SubgroupNames(const app::Session& session) {
  std::vector<std::string> names;
  if (!session.contest) return names;
  const core::Table& t = session.contest->subgroups;
  // Row 0 is the heading row, so names start at row 1.
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    names.push_back(t.CellText(r, contest::SubgroupCol::kName));
  }
  return names;
}

std::size_t SubgroupResultTables(const app::Session& session) {
  if (!session.contest) return 0;
  // The smaller count, e.g. 3 result tables and 5 subgroup definitions give 3; tables beyond the
  // subgroups' own are never counted.
  return std::min(session.results.size(), session.contest->subgroups.DataRowCount());
}

}  // namespace quillmar::awards
