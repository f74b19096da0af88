#pragma once
// What every stage needs to know of a participant beyond his report: whether he is a
// listener, whether his band changes are checked, the subgroups he is a member of and, in
// the folder-tree layout, his sub-folder's FILTR.ini. One function works these out for all
// participants by one rule, so the cross-check, the result tables, the UBN files and the
// ranks never disagree about who is a listener or where he is ranked.
//
// The facts are not held in the session: the distribution and the subgroup list change
// after reading (the judge's cell editor, tree moves, the subgroup reload and the control
// subgroup of the result build, a disqualification, re-scoring's restore, a FILTR.ini
// saved from the filter window), and a copy refreshed at each of those places would go
// stale at the first one forgotten. Each stage works them out once when it starts, and
// again after a step of its own that moves participants.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "judging/qso_filter.h"

namespace quillmar::app {
class Session;
}

namespace quillmar::judging {

// A sub-folder's FILTR.ini read once: the ticks and switches as the filter window shows
// them, and the tick texts in file order as the result tables apply them (a missing
// section gives an empty text, which filters nothing).
struct FolderFilter {
  QsoFilter filter;
  FilterTexts texts;
};

// nullopt when the folder name is not one plain name inside the report folder
// (FiltrPath) or the folder holds no "FILTR.ini" (exact name).
std::optional<FolderFilter> LoadFolderFilter(const std::filesystem::path& report_folder,
                                             std::string_view subfolder);

struct ParticipantFacts {
  bool listener = false;
  bool band_changes = false;
  // Rows of the contest's subgroup list (contest::SubgroupCol), in list order. Valid while
  // that list is unchanged.
  std::vector<std::size_t> subgroup_rows;
  // Folder tree: the sub-folder the participant's report is judged in, and its FILTR.ini.
  std::string folder;
  std::optional<FolderFilter> folder_filter;
};

// The facts of every participant, indexed like the participant list. A participant beyond
// the list (a report added after the facts were worked out) has none of them.
class ParticipantFactsList {
 public:
  ParticipantFactsList() = default;
  explicit ParticipantFactsList(std::vector<ParticipantFacts> facts) : facts_(std::move(facts)) {}

  const ParticipantFacts& Of(std::size_t participant) const {
    return participant < facts_.size() ? facts_[participant] : kNone;
  }
  bool IsListener(std::size_t participant) const { return Of(participant).listener; }
  bool BandChanges(std::size_t participant) const { return Of(participant).band_changes; }
  bool IsMember(std::size_t participant, std::size_t subgroup_row) const;
  std::size_t size() const { return facts_.size(); }

 private:
  static const ParticipantFacts kNone;
  std::vector<ParticipantFacts> facts_;
};

// The one rule.
// Folder tree: the participant's folder is his distribution "Подгруппа" cell, or his
// report's sub-folder when the cell is empty; he is a member of the subgroup rows named
// like it; the folder's FILTR.ini decides listener (SWL/SWLEn) and band changes
// (PerehodBand, on when the key is missing); without a FILTR.ini, or with a folder name
// that would lead out of the report folder, both are off.
// Flat folder: the names placed for him are the ticked entries of his row's subgroup
// editor when it has any, else his "Подгруппа" cell: with one subgroup per participant the
// whole cell is one name; with several, the whole cell when it names a subgroup, else its
// parts between "/". He is a member of the subgroup rows with those names (with one
// subgroup per participant only the first, in list order); a name the list does not hold
// places him nowhere. He is a listener when one of his rows has "V" in the SWL column, and
// his band changes are checked when one has "1" in the band-change column.
ParticipantFactsList WorkOutParticipantFacts(const app::Session& session);

// The distribution row of participant `index`: row index + 1 when it names him (his call,
// or in folder-tree mode his report's file name), else the first row naming his call;
// core::Table::npos when there is none.
std::size_t DistributionRowOf(const app::Session& session, std::size_t index);

// The names of subgroup rows, in the order given.
std::vector<std::string> SubgroupNames(const app::Session& session,
                                       const std::vector<std::size_t>& rows);

}  // namespace quillmar::judging
