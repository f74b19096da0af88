#pragma once
// Team standings of the regions (субъекты РФ), and the individual results regrouped by
// federal district and by group of districts.
//
// A window (or qlm teams) calls:
//   TeamSubgroupTable(session, settings)   the participating-subgroup table after a scan
//   TakeProgramKinds(table, settings)      + SaveTeamSettings when the judge edits it
//   BuildRegionalStandings(session, table) "* ПО ОБЛАСТЯМ *" › "Сформировать таблицы"
//   BuildDistrictTables(session)           "* ПО ФЕДЕРАЛЬНЫМ ОКРУГАМ *"
//   BuildDistrictGroupTables(session, districts, split)  "* ПО ГРУППАМ ... *"
//   RegionalPage / DistrictsPage / DistrictGroupsPage    the three HTML exports
// Every Build call returns the whole set anew: pressing a button again replaces its
// tables, it does not add to them.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/session.h"
#include "app/settings.h"
#include "core/ini_keys.h"
#include "core/table.h"
#include "output/html_page.h"

namespace quillmar::awards {

inline constexpr std::string_view kDistrictFile = "DAT/FO_RUS.dat";
inline constexpr std::string_view kDistrictGroupFile = "DAT/FO_RUS_GROUP.dat";

inline constexpr std::string_view kTeamRule =
    "Очки команды - сумма мест лучших участников команды в каждом виде программы; команда, "
    "не представленная в виде программы, получает число участников этого вида плюс один; "
    "побеждает команда с наименьшей суммой очков.";
inline constexpr std::string_view kTeamSubgroupHint =
    "Укажите вид программы для участвующих\r\nподгрупп. Подгруппы с пустыми полями - \r\nне "
    "участвуют в зачете.";

// A district file: headers with their "-" member lines.
struct District {
  std::string name;
  std::vector<std::string> members;  // without the leading "-"
};
// Reads DAT/FO_RUS.dat or DAT/FO_RUS_GROUP.dat (UTF-8, or Windows-1251). Blank lines are
// skipped. Throws core::FileError for a missing file, and for a member line before the
// first header (naming the file and the line).
std::vector<District> ReadDistrictFile(const std::filesystem::path& file);

// --- participating subgroups ------------------------------------------------------------

// Columns of the participating-subgroup table ("Подгруппа", "Вид программы").
enum class TeamSubgroupCol : std::size_t { kSubgroup = 0, kProgramKind, kCount };

inline constexpr std::string_view kTeamSection = "ZachetSubRUS";

// The program kind the judge typed for each subgroup; kept in the contest's judging
// settings so that qlm teams sees the window's choice.
struct TeamSettings {
  std::vector<std::pair<std::string, std::string>> kinds;  // subgroup, program kind
};
// The section's keys: the pairs as numbered keys "Podg<k>", "Wid<k>".
const core::IniKeyTable<TeamSettings>& TeamSettingsKeys();
TeamSettings LoadTeamSettings(const std::filesystem::path& sud_file);
// Rewrites the section; the file's other sections stay. Throws core::FileError.
void SaveTeamSettings(const std::filesystem::path& sud_file, const TeamSettings& settings);

// One row per subgroup of the contest, the stored program kind beside it.
core::Table TeamSubgroupTable(const std::vector<std::string>& subgroup_names,
                              const TeamSettings& settings);
// The table's kinds back into the settings (subgroups with an empty kind are dropped).
void TakeProgramKinds(const core::Table& subgroup_table, TeamSettings& settings);

// --- tables -------------------------------------------------------------------------

// Columns of the regional table before the program kinds.
enum class RegionalCol : std::size_t { kPlace = 0, kName, kPrefix, kFirstKind };

// "Место", "Наименование субъекта РФ", "Условное обозначение", one column per
// participating subgroup (headed by its program kind), "Всего баллов". Places follow the
// total, lowest first; equal totals share a place.
core::Table BuildRegionalStandings(app::Session& session, const core::Table& subgroup_table);

// One table per district of DAT/FO_RUS.dat, in file order, captioned with its name, holding
// the result rows of the participants of its regions (column 0 left empty), then sorted by
// "Результат" and numbered. Throws core::FileError when the file is missing.
std::vector<app::ResultTable> BuildDistrictTables(app::Session& session);

// One table per group of DAT/FO_RUS_GROUP.dat with the rows of its member districts; with
// `split`, one per group and result table ("group [caption]") holding only the rows of
// that result table's participants. Throws core::FileError when the file is missing.
std::vector<app::ResultTable> BuildDistrictGroupTables(
    app::Session& session, const std::vector<app::ResultTable>& districts, bool split);

// --- pages --------------------------------------------------------------------------

output::HtmlPage RegionalPage(const app::Session& session, const app::UserInfo& user,
                              const core::Table& regional);
output::HtmlPage DistrictsPage(const app::Session& session, const app::UserInfo& user,
                               const std::vector<app::ResultTable>& districts);
output::HtmlPage DistrictGroupsPage(const app::Session& session, const app::UserInfo& user,
                                    const std::vector<app::ResultTable>& groups);
// The chosen name + ".html", as the export's save dialog makes it.
std::filesystem::path TeamPageFile(const std::filesystem::path& chosen);

}  // namespace quillmar::awards
