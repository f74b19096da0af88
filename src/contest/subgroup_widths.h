#pragma once
// Column widths of the subgroup editor's table: SOption.ini, section SG, keys wc0 … wc11.
// Read when the editor is made, written when it closes.

#include <array>

#include "contest/subgroups.h"
#include "core/ini.h"

namespace quillmar::contest {

using SubgroupColumnWidths = std::array<int, kSubgroupColumns>;
inline constexpr SubgroupColumnWidths kDefaultSubgroupWidths = {147, 172, 176, 147, 148, 155,
                                                                113, 100, 100, 100, 90,  100};

// A missing key gives its default; a width below 1 or above 5000 (a column that could not
// be seen or one wider than any screen) gives the default too.
SubgroupColumnWidths LoadSubgroupWidths(const core::IniFile& settings);
// Writes all twelve keys. The caller saves the file.
void StoreSubgroupWidths(core::IniFile& settings, const SubgroupColumnWidths& widths);

// Whether the form "Добавление новой подгруппы" has a ticked criterion, the condition of
// "Добавить в таблицу" (AddSubgroup shows "Выберите хотя бы один параметр!" otherwise).
bool HasCriterion(const NewSubgroup& entry);

}  // namespace quillmar::contest
