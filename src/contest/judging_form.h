#pragma once
// The edits of the judging-settings window as plain operations on the record: the two
// result-column lists and the extra result-table rows. None of them writes a file;
// SaveJudgingSettings does when the judge saves, so closing without saving loses them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/judging_settings.h"

namespace quillmar::contest {

// "Добавить - >": the available column at `index` goes to the end of the displayed list.
// Returns the index it now has there (the window selects it), nullopt without a selection
// (an index outside the list), when nothing moves.
std::optional<std::size_t> ShowColumn(JudgingSettings& settings, std::size_t index);
// "< - Удалить": the displayed column at `index` goes to the end of the available list.
std::optional<std::size_t> HideColumn(JudgingSettings& settings, std::size_t index);
// "Вверх" / "Вниз": the displayed column swaps with its neighbour. Returns its new index;
// at the first / last position (or without a selection) nothing moves and nullopt is
// returned.
std::optional<std::size_t> MoveColumnUp(JudgingSettings& settings, std::size_t index);
std::optional<std::size_t> MoveColumnDown(JudgingSettings& settings, std::size_t index);

// The item texts of the extra-table selectors, by index.
inline constexpr std::array<std::string_view, 3> kExtraTypeItems = {
    "из БД (страны, области):", "из файла (позывные):", "выкл. (все подтвержд. QSO)"};
inline constexpr std::array<std::string_view, 4> kExtraSortItems = {"Кол-во QSO", "Очки",
                                                                     "Множители", "Результат"};
inline constexpr std::array<std::string_view, 2> kExtraSearchItems = {
    "Все *-*", "Только таблицы с ключевыми словами:"};
inline constexpr std::array<std::string_view, 3> kExtraMembersItems = {
    "Все (которые есть в подгруппе)", "из БД (страны, области):", "из файла (позывные):"};

// The controls of the tab "Дополнительные результаты" as "Добавить в таблицу" reads them.
struct ExtraTableForm {
  std::string title;
  int type = 0;               // kExtraTypeItems
  std::string type_dat_file;  // type 0: the chosen file of DAT
  std::string type_entry;     // type 0: the chosen entry of that file
  std::string type_call_file;  // type 1: the typed call-sign file name
  int search = 0;             // kExtraSearchItems
  std::string search_text1;
  std::string search_text2;
  int members = 0;             // kExtraMembersItems
  std::string members_dat_file;  // members 1
  std::string members_entry;     // members 1
  std::string members_call_file;  // members 2
  std::array<bool, kBandListNames.size()> bands{};  // ticks, in kBandListNames order
};

// The sixteen cells of the row (the sort selector is fixed at "Кол-во QSO"). The file and
// entry cells are filled only for the items that use them. An index outside its list is
// taken as item 0.
std::vector<std::string> BuildExtraTableRow(const ExtraTableForm& form);
// Appends the row to settings.extra_tables; returns its row number.
std::size_t AddExtraTable(JudgingSettings& settings, const ExtraTableForm& form);
// "Удалить выделенную строку": removes data row `row` (from 1); false for the heading or a
// row that does not exist.
bool DeleteExtraTable(JudgingSettings& settings, std::size_t row);

// The files an extra-table definition reads: DAT list files (DAT/) and call-sign files
// (CONF/), each name once, in definition order.
struct ExtraTableFiles {
  std::vector<std::string> dat;
  std::vector<std::string> conf;
};
ExtraTableFiles ExtraTableFilesOf(const core::Table& extra_tables);

}  // namespace quillmar::contest
