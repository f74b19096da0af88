#pragma once
// The diploma data table: one row per loaded report with what a diploma prints about the
// participant (call, name, subgroup, place, confirmed QSOs and multipliers, result). The
// diploma window shows and edits it; the diplomas are drawn from it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "core/table.h"

namespace quillmar::awards {

enum class DiplomaCol : std::size_t {
  kFile = 0,  // "Имя файла": the report's file name; the diploma is named after it
  kCall,      // "Позывной"
  kName,      // "Ф.И.О."
  kSubgroup,  // "Подгруппа": the result table that lists the call
  kPlace,     // "Место"
  kQso,       // "Подтв. QSO"
  kMult,      // "Подтв. MULT"
  kResult,    // "Результат/очки"
  kCount
};
inline constexpr std::size_t kDiplomaColumns = static_cast<std::size_t>(DiplomaCol::kCount);
inline constexpr std::array<std::string_view, kDiplomaColumns> kDiplomaHeadings = {
    "Имя файла", "Позывной",   "Ф.И.О.",      "Подгруппа",
    "Место",     "Подтв. QSO", "Подтв. MULT", "Результат/очки"};

// The table of a judged session: heading row, then one row per loaded report in load order.
// The subgroup, place and figures come from the last result table (in tab order) whose
// "Позывной" column holds the call; the extra result tables, which have columns of their
// own, take no part. The name comes from the report's "OPERATORS: " lines.
core::Table BuildDiplomaTable(const app::Session& session);

// The name an "OPERATORS: " line gives: the text after the tag, split at commas and blanks,
// its first three parts joined by single blanks. nullopt when the line has no tag or fewer
// than three parts (the name is then left as it was).
std::optional<std::string> NameFromOperatorsLine(std::string_view line);
// The name of a report's header lines: every line from the second on that holds the tag
// may give one, the last one that does wins. Empty when none does.
std::string NameFromHeaderLines(const std::vector<std::string>& lines);

// "Выкл. отчество": keeps the text before the second blank, so "Иванов Иван Иванович"
// becomes "Иванов Иван"; a name with fewer than two blanks stays as it is.
std::string DropPatronymic(std::string_view name);
// The same over every non-empty name of the table.
void DropPatronymics(core::Table& data);

// The label under the table: "Количество: " + the number of data rows.
std::string CountLabel(const core::Table& data);

// The data rows whose call equals one of `calls` (ignoring letter case), in table order;
// `missing` receives the calls no row holds.
std::vector<std::size_t> RowsOfCalls(const core::Table& data, const std::vector<std::string>& calls,
                                     std::vector<std::string>* missing = nullptr);
// Every data row, 1 to the last.
std::vector<std::size_t> AllRows(const core::Table& data);

}  // namespace quillmar::awards
