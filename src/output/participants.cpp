#include "output/participants.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "contest/subgroups.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/text.h"

namespace quillmar::output {

namespace {

using contest::SubgroupCol;

std::string DistributionSubgroup(const app::Session& session, std::size_t index) {
  return std::string(session.DistributedSubgroup(index));
}

// Names the distribution holds for a participant: his chosen entries of the hidden editor
// when it exists, else the cell text ("/" joins several names).
std::vector<std::string> PlacedNames(const app::Session& session, std::size_t index) {
  std::vector<std::string> names;
  if (index < session.subgroup_choices.size()) {
    const app::SubgroupChoice& choice = session.subgroup_choices[index];
    if (!choice.names.empty()) {
      for (std::size_t k = 0; k < choice.names.size() && k < choice.chosen.size(); ++k) {
        if (choice.chosen[k]) names.push_back(choice.names[k]);
      }
      return names;
    }
  }
  std::string cell = DistributionSubgroup(session, index);
  if (cell.empty()) return names;
  if (session.settings.subgroup_entry == app::SubgroupEntry::kSeveral)
    return core::Split(cell, '/');
  names.push_back(cell);
  return names;
}

// Rows of the subgroup list the participant belongs to, in list order.
std::vector<std::size_t> MemberRows(const app::Session& session, std::size_t index) {
  std::vector<std::size_t> rows;
  if (!session.contest) return rows;
  const core::Table& subgroups = session.contest->subgroups;
  if (session.settings.folder_layout == app::FolderLayout::kTree) {
    std::string folder = DistributionSubgroup(session, index);
    for (std::size_t r = 1; r < subgroups.RowCount(); ++r) {
      if (subgroups.Cell(r, SubgroupCol::kName) == folder) rows.push_back(r);
    }
    return rows;
  }
  std::vector<std::string> names = PlacedNames(session, index);
  bool one_only = session.settings.subgroup_entry != app::SubgroupEntry::kSeveral;
  for (std::size_t r = 1; r < subgroups.RowCount(); ++r) {
    std::string_view name = subgroups.Cell(r, SubgroupCol::kName);
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    rows.push_back(r);
    // With one subgroup per participant a name given twice in the list is still one place.
    if (one_only) break;
  }
  return rows;
}

}  // namespace

const contest::ContestSetup& ChosenContest(const app::Session& session) {
  if (!session.contest) throw std::logic_error("no contest is chosen");
  return *session.contest;
}

std::vector<std::string> SubgroupsOf(const app::Session& session, std::size_t index) {
  std::vector<std::string> names;
  for (std::size_t r : MemberRows(session, index)) {
    names.push_back(session.contest->subgroups.CellText(r, SubgroupCol::kName));
  }
  return names;
}

bool IsListenersReport(const app::Session& session, std::size_t index) {
  if (session.settings.folder_layout == app::FolderLayout::kTree) {
    std::string folder = DistributionSubgroup(session, index);
    if (folder.empty() && index < session.reports.size() && session.reports[index]) {
      folder = session.reports[index]->subfolder;
    }
    // A sub-folder name is outside text: it must name a folder inside the report folder.
    if (folder.empty() || core::SafeFileName(folder) != folder || folder == "..") return false;
    std::filesystem::path file = session.report_folder / folder / "FILTR.ini";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    return core::IniFile(file).ReadBool("SWL", "SWLEn", false);
  }
  for (std::size_t r : MemberRows(session, index)) {
    if (session.contest->subgroups.Cell(r, SubgroupCol::kSwl) == "V") return true;
  }
  return false;
}

}  // namespace quillmar::output
