/*
 * Turns a multiplier table into rows of upper-cased pattern, band, mode, grouped flag and weight,
 * keeping a band or weight that does not parse as an empty value so the error only appears when a
 * look-up reaches that row. Occurrences finds the rows whose pattern is a substring of the
 * upper-cased key and caches that list per key. Weight and ShareGroup both build on it.
 * SameMultiplierGroup picks its answer by pass.
 */
#include "scoring/multipliers_table.h"

#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::scoring {

using contest::MultTableCol;

// Row 0 is skipped, so rows_[i] holds table row i + 1, and Occurrences returns these zero-based
// positions.
MultiplierTable::MultiplierTable(const core::Table& table) {
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    Row row;
    row.pattern = core::ToUpper(table.Cell(r, MultTableCol::kPattern));
    row.band_text = table.CellText(r, MultTableCol::kBand);
    row.band = core::ParseInt32(row.band_text);
    row.mode = table.CellText(r, MultTableCol::kMode);
    row.grouped = table.Cell(r, MultTableCol::kGrouped) == "+";
    row.weight = core::ParseInt32(table.Cell(r, MultTableCol::kWeight));
    rows_.push_back(std::move(row));
  }
}

// The cache is keyed by the key as given, not upper-cased. The reference stays valid after later
// insertions because unordered_map never moves its elements on rehash.
const std::vector<std::uint32_t>& MultiplierTable::Occurrences(std::string_view key) const {
  std::string text(key);
  if (auto it = occurrences_.find(text); it != occurrences_.end()) return it->second;
  const std::string upper = core::ToUpper(key);
  std::vector<std::uint32_t> found;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::string& pattern = rows_[i].pattern;
    // An empty pattern is skipped because find("") would match every key.
    if (!pattern.empty() && upper.find(pattern) != std::string::npos) {
      found.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return occurrences_.emplace(std::move(text), std::move(found)).first->second;
}

// Example: rows A (band 7, mode CW, weight 2) and B (band -1, weight 1) both occur in the key. On
// band 14 in CW, A is passed over and B gives 1. grouped comes from the last row visited. The band
// is checked before the mode, so a bad band cell throws even on a row the mode would skip.
TableWeight MultiplierTable::Weight(std::string_view key, int band, std::string_view mode) const {
  TableWeight result;
  for (std::uint32_t i : Occurrences(key)) {
    const Row& row = rows_[i];
    result.grouped = row.grouped;
    if (!row.band) throw MultiplierCellError("band cell \"" + row.band_text + "\"");
    const bool band_applies = *row.band == -1 || *row.band == band;
    const bool mode_applies = row.mode.empty() || row.mode == mode;
    if (!band_applies || !mode_applies) continue;
    if (!row.weight) throw MultiplierCellError("weight cell");
    result.weight = *row.weight;
    return result;
  }
  return result;
}

// This is a merge walk over two ascending lists, linear in their lengths.
bool MultiplierTable::ShareGroup(std::string_view a, std::string_view b) const {
  const std::vector<std::uint32_t>& first = Occurrences(a);
  const std::vector<std::uint32_t>& second = Occurrences(b);
  // Both lists are in table order.
  std::size_t i = 0, j = 0;
  while (i < first.size() && j < second.size()) {
    if (first[i] == second[j]) return true;
    first[i] < second[j] ? ++i : ++j;
  }
  return false;
}

TableWeight MultiplierTableWeight(const MultiplierTable& table, std::string_view key, int band,
                                  std::string_view mode) {
  return table.Weight(key, band, mode);
}

bool SameMultiplierGroup(std::string_view earlier_key, std::string_view key,
                         const MultiplierTable& table, Pass pass, bool earlier_confirmed) {
  switch (pass) {
    case Pass::kClaimed:
      return table.ShareGroup(earlier_key, key);
    case Pass::kConfirmed:
      return earlier_confirmed && table.ShareGroup(earlier_key, key);
    case Pass::kNoLog:
      return false;
  }
  return false;
}

}  // namespace quillmar::scoring
