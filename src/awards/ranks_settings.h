#pragma once
// What the sports-rank window keeps in the contest's judging settings file (CONF/<base>.sud),
// section "Razryad": the discipline, the ВИП method, the automatic choice of groups, the
// subgroups ticked in each of the six competition groups and the participants marked "Ж".
// The window reads them when shown and writes them on every change, so qlm ranks sees the
// judge's last choice.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "core/ini_keys.h"

namespace quillmar::awards {

enum class Discipline { kHf = 0, kVhf = 1 };  // "КВ", "УКВ"
// "Среднее ариф. значение 2-4 мест" or "10 дальних QRB * диапаз. коэф. ...".
enum class VipMethod { kResults = 0, kQrb = 1 };

inline constexpr std::size_t kRankGroupCount = 6;
inline constexpr std::array<std::string_view, kRankGroupCount> kRankGroupCaptions = {
    "Один оператор - MIX",
    "2-3 оператора - MIX",
    "Один оператор - PHONE (телефон)",
    "2-3 оператора - PHONE (телефон)",
    "Один оператор - CW (телеграф)",
    "2-3 оператора - CW (телеграф)"};

inline constexpr std::string_view kRankSection = "Razryad";

struct RankSettings {
  Discipline discipline = Discipline::kHf;
  VipMethod method = VipMethod::kResults;
  bool auto_groups = false;  // the naming rules tick subgroups too
  // The subgroup names ticked in each group.
  std::array<std::vector<std::string>, kRankGroupCount> groups;
  // Calls of the participants marked "Ж"; everybody else is "М".
  std::vector<std::string> women;
};

// The section's keys; the tick lists and the women are numbered keys ("RGroup3_1", "Pol_1").
const core::IniKeyTable<RankSettings>& RankSettingsKeys();

// A missing file or section gives the defaults.
RankSettings LoadRankSettings(const std::filesystem::path& sud_file);
// Rewrites the section; the file's other sections stay. Throws core::FileError.
void SaveRankSettings(const std::filesystem::path& sud_file, const RankSettings& settings);
// The chosen contest's judging settings file. Throws std::logic_error without a contest.
std::filesystem::path JudgingSettingsFile(const app::Session& session);

// Whether the automatic choice ticks a subgroup of this name in group `group` (0-based).
bool AutoTicked(std::size_t group, std::string_view subgroup_name);

// One of the six tick lists: every subgroup of the contest, in the subgroup list's order.
struct RankGroupList {
  std::string caption;
  std::vector<std::string> subgroups;
  std::vector<bool> ticked;  // parallel to subgroups
};
// The lists offered after a scan: every subgroup name in each, ticked as stored, plus (with
// the automatic choice on) the subgroups the naming rules pick.
std::array<RankGroupList, kRankGroupCount> RankGroupLists(const std::vector<std::string>& names,
                                                          const RankSettings& settings);
// Stores the ticks of the lists back into the settings.
void TakeTicks(const std::array<RankGroupList, kRankGroupCount>& lists, RankSettings& settings);

// The subgroup names of the chosen contest, in list order (what the scan offers both the
// rank window and the team standings).
std::vector<std::string> SubgroupNames(const app::Session& session);

// How many of the result tables are the subgroups' own (one per subgroup definition, in
// its order); the extra result tables after them have columns of their own, which the
// result column map does not describe.
std::size_t SubgroupResultTables(const app::Session& session);

}  // namespace quillmar::awards
