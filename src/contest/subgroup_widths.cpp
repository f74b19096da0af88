/*
 * Loads and stores the subgroup editor's twelve column widths as integer keys of one settings
 * section, and tests whether a new-subgroup form has any ticked criterion.
 */
#include "contest/subgroup_widths.h"

#include <algorithm>
#include <string>

namespace quillmar::contest {

namespace {
constexpr const char* kSection = "SG";
std::string WidthKey(std::size_t col) { return "wc" + std::to_string(col); }
}  // namespace

SubgroupColumnWidths LoadSubgroupWidths(const core::IniFile& settings) {
  SubgroupColumnWidths widths = kDefaultSubgroupWidths;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    // The default passed as the fallback makes a missing key keep the default.
    int value = settings.ReadInteger(kSection, WidthKey(c), widths[c]);
    // A value outside 1..5000 leaves the default in place: a stored 0 or 6000 in column 0 leaves
    // 147.
    if (value >= 1 && value <= 5000) widths[c] = value;
  }
  return widths;
}

void StoreSubgroupWidths(core::IniFile& settings, const SubgroupColumnWidths& widths) {
  for (std::size_t c = 0; c < widths.size(); ++c) {
    settings.WriteInteger(kSection, WidthKey(c), widths[c]);
  }
}

bool HasCriterion(const NewSubgroup& entry) {
  return std::any_of(entry.criteria.begin(), entry.criteria.end(),
                     [](const auto& c) { return c.has_value(); });
}

}  // namespace quillmar::contest
