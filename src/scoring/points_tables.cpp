// The table look-ups of the points rules. None of them fails outward: a cell that cannot be
// read as a number makes the look-up give 0.

#include "scoring/points_tables.h"

#include <optional>
#include <string>

#include "core/numbers.h"
#include "core/text.h"
#include "refdata/locator.h"
#include "scoring/points.h"

namespace quillmar::scoring {
namespace {

using contest::ConfKey;
using contest::ConfTable;

// A table cell that had to be a number and is not: ends the look-up with 0.
struct BadCell {};

// The BadCell it throws is caught only at the public entry points, so one bad cell makes the whole
// look-up give 0, even after an earlier row has already matched.
int IntCell(std::string_view text) {
  auto value = core::ParseInt32(text);
  if (!value) throw BadCell{};
  return *value;
}

double DecimalCell(std::string_view text) {
  auto value = core::ParseDouble(text);
  if (!value) throw BadCell{};
  return *value;
}

// The four "+" cells of a country-table row as a pattern such as "1010".
std::string RelationPattern(const core::Table& table, std::size_t row) {
  // A cell counts only when it is exactly "+". The order is same country, other country, same
  // group, other group.
  std::string pattern;
  for (DxccCol col :
       {DxccCol::kSameCountry, DxccCol::kOtherCountry, DxccCol::kSameGroup, DxccCol::kOtherGroup}) {
    pattern += table.Cell(row, col) == "+" ? '1' : '0';
  }
  return pattern;
}

// Only these eight patterns can hold: at most one country mark and at most one group mark. Any
// other pattern, such as "0000" or "1100", never matches. For example, "0101" holds for two
// stations in different countries and different groups.
bool RelationHolds(std::string_view pattern, bool same_country, bool same_group) {
  if (pattern == "1000") return same_country;
  if (pattern == "0100") return !same_country;
  if (pattern == "0010") return same_group;
  if (pattern == "0001") return !same_group;
  if (pattern == "1010") return same_country && same_group;
  if (pattern == "1001") return same_country && !same_group;
  if (pattern == "0110") return !same_country && same_group;
  if (pattern == "0101") return !same_country && !same_group;
  return false;
}

// This correspondent takes the first "1010" row whatever the two stations' relation. The
// prefix lists built from the public country files call it "Kaliningrad"; its entity code
// (126) names it in either kind of list.
constexpr std::string_view kKaliningradName = "Kaliningradskaya Obl.";
constexpr std::string_view kKaliningradAdif = "126";

// Rows that are not "DXCC" are skipped, and the last row whose relation holds sets the result.
int DxccLookup(ScoringContext& ctx, std::string_view own_call, std::string_view call) {
  const CallFacts& their = ctx.Facts(call);
  const CallFacts& own = ctx.Facts(own_call);
  const bool same_country = their.adif == own.adif;
  const bool same_group = their.group7 == own.group7;
  const core::Table& table = ctx.config().Table(ConfTable::kSGOchki);
  int result = 0;
  for (std::size_t row = 1; row < table.RowCount(); ++row) {
    if (table.Cell(row, DxccCol::kKind) != "DXCC") continue;
    const std::string pattern = RelationPattern(table, row);
    // The special correspondent is tested before the relation, at the first "1010" row reached;
    // any result from earlier rows is dropped.
    if (pattern == "1010" && (their.name == kKaliningradName || their.adif == kKaliningradAdif)) {
      return IntCell(table.Cell(row, DxccCol::kPoints));
    }
    if (RelationHolds(pattern, same_country, same_group)) {
      result = IntCell(table.Cell(row, DxccCol::kPoints));
    }
  }
  return result;
}

double QrbLookup(const ScoringContext& ctx, std::string own, std::string their, int band,
                 std::string_view mode) {
  // An invalid locator ends the look-up at 0 before any table cell is read.
  if (!refdata::IsQthLocator(own) || !refdata::IsQthLocator(their)) return 0;
  const auto km =
      static_cast<double>(refdata::RoundedKm(refdata::LocatorQrb(own, their).distance_km));
  const bool equal = own == their;
  const contest::ContestConfig& config = ctx.config();
  if (config.Bool(ConfKey::kContestPodsOchki_Dopoln_QRBw) && equal) {
    return config.Int(ConfKey::kContestPodsOchki_Dopoln_QRBwZn);
  }
  const core::Table& table = config.Table(ConfTable::kSGOchkiQRB3);
  double q = 0;
  for (std::size_t row = 1; row < table.RowCount(); ++row) {
    // The band cell of every row is read as a number, so a row with a non-number band cell
    // anywhere in the table ends the look-up with 0.
    if (IntCell(table.Cell(row, QrbTableCol::kBand)) != band) continue;
    const std::string_view row_mode = table.Cell(row, QrbTableCol::kMode);
    // A row with an empty mode applies to any mode, and the last applicable row in table order
    // wins. With factor 1.5 and 200 km the points are 300. A non-zero equal count replaces the
    // distance for equal locators: a count of 2 gives 3.
    if (row_mode.empty()) {
      const double factor = DecimalCell(table.Cell(row, QrbTableCol::kFactor));
      q = factor * km;
      const int equal_count = IntCell(table.Cell(row, QrbTableCol::kEqualCount));
      if (equal_count != 0 && equal) q = equal_count * factor;
    } else if (row_mode == mode) {
      const double factor = DecimalCell(table.Cell(row, QrbTableCol::kFactor));
      const std::string_view op = table.Cell(row, QrbTableCol::kOperator);
      // With factor 1.5 and 200 km, op "+" and operand 10 give 310, while op "*" and operand 2
      // give 600. Any other operator leaves q as an earlier row set it.
      if (op.empty()) {
        q = factor * km;
      } else if (op == "+") {
        q = factor * km + DecimalCell(table.Cell(row, QrbTableCol::kOperand));
      } else if (op == "*") {
        q = factor * km * DecimalCell(table.Cell(row, QrbTableCol::kOperand));
      }
    }
  }
  return q;
}

// The sweeps run in this order and every match overwrites the result, so mode-only rows win over
// band-only rows, which win over band-and-mode rows. For example, a "3, CW" row worth 2 and a "-1,
// CW" row worth 1 give 1 for a CW QSO on band 3.
enum class Sweep { kBandAndMode, kBandOnly, kModeOnly };

int BandModeLookup(const ScoringContext& ctx, int band, std::string_view mode) {
  const core::Table& table = ctx.config().Table(ConfTable::kSGOchkiQSOBM);
  int result = 0;
  for (Sweep sweep : {Sweep::kBandAndMode, Sweep::kBandOnly, Sweep::kModeOnly}) {
    for (std::size_t row = 1; row < table.RowCount(); ++row) {
      const std::string_view row_band = table.Cell(row, BandModeCol::kBand);
      const std::string_view row_mode = table.Cell(row, BandModeCol::kMode);
      const bool any_band = row_band == "-1";
      bool match = false;
      switch (sweep) {
        case Sweep::kBandAndMode:
          // The && chain reads the band cell as a number only for rows with a real band, so a "-1"
          // row is never converted. A row with "-1" and an empty mode never matches in any sweep.
          match = !any_band && !row_mode.empty() && IntCell(row_band) == band && row_mode == mode;
          break;
        case Sweep::kBandOnly:
          match = !any_band && row_mode.empty() && IntCell(row_band) == band;
          break;
        case Sweep::kModeOnly:
          match = any_band && !row_mode.empty() && row_mode == mode;
          break;
      }
      if (match) result = IntCell(table.Cell(row, BandModeCol::kPoints));
    }
  }
  return result;
}

// Appends a prefix line to an entry's list and cleans the list as the country files are
// read: trailing blanks, trailing ";", leading blanks, leading "=".
void AppendPrefixLine(std::string& list, std::string_view line) {
  list += line;
  while (!list.empty() && list.back() == ' ') list.pop_back();
  while (!list.empty() && list.back() == ';') list.pop_back();
  std::size_t start = 0;
  while (start < list.size() && list[start] == ' ') ++start;
  while (start < list.size() && list[start] == '=') ++start;
  list.erase(0, start);
}

std::vector<std::string> EntryTokens(const contest::ContestConfig& config, std::string_view entry) {
  const core::Table& entries = config.Table(ConfTable::kSG_CTY);
  // An entry name not found in the name column gives an empty list, so no call matches it.
  const std::size_t row = entries.FindInColumn(static_cast<std::size_t>(CtyEntryCol::kName), entry);
  if (row == core::Table::npos) return {};
  const auto header = static_cast<std::size_t>(IntCell(entries.Cell(row, CtyEntryCol::kLine)));
  const std::vector<std::string>& lines = config.CountryFileLines();
  std::string list;
  // The prefix lines are those following the entry's header line that start with four spaces; the
  // first line without them ends the list.
  for (std::size_t i = header + 1; i < lines.size() && lines[i].starts_with("    "); ++i) {
    AppendPrefixLine(list, lines[i]);
  }
  std::vector<std::string> tokens;
  // The list is split on commas and each piece into words, so "UA2,R2F" yields the tokens "UA2"
  // and "R2F".
  for (const std::string& piece : core::Split(list, ',')) {
    for (std::string& token : core::SplitWords(piece)) tokens.push_back(std::move(token));
  }
  return tokens;
}

// These three arrays run parallel to kListEntry and kListValue, one slot per list, indexed by the
// same k.
constexpr ConfKey kListSwitch[] = {ConfKey::kBoolCBDBE1, ConfKey::kBoolCBDBE2,
                                   ConfKey::kBoolCBDBE3};
constexpr ConfKey kListEntry[] = {ConfKey::kCBDBE1, ConfKey::kCBDBE2, ConfKey::kCBDBE3};
constexpr ConfKey kListValue[] = {ConfKey::kCBDBE1_Zn, ConfKey::kCBDBE2_Zn, ConfKey::kCBDBE3_Zn};

// The tokens of the three lists; empty when an entry's line number cannot be read, which
// makes every call score 0.
std::vector<std::vector<std::string>> ReadCallLists(const contest::ContestConfig& config) {
  // Three slots are created so that a disabled list stays empty but can still be indexed. Clearing
  // the whole vector is the signal CallListPoints tests for.
  std::vector<std::vector<std::string>> lists(3);
  try {
    for (std::size_t k = 0; k < 3; ++k) {
      if (config.Bool(kListSwitch[k])) lists[k] = EntryTokens(config, config.Text(kListEntry[k]));
    }
  } catch (const BadCell&) {
    lists.clear();
  }
  return lists;
}

}  // namespace

int DxccPoints(ScoringContext& ctx, std::string_view own_call, std::string_view call) {
  const std::string& mark = ctx.config().Text(ConfKey::kCalStr);
  // An empty mark never matches, so the table is used instead.
  if (!mark.empty() && call.find(mark) != std::string_view::npos) {
    return ctx.config().Int(ConfKey::kCalStrOchki);
  }
  try {
    return DxccLookup(ctx, own_call, call);
  } catch (const BadCell&) {
    return 0;
  }
}

double QrbTablePoints(const ScoringContext& ctx, std::string_view own_locator,
                      std::string_view locator, int band, std::string_view mode) {
  try {
    return QrbLookup(ctx, std::string(own_locator), std::string(locator), band, mode);
  } catch (const BadCell&) {
    return 0;
  }
}

int BandModePoints(const ScoringContext& ctx, int band, std::string_view mode) {
  try {
    return BandModeLookup(ctx, band, mode);
  } catch (const BadCell&) {
    return 0;
  }
}

int CallListPoints(ScoringContext& ctx, std::string_view call) {
  // Results are cached per call text in the context, and so are the tokens, which are read once on
  // first use and kept for every later call.
  auto& cache = ctx.call_list_cache();
  std::string key(call);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto& lists = ctx.call_list_tokens();
  if (!lists) lists = ReadCallLists(ctx.config());
  const contest::ContestConfig& config = ctx.config();
  int result = 0;
  if (!lists->empty()) {
    for (std::size_t k = 0; k < 3; ++k) {
      if (!config.Bool(kListSwitch[k])) continue;
      for (const std::string& token : (*lists)[k]) {
        // Each enabled list stops at its first matching prefix, but the lists that come after it
        // can still overwrite the result. For example, the call "UA2ABC" with the token "UA2" in
        // list 1, worth 5, scores 5 unless a later list also matches.
        if (call.starts_with(token)) {
          result = config.Int(kListValue[k]);
          break;
        }
      }
    }
    // The fallback value also applies when a list matched with a value of 0. When the tokens could
    // not be read, the fallback is skipped and 0 is cached.
    if (config.Bool(ConfKey::kBoolCBDBE_Dr) && result == 0) {
      result = config.Int(ConfKey::kBoolCBDBE_Dr_Zn);
    }
  }
  cache.emplace(std::move(key), result);
  return result;
}

std::string HardWiredCategory(const app::Report& report) {
  std::string category;
  for (const std::string& line : report.header_lines) {
    // Only lines containing "NAME: " count, and that test is case-sensitive. The category words
    // are then matched in upper case, so the last such line wins, and in one line FIELD wins over
    // HOME.
    if (line.find("NAME: ") == std::string::npos) continue;
    const std::string upper = core::ToUpper(line);
    if (upper.find("HOME") != std::string::npos) category = "HOME";
    if (upper.find("FIELD") != std::string::npos) category = "FIELD";
  }
  return category;
}

}  // namespace quillmar::scoring
