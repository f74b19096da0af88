/*
 * Carries out the judging-settings window's edits on a JudgingSettings record in memory. These
 * edits move result columns between the available and displayed lists, reorder the displayed list,
 * add or delete extra-table rows, and list the files those rows refer to. The column functions
 * return the index at which the column ends up, so the window can select it. Each extra-table row
 * stores a selector's text and also its index as text. ExtraTableFilesOf reads those index cells
 * back to decide which file list a name belongs to.
 */
#include "contest/judging_form.h"

#include <algorithm>
#include <utility>

namespace quillmar::contest {

namespace {

// Moves the name instead of copying it, then erases it from `from`, so the later entries there
// shift down by one. Example: from = {A,B,C} and index 1 append B to `to` and leave from = {A,C}.
std::optional<std::size_t> MoveToEnd(std::vector<std::string>& from, std::vector<std::string>& to,
                                     std::size_t index) {
  if (index >= from.size()) return std::nullopt;
  to.push_back(std::move(from[index]));
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(index));
  return to.size() - 1;
}

// A negative or too large selector index is taken as item 0, so -1 records the first item.
template <std::size_t N>
std::size_t Item(int index, const std::array<std::string_view, N>& items) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size()
             ? static_cast<std::size_t>(index)
             : 0;
}

// Skips empty names, since rows whose selector uses no file leave that cell empty. A name already
// present keeps its first position.
void AddOnce(std::vector<std::string>& list, std::string_view name) {
  if (name.empty()) return;
  if (std::find(list.begin(), list.end(), name) == list.end()) list.emplace_back(name);
}

}  // namespace

std::optional<std::size_t> ShowColumn(JudgingSettings& settings, std::size_t index) {
  return MoveToEnd(settings.available_columns, settings.displayed_columns, index);
}

std::optional<std::size_t> HideColumn(JudgingSettings& settings, std::size_t index) {
  return MoveToEnd(settings.displayed_columns, settings.available_columns, index);
}

std::optional<std::size_t> MoveColumnUp(JudgingSettings& settings, std::size_t index) {
  auto& list = settings.displayed_columns;
  // Index 0 has no upper neighbour, and an index past the end means no selection.
  if (index == 0 || index >= list.size()) return std::nullopt;
  std::swap(list[index], list[index - 1]);
  return index - 1;
}

std::optional<std::size_t> MoveColumnDown(JudgingSettings& settings, std::size_t index) {
  auto& list = settings.displayed_columns;
  // The last row has no lower neighbour.
  if (index + 1 >= list.size()) return std::nullopt;
  std::swap(list[index], list[index + 1]);
  return index + 1;
}

std::vector<std::string> BuildExtraTableRow(const ExtraTableForm& form) {
  // Starts with kCount empty cells, so the file and entry cells an item does not use stay empty.
  std::vector<std::string> row(static_cast<std::size_t>(ExtraTableCol::kCount));
  auto set = [&row](ExtraTableCol col, std::string_view text) {
    row[static_cast<std::size_t>(col)] = std::string(text);
  };
  // Each index is clamped once and used for both the text cell and the ID cell, so the two always
  // agree.
  const std::size_t type = Item(form.type, kExtraTypeItems);
  const std::size_t search = Item(form.search, kExtraSearchItems);
  const std::size_t members = Item(form.members, kExtraMembersItems);
  set(ExtraTableCol::kTitle, form.title);
  set(ExtraTableCol::kType, kExtraTypeItems[type]);
  set(ExtraTableCol::kTypeId, std::to_string(type));
  // Type 0 fills a DAT file and an entry, and type 1 fills a call-sign file. Type 2 leaves both
  // cells empty.
  if (type == 0) {
    set(ExtraTableCol::kTypeFile, form.type_dat_file);
    set(ExtraTableCol::kTypeEntry, form.type_entry);
  } else if (type == 1) {
    set(ExtraTableCol::kTypeFile, form.type_call_file);
  }
  set(ExtraTableCol::kSort, kExtraSortItems[0]);
  set(ExtraTableCol::kSortId, "0");
  set(ExtraTableCol::kSearch, kExtraSearchItems[search]);
  set(ExtraTableCol::kSearchId, std::to_string(search));
  set(ExtraTableCol::kSearchText1, form.search_text1);
  set(ExtraTableCol::kSearchText2, form.search_text2);
  set(ExtraTableCol::kMembersType, kExtraMembersItems[members]);
  set(ExtraTableCol::kMembersTypeId, std::to_string(members));
  // Members item 0 takes all stations of the subgroup, so only items 1 and 2 name a file.
  if (members == 1) {
    set(ExtraTableCol::kMembersFile, form.members_dat_file);
    set(ExtraTableCol::kMembersEntry, form.members_entry);
  } else if (members == 2) {
    set(ExtraTableCol::kMembersFile, form.members_call_file);
  }
  // Joins the ticked band names with '/' in kBandListNames order. No ticks give an empty cell,
  // which BandInList reads as every band.
  std::string bands;
  for (std::size_t i = 0; i < kBandListNames.size(); ++i) {
    if (!form.bands[i]) continue;
    if (!bands.empty()) bands += '/';
    bands += kBandListNames[i];
  }
  set(ExtraTableCol::kBands, bands);
  return row;
}

std::size_t AddExtraTable(JudgingSettings& settings, const ExtraTableForm& form) {
  // A table with no rows at all, not even the heading, is first replaced by the heading-only
  // table, so the new row lands at row 1.
  if (settings.extra_tables.RowCount() == 0) settings.extra_tables = EmptyExtraTables();
  return settings.extra_tables.AppendRow(BuildExtraTableRow(form));
}

bool DeleteExtraTable(JudgingSettings& settings, std::size_t row) {
  // Row 0 is the heading and is never removed.
  if (row == 0 || row >= settings.extra_tables.RowCount()) return false;
  settings.extra_tables.DeleteRow(row);
  return true;
}

ExtraTableFiles ExtraTableFilesOf(const core::Table& t) {
  ExtraTableFiles files;
  // Starts at row 1, skipping the heading. A name goes to dat for type "0" or members "1", and to
  // conf for type "1" or members "2". Order of first appearance is kept across both columns.
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    const std::string_view type = t.Cell(r, static_cast<std::size_t>(ExtraTableCol::kTypeId));
    const std::string_view type_file =
        t.Cell(r, static_cast<std::size_t>(ExtraTableCol::kTypeFile));
    if (type == "0") AddOnce(files.dat, type_file);
    if (type == "1") AddOnce(files.conf, type_file);
    const std::string_view members =
        t.Cell(r, static_cast<std::size_t>(ExtraTableCol::kMembersTypeId));
    const std::string_view members_file =
        t.Cell(r, static_cast<std::size_t>(ExtraTableCol::kMembersFile));
    if (members == "1") AddOnce(files.dat, members_file);
    if (members == "2") AddOnce(files.conf, members_file);
  }
  return files;
}

}  // namespace quillmar::contest
