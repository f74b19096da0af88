// The district files and the stored program kinds of the team standings.

#include <algorithm>

#include "awards/teams.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/ini_keys.h"
#include "core/text.h"

namespace quillmar::awards {

namespace fs = std::filesystem;

std::vector<District> ReadDistrictFile(const fs::path& file) {
  std::string bytes = core::ReadFileBytes(file);
  // Bytes that are not valid UTF-8 are read as Windows-1251, so both encodings load alike.
  if (!core::IsValidUtf8(bytes)) bytes = core::Cp1251ToUtf8(bytes);
  // The UTF-8 byte-order mark is stripped so the first header does not start with it.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  std::vector<District> out;
  std::size_t number = 0;
  for (const std::string& raw : core::SplitLines(bytes)) {
    // Counted before blank lines are skipped, so the error gives the line's position in the file.
    ++number;
    // Only trailing space is trimmed, so a line that starts with a space and then "-" is read as a
    // header.
    std::string line(core::TrimRight(raw));
    if (core::Trim(line).empty()) continue;
    if (line.front() == '-') {
      if (out.empty()) {
        throw core::FileError(file, "line " + std::to_string(number) + ": a member line \"" + line +
                                        "\" before any header");
      }
      // Only the dash is removed from the member text.
      out.back().members.push_back(line.substr(1));
    } else {
      out.push_back({line, {}});
    }
  }
  return out;
}

const core::IniKeyTable<TeamSettings>& TeamSettingsKeys() {
  using S = TeamSettings;
  // A single key stores the pairs as numbered "Podg<k>" and "Wid<k>" keys.
  static const core::IniKeyTable<S> table = {
      core::NumberedPairKey<S>(kTeamSection, "Podg", "Wid", &S::kinds),
  };
  return table;
}

TeamSettings LoadTeamSettings(const fs::path& sud_file) {
  TeamSettings s;
  core::ReadKeys(core::IniFile(sud_file), TeamSettingsKeys(), TeamSettings{}, s);
  return s;
}

void SaveTeamSettings(const fs::path& sud_file, const TeamSettings& s) {
  core::IniFile ini(sud_file);
  // Erased first, so pairs dropped since the last save leave no numbered keys behind.
  ini.EraseSection(kTeamSection);
  core::WriteKeys(ini, TeamSettingsKeys(), s);
  ini.Save();
}

core::Table TeamSubgroupTable(const std::vector<std::string>& names, const TeamSettings& s) {
  core::Table t(1, static_cast<std::size_t>(TeamSubgroupCol::kCount));
  t.SetRow(0, {"Подгруппа", "Вид программы"});
  for (const std::string& name : names) {
    // The first stored pair with the exact name wins, and a subgroup without one shows an empty
    // kind. Stored pairs of subgroups no longer listed are not shown, and the next
    // TakeProgramKinds drops them.
    auto it = std::find_if(s.kinds.begin(), s.kinds.end(),
                           [&](const auto& kind) { return kind.first == name; });
    t.AppendRow({name, it == s.kinds.end() ? std::string_view() : std::string_view(it->second)});
  }
  return t;
}

void TakeProgramKinds(const core::Table& table, TeamSettings& s) {
  s.kinds.clear();
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    // Trimmed, so a kind of only spaces counts as empty and the subgroup is dropped, as
    // kTeamSubgroupHint tells the judge.
    std::string kind(core::Trim(table.Cell(r, TeamSubgroupCol::kProgramKind)));
    if (kind.empty()) continue;
    s.kinds.emplace_back(table.CellText(r, TeamSubgroupCol::kSubgroup), kind);
  }
}

}  // namespace quillmar::awards
