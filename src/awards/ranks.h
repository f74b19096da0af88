#pragma once
// Sports ranks: the participants are put into the competition groups of the sports
// regulations, each group's reference value ВИП (the mean of the 2nd to 4th results) is
// computed, every result is held against the norms of the discipline (КВ or УКВ), and the
// rank earned can be written into the column "Выпол. разряд" of the result tables.
//
// A window (or qlm ranks) calls, in this order:
//   RankGroupLists(session, settings)    the six tick lists after a scan (SaveRankSettings
//                                        whenever the judge changes a tick or a switch)
//   HasRankColumn(session)               whether the insertion may be offered at all
//   CalculateRanks(session, settings)    "Рассчитать": rank report tables and group tables
//   InsertRanks(session, calculation)    "Вставить разряды/звания в таблицу результатов"
// The norms tables (HfNorms, VhfNorms) and the condition texts are what the read-only tab
// shows.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "awards/ranks_settings.h"
#include "core/table.h"
#include "judging/participant_facts.h"

namespace quillmar::awards {

// The ranks, best first; the norm columns are tried in this order.
enum class Rank { kMs = 0, kKms, k1, k2, k3 };
inline constexpr std::size_t kRankCount = 5;
inline constexpr std::array<std::string_view, kRankCount> kRankNames = {"МС", "КМС", "1", "2", "3"};
inline constexpr std::string_view kMale = "М";
inline constexpr std::string_view kFemale = "Ж";

inline constexpr std::string_view kNormsCaption =
    "Приложение № 23 к приказу Минспорта России от 06.09.2013 г. №715. В редакции приказа "
    "Минспорта России\r\nот 26.12.14. № 1082. Нормы, требования и условия их выполнения по "
    "виду спорта  «радиоспорт»\r\nС дополнениями: Приказ Минспорта России от 20.06.2016 г. "
    "№686. О внесении изменений в ЕВСК.";
// What the window states when the result tables have no rank column.
inline constexpr std::string_view kNoRankColumnText =
    "Для расчетов разрядов/званий в результатах должен присутствовать столбец \"Разряд\"!";

// The norms as the read-only tab shows them: row 0 "Ед. измерения" and the rank names
// twice (columns 1..10), row 1 the sex of each column ("М" odd, "Ж" even), then the norm
// rows: КВ row 2 "% от ВИП"; УКВ row 2 "Очки", row 3 "% от ВИП". An empty cell is no norm.
core::Table HfNorms();
core::Table VhfNorms();
// The regulation's conditions shown under each norms table.
std::string HfConditions();
std::string VhfConditions();

// Columns of a group table.
enum class GroupCol : std::size_t {
  kSubgroup = 0,  // "Подгруппа"
  kVip,           // "ВИП группы", first data row only
  kCall,          // "Позывной"
  kName,          // "Ф.И.О."
  kSex,           // "Пол"
  kOperators,     // "Операторы"
  kPoints,        // "Очки теста"
  kPercent,       // "ВИП/очки"
  kRank,          // "Вып. разряд"
  kCount
};
inline constexpr std::size_t kGroupColumns = static_cast<std::size_t>(GroupCol::kCount);
core::Table EmptyGroupTable();

// The ВИП as the rank window shows it: to two decimals, rounded half to even, without
// trailing zeros ("7228.67" for 21686 / 3, "1000" for 1000). The group table keeps the full
// figure, which the percentages are computed from.
std::string VipText(double vip);

// One competition group after the calculation.
struct RankGroup {
  std::string caption;                    // the tab caption: the group's caption
  core::Table table;                      // GroupCol columns
  std::vector<std::size_t> participants;  // participant index of each data row (row k: k-1)
  std::optional<double> vip;              // none for fewer than four participants
  std::array<bool, kRankCount> open{};    // the ranks open in the group
};

struct RankCalculation {
  std::vector<RankGroup> groups;  // the six groups in caption order, empty ones included
  // The reports given a rank table, in report order: every report but the listeners'.
  std::vector<std::size_t> rank_reports;
};

// --- the steps, each usable on its own -----------------------------------------------

// For each data row of a rank report table (element k - 1 for row k), whether its
// correspondent was already worked in a row above in the same kind of mode (any band): the
// same call ignoring letter case; for a "PH" or "FM" row an earlier "PH" or "FM" row,
// otherwise an earlier row whose mode contains this row's mode.
std::vector<bool> RankRepeats(const core::Table& rank_table);
// Shows the repeats: "---" in the mark column of each repeat row.
void MarkRankRepeats(core::Table& rank_table, const std::vector<bool>& repeats);

// Fills the rank report table of every report but the listeners' (`facts` indexed like the
// reports) with the confirmed QSOs ("+" or "++") of its report table (columns 0..12), finds
// and marks the repeats (Report::rank_repeats), and empties the others. Returns the filled
// reports' indices.
std::vector<std::size_t> FillRankReports(std::vector<std::unique_ptr<app::Report>>& reports,
                                         const judging::ParticipantFactsList& facts);

// Method 1's value of a distance in whole kilometres on a band (band-plan index): the band
// coefficient (2 m 1, 70 cm 1.5, 23 cm 2, higher 3, below 2 m 0) times the distance,
// rounded half to even.
std::int64_t QrbValue(int band, std::int64_t km);
// The value of one QSO: QrbValue of the distance between the locators, or of the
// coefficient alone for equal locators. Nothing when a locator is not valid or the band
// field is no number.
std::optional<std::int64_t> QrbQsoValue(std::string_view band_field, std::string own_locator,
                                        std::string correspondent_locator);
// Scores every data row of a rank report table that is no repeat (`repeats` as RankRepeats
// gives them) into column 13 and returns the sum.
std::int64_t ScoreRankReport(core::Table& rank_table, const std::vector<bool>& repeats);

// The rank already held, as the regulations print it into the operators text: split at
// commas and blanks, part 5 of five or more, part 4 of four. Nothing for anything else.
std::optional<Rank> HeldRank(std::string_view operators_text);

// Holders counted in a group: ms, kms and first-rank holders.
struct HeldCounts {
  int ms = 0;
  int kms = 0;
  int first = 0;
};
// The ranks open in a group of n participants with these holders.
std::array<bool, kRankCount> OpenRanks(Discipline discipline, int participants,
                                       const HeldCounts& held);

// The rank a row earns: the first open norm column of its sex (left to right) whose norm
// is met. `percent` is nothing when the group has no ВИП.
std::optional<Rank> EarnedRank(Discipline discipline, VipMethod method, std::string_view sex,
                               const std::array<bool, kRankCount>& open, double points,
                               std::optional<std::int64_t> percent);

// --- what the window calls -----------------------------------------------------------

// "Рассчитать". The groups come from `settings.groups`, the sexes from `settings.sexes`.
// Journals what it does.
RankCalculation CalculateRanks(app::Session& session, const RankSettings& settings);

// Whether the result tables have the column "Выпол. разряд": the insertion needs it, and
// the end of a judging run offers the rank window only then.
bool HasRankColumn(const app::Session& session);

// Writes every rank earned into "Выпол. разряд" of the first row of each result table whose
// "Позывной" is the participant's call; a participant ranked in two groups keeps the rank
// of the later group. Returns the number of cells written (0 without the column).
int InsertRanks(app::Session& session, const RankCalculation& calculation);

}  // namespace quillmar::awards
