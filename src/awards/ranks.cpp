/*
 * Builds the rank calculation end to end. FillRankReports copies each non-listener's confirmed
 * QSOs into its rank report table and marks repeat correspondents. CollectGroup puts participants
 * into the six competition groups. For the QRB method, ScoreRankReport gives each QSO a distance
 * value. SortGroup orders each group by points, and RankGroupRows derives ВИП, percentages, open
 * ranks and the earned rank. CalculateRanks runs these steps in that order and rewrites every
 * report's rank table and rank_repeats. InsertRanks then relies on each group's participants
 * vector staying parallel to its table's data rows.
 */
#include "awards/ranks.h"

#include <algorithm>
#include <unordered_map>

#include "app/band_plan.h"
#include "app/result_columns.h"
#include "core/numbers.h"
#include "core/text.h"
#include "judging/exchange_rules.h"
#include "judging/participant_facts.h"
#include "refdata/locator.h"
#include "scoring/sort.h"

namespace quillmar::awards {

namespace {

using app::ReportCol;

// Rank tables copy the report columns 0 to kMark, and method 1's points go into the column just
// after them.
constexpr std::size_t kRankMarkCol = static_cast<std::size_t>(ReportCol::kMark);
constexpr std::size_t kRankPointsCol = kRankMarkCol + 1;
// What the mark column of a repeat row shows.
constexpr std::string_view kRankRepeatMark = "---";

// Norms by rank (МС, КМС, 1, 2, 3); 0 stands for "no norm".
struct NormRow {
  // Indexed by the Rank value, best first; a 0 leaves the norms table cell empty, and EarnedRank
  // never meets it.
  std::array<int, kRankCount> male;
  std::array<int, kRankCount> female;
};
constexpr NormRow kHfPercent{{95, 80, 60, 50, 40}, {95, 80, 45, 40, 30}};
// The 0 under МС matches OpenRanks, which never opens МС for УКВ.
constexpr NormRow kVhfPoints{{0, 6000, 3000, 2000, 1000}, {0, 5400, 2700, 1800, 900}};
constexpr NormRow kVhfPercent{{0, 80, 60, 50, 40}, {0, 80, 55, 40, 30}};

// The norms table: the unit, then a male and a female column for each rank.
constexpr std::size_t kNormUnitCol = 0;
// Rank 0 (МС) lands in columns 1 and 2, and rank 4 ("3") in columns 9 and 10, so the rank names
// appear twice across 11 columns.
constexpr std::size_t MaleNormCol(std::size_t rank) { return 1 + 2 * rank; }
constexpr std::size_t FemaleNormCol(std::size_t rank) { return 2 + 2 * rank; }

// Starts with two heading rows (rank names, then sexes), so the first norm row is row 2.
core::Table NormsTable(std::initializer_list<std::pair<std::string_view, const NormRow*>> rows) {
  core::Table t(2, 1 + 2 * kRankCount);
  t.SetCell(0, kNormUnitCol, "Ед. измерения");
  for (std::size_t r = 0; r < kRankCount; ++r) {
    t.SetCell(0, MaleNormCol(r), kRankNames[r]);
    t.SetCell(0, FemaleNormCol(r), kRankNames[r]);
    t.SetCell(1, MaleNormCol(r), kMale);
    t.SetCell(1, FemaleNormCol(r), kFemale);
  }
  // One row per unit in the order given, which is how УКВ gets "Очки" in row 2 and "% от ВИП" in
  // row 3.
  for (const auto& [unit, norms] : rows) {
    std::size_t row = t.AppendRow();
    t.SetCell(row, kNormUnitCol, unit);
    for (std::size_t r = 0; r < kRankCount; ++r) {
      if (norms->male[r] > 0) t.SetCell(row, MaleNormCol(r), std::to_string(norms->male[r]));
      if (norms->female[r] > 0) t.SetCell(row, FemaleNormCol(r), std::to_string(norms->female[r]));
    }
  }
  return t;
}

int NormOf(const NormRow& row, Rank rank, bool female) {
  auto r = static_cast<std::size_t>(rank);
  return female ? row.female[r] : row.male[r];
}

// An empty or unparsable cell counts as 0, both for sorting and for ВИП.
double NumberOr0(std::string_view text) { return core::ParseDouble(text).value_or(0); }

// "text after TAG" of the first header line beginning with it; several joined by a blank.
std::string HeaderText(const app::Report& report, std::string_view tag, bool all) {
  // The tag must match at the very start, case and trailing blank included; no matching line
  // yields an empty string.
  std::string out;
  for (const std::string& line : report.header_lines) {
    if (!line.starts_with(tag)) continue;
    std::string_view value = core::Trim(std::string_view(line).substr(tag.size()));
    if (!out.empty()) out += ' ';
    out += value;
    if (!all) break;
  }
  return out;
}

// Turns "AB1C_P" and "AB1C-P" into "AB1C/P"; the group table shows this form, and InsertRanks
// looks it up first.
std::string GroupCall(std::string call) {
  std::replace(call.begin(), call.end(), '_', '/');
  std::replace(call.begin(), call.end(), '-', '/');
  return call;
}

// The "Результат" of a participant in the result table of his subgroup.
std::string ResultOf(const app::Session& session, std::string_view subgroup,
                     std::string_view call) {
  int call_col = app::ResultColumnIndex(session.result_columns, app::ResultColumn::kCall);
  int result_col = app::ResultColumnIndex(session.result_columns, app::ResultColumn::kResult);
  // Without both columns no result can be read, so every participant's points stay empty.
  if (call_col < 0 || result_col < 0) return {};
  // Only the subgroup result tables are searched; the first one named like the subgroup decides,
  // even when the call is not in it.
  for (std::size_t t = 0; t < SubgroupResultTables(session); ++t) {
    const app::ResultTable& rt = session.results[t];
    if (rt.name != subgroup) continue;
    std::size_t row = rt.table.FindInColumn(static_cast<std::size_t>(call_col), call);
    if (row != core::Table::npos)
      return rt.table.CellText(row, static_cast<std::size_t>(result_col));
    return {};
  }
  return {};
}

// Matching ignores letter case and accepts either the raw call or its group form.
bool IsWoman(const RankSettings& settings, std::string_view call, std::string_view group_call) {
  return std::any_of(settings.women.begin(), settings.women.end(), [&](const std::string& w) {
    return core::EqualsNoCase(w, call) || core::EqualsNoCase(w, group_call);
  });
}

// Puts the participants of one group into its table, in the order of the subgroup list and
// of the distribution table.
RankGroup CollectGroup(const app::Session& session, std::size_t g, const RankSettings& settings,
                       const std::vector<std::string>& subgroup_names,
                       const std::vector<std::vector<std::string>>& member_of) {
  RankGroup group;
  group.caption = std::string(kRankGroupCaptions[g]);
  group.table = EmptyGroupTable();
  const auto& ticked = settings.groups[g];
  // The outer loop runs over subgroups, so a participant in two ticked subgroups gets two rows in
  // the same group.
  for (const std::string& subgroup : subgroup_names) {
    if (std::find(ticked.begin(), ticked.end(), subgroup) == ticked.end()) continue;
    // Bounded by both sizes, because member_of and the reports are indexed by participant.
    for (std::size_t i = 0; i < session.participants.size() && i < session.reports.size(); ++i) {
      const std::vector<std::string>& of = member_of[i];
      if (std::find(of.begin(), of.end(), subgroup) == of.end()) continue;
      const app::Report& report = *session.reports[i];
      const std::string& call = session.participants[i];
      std::string group_call = GroupCall(call);
      std::size_t row = group.table.AppendRow();
      group.table.SetCell(row, GroupCol::kSubgroup, subgroup);
      group.table.SetCell(row, GroupCol::kCall, group_call);
      group.table.SetCell(row, GroupCol::kName, HeaderText(report, "NAME: ", false));
      group.table.SetCell(row, GroupCol::kSex,
                          IsWoman(settings, call, group_call) ? kFemale : kMale);
      group.table.SetCell(row, GroupCol::kOperators, HeaderText(report, "OPERATORS: ", true));
      // Keeps participants[k] tied to data row k + 1; SortGroup and InsertRanks depend on this.
      group.participants.push_back(i);
    }
  }
  return group;
}

void SortGroup(RankGroup& group) {
  core::Table& t = group.table;
  std::vector<double> values;
  // Data rows start at 1, so values[k] belongs to row k + 1.
  for (std::size_t r = 1; r < t.RowCount(); ++r)
    values.push_back(NumberOr0(t.Cell(r, GroupCol::kPoints)));
  std::vector<std::size_t> order = scoring::SelectionSortOrder(values);
  // Row 0 is the heading and stays first.
  std::vector<std::size_t> rows{0};
  std::vector<std::size_t> participants;
  for (std::size_t k : order) {
    rows.push_back(k + 1);
    // The same permutation is applied to participants, so the row-to-participant link survives the
    // reorder.
    participants.push_back(group.participants[k]);
  }
  t.Reorder(rows);
  group.participants = std::move(participants);
}

void RankGroupRows(RankGroup& group, const RankSettings& settings) {
  core::Table& t = group.table;
  int n = static_cast<int>(t.DataRowCount());
  // With fewer than two participants, nothing is ranked: open stays all false, and no ВИП, percent
  // or rank cells are written.
  if (n < 2) return;
  HeldCounts held;
  // Only МС, КМС and first-rank holders count towards the open conditions; a held 2 or 3 is
  // ignored.
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    auto rank = HeldRank(t.Cell(r, GroupCol::kOperators));
    if (!rank) continue;
    if (*rank == Rank::kMs) ++held.ms;
    if (*rank == Rank::kKms) ++held.kms;
    if (*rank == Rank::k1) ++held.first;
  }
  group.open = OpenRanks(settings.discipline, n, held);
  // The mean of the 2nd to 4th results needs four participants; a ВИП of nothing would
  // make every percentage infinite, so a group whose three results are all 0 has none too.
  if (n >= 4) {
    // Relies on SortGroup having run, so rows 2 to 4 hold the 2nd to 4th results. For 9000, 8000,
    // 7000, 6686 the ВИП is 21686 / 3 ≈ 7228.67.
    double vip =
        (NumberOr0(t.Cell(2, GroupCol::kPoints)) + NumberOr0(t.Cell(3, GroupCol::kPoints)) +
         NumberOr0(t.Cell(4, GroupCol::kPoints))) /
        3.0;
    if (vip > 0) group.vip = vip;
  }
  // The full value is written into the first data row only.
  if (group.vip) t.SetCell(1, GroupCol::kVip, core::FormatNumber(*group.vip));
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    double points = NumberOr0(t.Cell(r, GroupCol::kPoints));
    std::optional<std::int64_t> percent;
    if (group.vip) {
      // With ВИП 7228.67, 6686 points give 92.49 %, rounded to 92.
      percent = core::RoundToInt(points / *group.vip * 100.0);
      t.SetCell(r, GroupCol::kPercent, std::to_string(*percent));
    }
    // Without ВИП, percent stays empty, so the results method earns no rank here while the QRB
    // method still can.
    auto rank = EarnedRank(settings.discipline, settings.method, t.Cell(r, GroupCol::kSex),
                           group.open, points, percent);
    t.SetCell(r, GroupCol::kRank, rank ? kRankNames[static_cast<std::size_t>(*rank)] : "");
  }
}

}  // namespace

std::string VipText(double vip) {
  // 21686 / 3 becomes 722866.67 hundredths, which rounds to 722867 and prints as "7228.67".
  return core::FormatNumber(core::RoundHalfEven(vip * 100.0) / 100.0);
}

core::Table HfNorms() { return NormsTable({{"% от ВИП", &kHfPercent}}); }
core::Table VhfNorms() { return NormsTable({{"Очки", &kVhfPoints}, {"% от ВИП", &kVhfPercent}}); }

std::string HfConditions() {
  return "Условие:\r\n"
         "ВИП - среднее арифметическое результатов участников, занявших 2, 3 и 4 места в "
         "группе. Процент от ВИП считается до целого, дробная часть отбрасывается.\r\n"
         "МС присваивается при участии в группе не менее 20 человек, из них не менее 12 МС; "
         "КМС и 1 разряд - не менее 20 человек, из них не менее 5 с разрядом не ниже "
         "присваиваемого.\r\n"
         "Возрастные группы чемпионата России устанавливаются положением о соревнованиях; "
         "спортсмен выступает в группе по году рождения.";
}

std::string VhfConditions() {
  return "Условие:\r\n"
         "ВИП - среднее арифметическое результатов участников, занявших 2, 3 и 4 места в "
         "группе. Процент от ВИП считается до целого, дробная часть отбрасывается.\r\n"
         "Очки считаются по 10 наиболее удаленным корреспондентам: расстояние в км, "
         "умноженное на коэффициент диапазона 144 МГц - 1, 432 МГц - 1,5, 1296 МГц - 2, "
         "выше 1296 МГц - 3.\r\n"
         "КМС присваивается при участии в группе не менее 5 человек с разрядом не ниже КМС; "
         "1 разряд - не менее 8 участников, из них не менее 5 с разрядом не ниже 1; "
         "2 и 3 разряды - не менее 8 участников.\r\n"
         "Возрастные группы чемпионата России устанавливаются положением о соревнованиях; "
         "спортсмен выступает в группе по году рождения.";
}

core::Table EmptyGroupTable() {
  // Header row only, with labels in GroupCol order; CollectGroup appends the data rows.
  core::Table t(1, kGroupColumns);
  t.SetRow(0, {"Подгруппа", "ВИП группы", "Позывной", "Ф.И.О.", "Пол", "Операторы", "Очки теста",
               "ВИП/очки", "Вып. разряд"});
  return t;
}

std::vector<bool> RankRepeats(const core::Table& t) {
  std::vector<bool> repeats;
  repeats.reserve(t.DataRowCount());
  // Earlier modes by upper-cased correspondent: one pass, whatever the report's size.
  std::unordered_map<std::string, std::vector<std::string>> earlier;
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    std::string call = core::ToUpper(t.Cell(r, ReportCol::kCall));
    std::string mode = core::ToUpper(t.Cell(r, ReportCol::kMode));
    // The first sight of a call creates an empty list, so it is never a repeat.
    std::vector<std::string>& modes = earlier[call];
    // A voice row matches any earlier mode containing PH or FM; any other row matches an earlier
    // mode containing its own text, so "CW" after "CW" is a repeat.
    bool voice = mode == "PH" || mode == "FM";
    repeats.push_back(std::any_of(modes.begin(), modes.end(), [&](const std::string& m) {
      if (voice) return m.find("PH") != m.npos || m.find("FM") != m.npos;
      return m.find(mode) != m.npos;
    }));
    // Stored only after the test, so a row is never compared with itself.
    modes.push_back(std::move(mode));
  }
  return repeats;
}

void MarkRankRepeats(core::Table& t, const std::vector<bool>& repeats) {
  // Element k marks row k + 1; the loop stops at the shorter of the two.
  for (std::size_t k = 0; k < repeats.size() && k + 1 < t.RowCount(); ++k) {
    if (repeats[k]) t.SetCell(k + 1, kRankMarkCol, kRankRepeatMark);
  }
}

std::vector<std::size_t> FillRankReports(std::vector<std::unique_ptr<app::Report>>& reports,
                                         const judging::ParticipantFactsList& facts) {
  std::vector<std::size_t> filled;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    app::Report& report = *reports[i];
    // Every report is cleared and given its heading first, so a listener ends up with a
    // heading-only rank table and no repeats.
    report.rank.Clear();
    report.rank_repeats.clear();
    app::SetRankHeading(report.rank);
    if (facts.IsListener(i)) continue;
    filled.push_back(i);
    const core::Table& qsos = report.table;
    for (std::size_t r = 1; r < qsos.RowCount(); ++r) {
      // Only QSOs whose verdict is confirmed are copied.
      if (!report.VerdictAt(r).Confirmed()) continue;
      std::size_t row = report.rank.AppendRow();
      // Columns 0 to kRankMarkCol inclusive are copied; the points column is left for
      // ScoreRankReport.
      for (std::size_t c = 0; c <= kRankMarkCol; ++c) report.rank.SetCell(row, c, qsos.Cell(r, c));
    }
    // Kept in the report so ScoreRankReport can later skip the same rows.
    report.rank_repeats = RankRepeats(report.rank);
    MarkRankRepeats(report.rank, report.rank_repeats);
  }
  return filled;
}

// On 70 cm, 300 km is worth 450 and 301 km gives 451.5, which RoundToInt turns into an integer;
// any band index above 23 cm takes coefficient 3.
std::int64_t QrbValue(int band, std::int64_t km) {
  // Bands below 2 m have no coefficient in the regulations: such a QSO is worth nothing.
  double coefficient = 0;
  if (band == app::kBand2m) {
    coefficient = 1;
  } else if (band == app::kBand70cm) {
    coefficient = 1.5;
  } else if (band == app::kBand23cm) {
    coefficient = 2;
  } else if (band > app::kBand23cm) {
    coefficient = 3;
  }
  return core::RoundToInt(static_cast<double>(km) * coefficient);
}

std::optional<std::int64_t> QrbQsoValue(std::string_view band_field, std::string own,
                                        std::string correspondent) {
  std::optional<int> band = judging::BandIndexOrNone(band_field);
  if (!band) return std::nullopt;
  if (!refdata::IsQthLocator(own) || !refdata::IsQthLocator(correspondent)) return std::nullopt;
  // Equal locators count as 1 km, so such a QSO is worth just the band coefficient.
  if (own == correspondent) return QrbValue(*band, 1);
  // The distance is rounded to whole kilometres before the coefficient is applied.
  return QrbValue(*band, refdata::RoundedKm(refdata::LocatorQrb(own, correspondent).distance_km));
}

std::int64_t ScoreRankReport(core::Table& t, const std::vector<bool>& repeats) {
  std::int64_t sum = 0;
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    // A repeat row gets no points cell at all; rows beyond the repeats vector are scored as usual.
    if (r - 1 < repeats.size() && repeats[r - 1]) continue;
    // The sent exchange holds the own locator and the received one the correspondent's.
    auto value = QrbQsoValue(t.Cell(r, ReportCol::kBand), t.CellText(r, ReportCol::kSentExch),
                             t.CellText(r, ReportCol::kRcvdExch));
    if (!value) continue;
    t.SetCell(r, kRankPointsCol, std::to_string(*value));
    sum += *value;
  }
  return sum;
}

std::optional<Rank> HeldRank(std::string_view operators_text) {
  std::string text = core::ToUpper(operators_text);
  std::vector<std::string> parts;
  // Commas become blanks and empty pieces are dropped, so "A, B C D КМС" splits into five parts
  // and yields КМС.
  for (const std::string& piece : core::Split(core::ReplaceAll(text, ",", " "), ' ')) {
    if (!piece.empty()) parts.push_back(piece);
  }
  std::string part;
  // Five or more parts take the fifth, exactly four take the fourth, and fewer give no rank.
  if (parts.size() >= 5) {
    part = parts[4];
  } else if (parts.size() == 4) {
    part = parts[3];
  } else {
    return std::nullopt;
  }
  if (part == "МС") return Rank::kMs;
  if (part == "КМС") return Rank::kKms;
  if (part == "1" || part == "1Р") return Rank::k1;
  if (part == "2" || part == "2Р") return Rank::k2;
  if (part == "3" || part == "3Р") return Rank::k3;
  return std::nullopt;
}

std::array<bool, kRankCount> OpenRanks(Discipline discipline, int n, const HeldCounts& held) {
  int kms_or_higher = held.kms + held.ms;
  int first_or_higher = held.first + kms_or_higher;
  std::array<bool, kRankCount> open{};
  // КВ opens nothing below 20 participants; МС needs 12 МС holders, КМС needs 5 holders of КМС or
  // МС.
  if (discipline == Discipline::kHf) {
    bool big = n >= 20;
    open[0] = big && held.ms >= 12;
    open[1] = big && kms_or_higher >= 5;
    // Ranks 2 and 3 have КВ norms but no condition of their own: they open with rank 1.
    open[2] = open[3] = open[4] = big && first_or_higher >= 5;
  } else {
    // УКВ ignores the group size for КМС. With n = 8 and 3 first-rank plus 2 КМС holders,
    // first_or_higher is 5, so rank 1 opens too.
    open[1] = kms_or_higher >= 5;
    open[2] = first_or_higher >= 5 && n >= 8;
    open[3] = open[4] = n >= 8;
  }
  return open;
}

std::optional<Rank> EarnedRank(Discipline discipline, VipMethod method, std::string_view sex,
                               const std::array<bool, kRankCount>& open, double points,
                               std::optional<std::int64_t> percent) {
  // A sex cell other than "М" or "Ж" earns nothing.
  if (sex != kMale && sex != kFemale) return std::nullopt;
  bool female = sex == kFemale;
  // QRB points have no КВ norms, so that combination never ranks.
  if (method == VipMethod::kQrb && discipline == Discipline::kHf) return std::nullopt;
  // The loop runs best first and returns at the first norm met. An УКВ man at 62 % with КМС to 3
  // open misses КМС's 80 and earns 1.
  for (std::size_t r = 0; r < kRankCount; ++r) {
    if (!open[r]) continue;
    auto rank = static_cast<Rank>(r);
    if (method == VipMethod::kResults) {
      int norm = NormOf(discipline == Discipline::kHf ? kHfPercent : kVhfPercent, rank, female);
      if (norm > 0 && percent && *percent >= norm) return rank;
    } else {
      int norm = NormOf(kVhfPoints, rank, female);
      if (norm > 0 && points >= norm) return rank;
    }
  }
  return std::nullopt;
}

RankCalculation CalculateRanks(app::Session& session, const RankSettings& settings) {
  session.journal.Separator();
  session.journal.Line("Расчет разрядов/званий...");
  // Worked out once; both the listener test and the subgroup membership come from it.
  const judging::ParticipantFactsList facts = judging::WorkOutParticipantFacts(session);
  RankCalculation calc;
  calc.rank_reports = FillRankReports(session.reports, facts);
  std::vector<std::string> subgroup_names = SubgroupNames(session);
  std::vector<std::vector<std::string>> member_of;
  for (std::size_t i = 0; i < session.participants.size(); ++i) {
    // member_of is indexed like the participants, which CollectGroup assumes.
    member_of.push_back(judging::SubgroupNames(session, facts.Of(i).subgroup_rows));
  }
  for (std::size_t g = 0; g < kRankGroupCount; ++g) {
    calc.groups.push_back(CollectGroup(session, g, settings, subgroup_names, member_of));
  }
  std::vector<std::int64_t> qrb_sums;
  // Summed once per report before the groups are built, so a participant in several groups reuses
  // the same sum; qrb_sums is then read by participant index.
  if (settings.method == VipMethod::kQrb) {
    for (auto& report : session.reports) {
      qrb_sums.push_back(ScoreRankReport(report->rank, report->rank_repeats));
    }
  }
  for (RankGroup& group : calc.groups) {
    for (std::size_t k = 0; k < group.participants.size(); ++k) {
      std::size_t i = group.participants[k];
      std::string points;
      if (settings.method == VipMethod::kQrb) {
        points = std::to_string(qrb_sums[i]);
      } else {
        // The rows are still in collection order here, so row k + 1 belongs to participants[k].
        std::string_view subgroup = group.table.Cell(k + 1, GroupCol::kSubgroup);
        points = ResultOf(session, subgroup, session.participants[i]);
      }
      group.table.SetCell(k + 1, GroupCol::kPoints, points);
    }
    // Points must be filled before sorting, and sorting must come before ranking, since ВИП reads
    // rows 2 to 4.
    SortGroup(group);
    RankGroupRows(group, settings);
    session.journal.Line(group.caption + ": участников - " +
                         std::to_string(group.table.DataRowCount()));
  }
  session.journal.Separator();
  return calc;
}

bool HasRankColumn(const app::Session& session) {
  return app::ResultColumnIndex(session.result_columns, app::ResultColumn::kRankDone) >= 0;
}

int InsertRanks(app::Session& session, const RankCalculation& calc) {
  int call_col = app::ResultColumnIndex(session.result_columns, app::ResultColumn::kCall);
  int rank_col = app::ResultColumnIndex(session.result_columns, app::ResultColumn::kRankDone);
  if (call_col < 0 || rank_col < 0) return 0;
  int written = 0;
  for (const RankGroup& group : calc.groups) {
    const core::Table& t = group.table;
    for (std::size_t r = 1; r < t.RowCount(); ++r) {
      std::string_view rank = t.Cell(r, GroupCol::kRank);
      if (rank.empty()) continue;
      // The participant's raw call is kept as a fallback, because the group table shows the '/'
      // form.
      const std::string& call = session.participants[group.participants[r - 1]];
      // Every subgroup result table is tried, so one rank may be written into several tables, and
      // each write is counted.
      for (std::size_t k = 0; k < SubgroupResultTables(session); ++k) {
        app::ResultTable& rt = session.results[k];
        std::size_t row =
            rt.table.FindInColumn(static_cast<std::size_t>(call_col), t.Cell(r, GroupCol::kCall));
        if (row == core::Table::npos) {
          // The raw call is tried when the group form is absent from this table.
          row = rt.table.FindInColumn(static_cast<std::size_t>(call_col), call);
        }
        if (row == core::Table::npos) continue;
        rt.table.SetCell(row, static_cast<std::size_t>(rank_col), rank);
        ++written;
      }
    }
  }
  return written;
}

}  // namespace quillmar::awards
