// The district files and the stored program kinds of the team standings.

#include <algorithm>

#include "awards/teams.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/text.h"

namespace quillmar::awards {

namespace fs = std::filesystem;

std::vector<District> ReadDistrictFile(const fs::path& file) {
  std::string bytes = core::ReadFileBytes(file);
  if (!core::IsValidUtf8(bytes)) bytes = core::Cp1251ToUtf8(bytes);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  std::vector<District> out;
  std::size_t number = 0;
  for (const std::string& raw : core::SplitLines(bytes)) {
    ++number;
    std::string line(core::TrimRight(raw));
    if (core::Trim(line).empty()) continue;
    if (line.front() == '-') {
      if (out.empty()) {
        throw core::FileError(file, "line " + std::to_string(number) + ": a member line \"" + line +
                                        "\" before any header");
      }
      out.back().members.push_back(line.substr(1));
    } else {
      out.push_back({line, {}});
    }
  }
  return out;
}

TeamSettings LoadTeamSettings(const fs::path& sud_file) {
  core::IniFile ini(sud_file);
  TeamSettings s;
  for (std::size_t k = 1;; ++k) {
    auto subgroup = ini.Find(kTeamSection, "Podg" + std::to_string(k));
    if (!subgroup) break;
    std::string kind = ini.ReadString(kTeamSection, "Wid" + std::to_string(k));
    if (!subgroup->empty() && !kind.empty()) s.kinds.emplace_back(*subgroup, kind);
  }
  return s;
}

void SaveTeamSettings(const fs::path& sud_file, const TeamSettings& s) {
  core::IniFile ini(sud_file);
  ini.EraseSection(kTeamSection);
  for (std::size_t k = 0; k < s.kinds.size(); ++k) {
    ini.WriteString(kTeamSection, "Podg" + std::to_string(k + 1), s.kinds[k].first);
    ini.WriteString(kTeamSection, "Wid" + std::to_string(k + 1), s.kinds[k].second);
  }
  ini.Save();
}

core::Table TeamSubgroupTable(const std::vector<std::string>& names, const TeamSettings& s) {
  core::Table t(1, static_cast<std::size_t>(TeamSubgroupCol::kCount));
  t.SetRow(0, {"Подгруппа", "Вид программы"});
  for (const std::string& name : names) {
    auto it = std::find_if(s.kinds.begin(), s.kinds.end(),
                           [&](const auto& kind) { return kind.first == name; });
    t.AppendRow({name, it == s.kinds.end() ? std::string_view() : std::string_view(it->second)});
  }
  return t;
}

void TakeProgramKinds(const core::Table& table, TeamSettings& s) {
  s.kinds.clear();
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    std::string kind(core::Trim(table.Cell(r, TeamSubgroupCol::kProgramKind)));
    if (kind.empty()) continue;
    s.kinds.emplace_back(table.CellText(r, TeamSubgroupCol::kSubgroup), kind);
  }
}

}  // namespace quillmar::awards
