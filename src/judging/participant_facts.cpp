/*
 * Works out each participant's listener flag, band-change flag and subgroup rows, plus his folder
 * and its FILTR.ini in the folder tree, from the session's distribution, subgroup list and report
 * folder. WorkOutParticipantFacts walks the participants in order and passes each one to TreeFacts
 * or FlatFacts according to the folder layout. Both find his distribution row through
 * DistributionRowOf and read its subgroup cell. TreeFacts shares one cache of loaded filters per
 * call, keyed by folder name, so a folder's FILTR.ini is read once however many participants sit
 * in it.
 */
#include "judging/participant_facts.h"

#include <algorithm>
#include <unordered_map>

#include "app/session.h"
#include "contest/subgroups.h"
#include "core/ini.h"
#include "core/text.h"

namespace quillmar::judging {

namespace {

using app::DistributionCol;
using contest::SubgroupCol;

constexpr auto kNameCol = static_cast<std::size_t>(SubgroupCol::kName);

// npos, from a participant without a distribution row, reads as an empty cell.
std::string_view CellOf(const app::Session& session, std::size_t row) {
  return row == core::Table::npos ? std::string_view()
                                  : session.distribution.Cell(row, DistributionCol::kSubgroup);
}

// The names the flat distribution holds for participant i. His row editor is preferred to
// the cell because it keeps a name holding "/" apart from two names joined by "/".
std::vector<std::string> PlacedNames(const app::Session& session, std::size_t i,
                                     std::string_view cell, bool several) {
  std::vector<std::string> names;
  if (i < session.subgroup_choices.size() && !session.subgroup_choices[i].names.empty()) {
    const app::SubgroupChoice& choice = session.subgroup_choices[i];
    // Only positions covered by both names and chosen count, and an unticked name is skipped.
    for (std::size_t k = 0; k < choice.names.size() && k < choice.chosen.size(); ++k) {
      if (choice.chosen[k]) names.push_back(choice.names[k]);
    }
    return names;
  }
  if (cell.empty()) return names;
  // With several subgroups allowed, a cell such as "A/B" stays one name when the list holds "A/B"
  // exactly; otherwise it splits into "A" and "B".
  if (!several || session.contest->subgroups.FindInColumn(kNameCol, cell) != core::Table::npos) {
    names.emplace_back(cell);
    return names;
  }
  return core::Split(cell, '/');
}

void FlatFacts(const app::Session& session, std::size_t i, ParticipantFacts& facts) {
  const core::Table& defs = session.contest->subgroups;
  const bool several = session.settings.subgroup_entry == app::SubgroupEntry::kSeveral;
  const std::vector<std::string> names =
      PlacedNames(session, i, CellOf(session, DistributionRowOf(session, i)), several);
  // Without names, every flag stays off and no rows are added.
  if (names.empty()) return;
  for (std::size_t r = 1; r < defs.RowCount(); ++r) {
    if (std::find(names.begin(), names.end(), defs.Cell(r, SubgroupCol::kName)) == names.end()) {
      continue;
    }
    facts.subgroup_rows.push_back(r);
    // The flags are or-ed over all matched rows, so one row carrying the mark is enough.
    facts.band_changes |= defs.Cell(r, SubgroupCol::kBandChanges) == "1";
    facts.listener |= defs.Cell(r, SubgroupCol::kSwl) == "V";
    // One subgroup per participant: a name the list holds twice is still one place.
    if (!several) break;
  }
}

using FolderFilters = std::unordered_map<std::string, std::optional<FolderFilter>>;

void TreeFacts(const app::Session& session, std::size_t i, FolderFilters& filters,
               ParticipantFacts& facts) {
  facts.folder = std::string(CellOf(session, DistributionRowOf(session, i)));
  // The report's sub-folder is only a fallback; a non-empty distribution cell decides the folder.
  if (facts.folder.empty() && i < session.reports.size() && session.reports[i]) {
    facts.folder = session.reports[i]->subfolder;
  }
  if (facts.folder.empty()) return;
  if (session.HasContest()) {
    const core::Table& defs = session.contest->subgroups;
    for (std::size_t r = 1; r < defs.RowCount(); ++r) {
      if (defs.Cell(r, SubgroupCol::kName) == facts.folder) facts.subgroup_rows.push_back(r);
    }
  }
  // The cache entry is made the first time a folder is seen. A folder without FILTR.ini caches
  // nullopt, so its file is not looked for again.
  auto [it, fresh] = filters.try_emplace(facts.folder);
  if (fresh) it->second = LoadFolderFilter(session.report_folder, facts.folder);
  facts.folder_filter = it->second;
  // Without a filter both flags keep their defaults, off, even when subgroup rows were found.
  if (facts.folder_filter) {
    facts.listener = facts.folder_filter->filter.swl;
    facts.band_changes = facts.folder_filter->filter.band_changes;
  }
}

}  // namespace

const ParticipantFacts ParticipantFactsList::kNone{};

bool ParticipantFactsList::IsMember(std::size_t participant, std::size_t subgroup_row) const {
  const std::vector<std::size_t>& rows = Of(participant).subgroup_rows;
  return std::find(rows.begin(), rows.end(), subgroup_row) != rows.end();
}

std::optional<FolderFilter> LoadFolderFilter(const std::filesystem::path& report_folder,
                                             std::string_view subfolder) {
  auto path = FiltrPath(report_folder, subfolder);
  // is_regular_file with an error code does not throw; a failed check counts as no file.
  std::error_code ec;
  // The name is compared exactly, as the program writes it: "filtr.ini" is no filter file.
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  const core::IniFile ini(*path);
  return FolderFilter{ReadFiltr(ini), ReadFiltrTexts(ini)};
}

ParticipantFactsList WorkOutParticipantFacts(const app::Session& session) {
  std::vector<ParticipantFacts> all(session.participants.size());
  const bool tree = session.settings.folder_layout == app::FolderLayout::kTree;
  FolderFilters filters;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (tree) {
      TreeFacts(session, i, filters, all[i]);
    } else if (session.HasContest()) {
      FlatFacts(session, i, all[i]);
    }
  }
  return ParticipantFactsList(std::move(all));
}

std::size_t DistributionRowOf(const app::Session& session, std::size_t index) {
  const core::Table& dist = session.distribution;
  const std::string_view call =
      index < session.participants.size() ? std::string_view(session.participants[index]) : "";
  std::string_view file;
  if (index < session.reports.size() && session.reports[index]) file = session.reports[index]->name;
  // Row 0 is the heading, so a distribution listing participants in order holds participant index
  // on row index + 1. That row is tried first, matching the call or the report's file name.
  if (index + 1 < dist.RowCount()) {
    std::string_view cell = dist.Cell(index + 1, DistributionCol::kCall);
    if (cell == call || (!file.empty() && cell == file)) return index + 1;
  }
  // The fallback looks up the call alone in the call column. An index beyond the participant list
  // looks up an empty call.
  return dist.FindInColumn(static_cast<std::size_t>(DistributionCol::kCall), call);
}

std::vector<std::string> SubgroupNames(const app::Session& session,
                                       const std::vector<std::size_t>& rows) {
  std::vector<std::string> names;
  if (!session.HasContest()) return names;
  for (std::size_t r : rows) {
    names.push_back(session.contest->subgroups.CellText(r, SubgroupCol::kName));
  }
  return names;
}

}  // namespace quillmar::judging
