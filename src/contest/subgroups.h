#pragma once
// The subgroup definitions of a contest: which participants form a subgroup (call part,
// CATEGORY-* values, sent-exchange text) and the subgroup's QSO filter. They are stored
// per contest in the program settings (SOption.ini), section "Podgroup_Contest_" +
// Contest_name_cbr: Ob_k rows, the cell of row r and column c under "<r>Par<c>".

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/ini.h"
#include "core/prompter.h"
#include "core/table.h"

namespace quillmar::contest {

enum class SubgroupCol {
  kName = 0,
  kCallPart,
  kOperator,
  kBand,
  kMode,
  kPower,
  kSentExchange,  // a final "^" turns the text into an exclusion
  kFilterBand,    // 22 characters "1"/"0"
  kFilterMode,    // 12 characters "1"/"0"
  kBandChanges,   // "1" or "0"
  kSwl,           // "V" for the listeners' subgroup
  kHiddenCheckLog,  // "V" for a hidden check-log subgroup
  kCount
};
inline constexpr std::size_t kSubgroupColumns = static_cast<std::size_t>(SubgroupCol::kCount);

std::string SubgroupSection(std::string_view contest_cbr);
// The editor's table with its heading row and no definitions.
core::Table EmptySubgroupTable();

// Reads the contest's definitions (heading row plus Ob_k rows of 12 cells).
core::Table LoadSubgroups(const core::IniFile& settings, std::string_view contest_cbr);
// Erases the contest's section and writes Ob_k and every cell of every row. The caller
// saves the settings file.
void StoreSubgroups(core::IniFile& settings, std::string_view contest_cbr,
                    const core::Table& definitions);

// What the form "Добавление новой подгруппы" holds. A criterion is ticked when it has a
// value (an empty value may be ticked too: it is stored empty).
struct NewSubgroup {
  std::string name;
  // Call part, CATEGORY-OPERATOR, -BAND, -MODE, -POWER, sent-exchange text.
  std::array<std::optional<std::string>, 6> criteria;
  bool exclusion = false;  // "Исключение": the sent-exchange text must not occur
  // "Включить фильтр QSO"
  bool with_filter = false;
  std::string filter_band;
  std::string filter_mode;
  bool band_changes = true;  // "Переходы"
  bool swl = false;
  bool hidden_check_log = false;
};

// "Добавить в таблицу": refused with "Выберите хотя бы один параметр!" / "Ошибка
// добавления подгруппы" when no criterion is ticked. Returns whether a row was added.
bool AddSubgroup(core::Table& definitions, const NewSubgroup& entry, core::Prompter& prompter);
// Removes one definition (not the heading); later rows move up.
void DeleteSubgroup(core::Table& definitions, std::size_t row);

}  // namespace quillmar::contest
