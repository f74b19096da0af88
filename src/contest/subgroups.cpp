#include "contest/subgroups.h"

#include <algorithm>

#include "contest/schema.h"
#include "contest/subgroup_widths.h"

namespace quillmar::contest {

namespace {

constexpr std::array<std::string_view, kSubgroupColumns> kHeadings = {
    "Название",
    "Поиск по (части) позывного (TX)",
    "Поиск по CATEGORY-OPERATOR",
    "Поиск по CATEGORY-BAND",
    "Поиск по CATEGORY-MODE",
    "Поиск по CATEGORY-POWER",
    "Поиск в рапорте (TX)",
    "ФИЛЬТР_BAND",
    "ФИЛЬТР_MODE",
    "Переходы",
    "SWL",
    "Скрытый CheckLog"};

}  // namespace

std::string SubgroupSection(std::string_view contest_cbr) {
  return "Podgroup_Contest_" + std::string(contest_cbr);
}

core::Table EmptySubgroupTable() {
  core::Table t(1, kSubgroupColumns);
  for (std::size_t c = 0; c < kSubgroupColumns; ++c) t.SetCell(0, c, kHeadings[c]);
  return t;
}

core::Table LoadSubgroups(const core::IniFile& settings, std::string_view contest_cbr) {
  core::Table table = EmptySubgroupTable();
  std::string section = SubgroupSection(contest_cbr);
  int ob_k = settings.ReadInteger(section, "Ob_k", 0);
  // A row count beyond the keys the section holds can only be damage.
  std::size_t rows = ob_k > 0 ? static_cast<std::size_t>(ob_k) : 0;
  rows = std::min(rows, settings.Keys(section).size());
  for (std::size_t r = 1; r <= rows; ++r) {
    std::size_t row = table.AppendRow();
    for (std::size_t c = 0; c < kSubgroupColumns; ++c) {
      table.SetCell(row, c, settings.ReadString(section, CellKey(r, c)));
    }
  }
  return table;
}

void StoreSubgroups(core::IniFile& settings, std::string_view contest_cbr,
                    const core::Table& definitions) {
  std::string section = SubgroupSection(contest_cbr);
  settings.EraseSection(section);
  std::size_t rows = definitions.DataRowCount();
  settings.WriteInteger(section, "Ob_k", static_cast<long long>(rows));
  for (std::size_t r = 1; r <= rows; ++r) {
    for (std::size_t c = 0; c < kSubgroupColumns; ++c) {
      settings.WriteString(section, CellKey(r, c), definitions.Cell(r, c));
    }
  }
}

bool AddSubgroup(core::Table& definitions, const NewSubgroup& entry, core::Prompter& prompter) {
  if (!HasCriterion(entry)) {
    prompter.Message("Ошибка добавления подгруппы", "Выберите хотя бы один параметр!",
                     core::MessageIcon::kError);
    return false;
  }
  if (definitions.Empty()) definitions = EmptySubgroupTable();
  std::size_t row = definitions.AppendRow();
  definitions.SetCell(row, SubgroupCol::kName, entry.name);
  for (std::size_t i = 0; i < entry.criteria.size(); ++i) {
    std::string value = entry.criteria[i].value_or("");
    // "Исключение" marks only a ticked exchange text: a lone "^" would ask that an empty
    // text be absent from the exchange, which no report satisfies, so the subgroup would
    // silently never match anyone.
    if (i == 5 && entry.criteria[i] && entry.exclusion) value += "^";
    definitions.SetCell(row, static_cast<std::size_t>(SubgroupCol::kCallPart) + i, value);
  }
  // "Переходы" and the listeners' tick are switches of the subgroup, not of its QSO
  // filter: stored only with the filter, a subgroup without one would never check band
  // changes or a listener's report.
  definitions.SetCell(row, SubgroupCol::kBandChanges, entry.band_changes ? "1" : "0");
  definitions.SetCell(row, SubgroupCol::kSwl, entry.swl ? "V" : "");
  if (entry.with_filter) {
    definitions.SetCell(row, SubgroupCol::kFilterBand, entry.filter_band);
    definitions.SetCell(row, SubgroupCol::kFilterMode, entry.filter_mode);
    definitions.SetCell(row, SubgroupCol::kHiddenCheckLog, entry.hidden_check_log ? "V" : "");
  }
  return true;
}

void DeleteSubgroup(core::Table& definitions, std::size_t row) {
  if (row == 0 || row >= definitions.RowCount()) return;
  definitions.DeleteRow(row);
}

}  // namespace quillmar::contest
