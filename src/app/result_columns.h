#pragma once
// The fifteen result columns a judge may show in the result tables, and the result column
// map: for each of them the table column it stands in, or -1 when it is not displayed.
// Scoring builds the map once per result building; every output finds result cells only
// through it, never by a fixed position, since the judge orders the columns freely.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "contest/judging_settings.h"

namespace quillmar::app {

// In the order of the judging settings' names (contest::kResultColumnNames), so that
// static_cast<std::size_t>(column) indexes both that list and the map.
enum class ResultColumn : std::size_t {
  kRankDone = 0,     // "Выпол. разряд"
  kPlace,            // "Занятое место"
  kCall,             // "Позывной"
  kClaimedQso,       // "Заявл. QSO"
  kConfirmedQso,     // "Подтв. QSO"
  kClaimedPoints,    // "Заявл. очки"
  kConfirmedPoints,  // "Подтв. очки"
  kClaimedMult,      // "Заявл. множитель"
  kConfirmedMult,    // "Подтв. множитель"
  kResult,           // "Результат"
  kPercent,          // "% подтвержд."
  kNames,            // "Ф.И.О."
  kBirthYears,       // "Год рождения"
  kRanksHeld,        // "Им. разряд"
  kRegion,           // "Субъект РФ"
  kCount
};
inline constexpr std::size_t kResultColumnCount = static_cast<std::size_t>(ResultColumn::kCount);
static_assert(kResultColumnCount == contest::kResultColumnNames.size());

// The heading each column shows in a result table, and its on-screen width in pixels.
inline constexpr std::array<std::string_view, kResultColumnCount> kResultColumnHeadings = {
    "Вып. разряд", "Место",       "Позывной",        "Заяв. QSO",        "Подтв. QSO",
    "Заяв. очки",  "Подтв. очки", "Заяв. множитель", "Подтв. множитель", "Результат",
    "% подтв.",    "Ф.И.О.",      "Год рождения",    "Им. разряд",       "Субъект РФ"};
inline constexpr std::array<int, kResultColumnCount> kResultColumnWidths = {
    67, 37, 71, 59, 64, 69, 69, 61, 61, 75, 46, 170, 30, 30, 90};

constexpr std::string_view ResultColumnName(ResultColumn column) {
  return contest::kResultColumnNames[static_cast<std::size_t>(column)];
}

// The map for a displayed-column list: each known name gets its position, others -1.
inline std::vector<int> BuildResultColumnMap(const std::vector<std::string>& displayed) {
  std::vector<int> map(kResultColumnCount, -1);
  for (std::size_t k = 0; k < kResultColumnCount; ++k) {
    for (std::size_t pos = 0; pos < displayed.size(); ++pos) {
      if (displayed[pos] == contest::kResultColumnNames[k]) {
        map[k] = static_cast<int>(pos);
        break;
      }
    }
  }
  return map;
}

// The table column of a result column, or -1 (also for a map not built yet).
inline int ResultColumnIndex(const std::vector<int>& map, ResultColumn column) {
  auto k = static_cast<std::size_t>(column);
  return k < map.size() ? map[k] : -1;
}

}  // namespace quillmar::app
