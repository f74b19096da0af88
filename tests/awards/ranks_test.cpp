/*
 * Tests rank awarding. It covers finding repeated QSOs, scoring VHF contacts by distance, the rank
 * a participant already holds, which ranks a group's size and holders open, and which rank a
 * result earns against the norms for men and women. The later tests run CalculateRanks on sessions
 * built by AwardsFixture, then InsertRanks to copy the verdicts into the result tables. They also
 * check the settings kept in the judging settings file and the ticked subgroup lists of each rank
 * group. Tables address rows from 1, with row 0 as the heading.
 */
#include "awards/ranks.h"

#include <gtest/gtest.h>

#include "awards/awards_fixture.h"
#include "awards/ranks_settings.h"
#include "core/ini.h"
#include "refdata/locator.h"

namespace quillmar::awards {
namespace {

using test::AwardsFixture;

std::string RankOf(const RankGroup& g, std::size_t row) {
  return g.table.CellText(row, GroupCol::kRank);
}

// A row repeats an earlier one with the same call, compared without case but over the whole call,
// in the same kind of mode, whatever the band. CW and voice are separate kinds, with PH and FM
// both voice.
TEST(RankRepeats, SecondQsoWithOneStationInTheSameKindOfModeIsMarked) {
  struct Row {
    const char* band;
    const char* mode;
    const char* call;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {"144", "CW", "UA1ABC", "++"},
      {"432", "CW", "ua1abc", "---"},  // another band, same mode, call in another case
      {"144", "PH", "UA1ABC", "++"},   // a voice QSO is no repeat of a CW one
      {"432", "FM", "UA1ABC", "---"},  // FM after PH: both voice
      {"144", "CW", "UA1ABCD", "++"},  // a longer call is another station
      {"144", "CW", "RA3XYZ", "+"},
      {"144", "PH", "RA3XYZ", "+"},
      {"144", "FM", "RA3XYZ", "---"},
  };
  core::Table t;
  app::SetRankHeading(t);
  for (const Row& r : rows) {
    std::size_t row = t.AppendRow();
    t.SetCell(row, app::ReportCol::kBand, r.band);
    t.SetCell(row, app::ReportCol::kMode, r.mode);
    t.SetCell(row, app::ReportCol::kCall, r.call);
    // Repeat rows start as "++", so any "---" seen afterwards comes from MarkRankRepeats; the
    // other rows keep their "+" or "++".
    t.SetCell(row, app::ReportCol::kMark, std::string_view(r.expected) == "+" ? "+" : "++");
  }
  const std::vector<bool> repeats = RankRepeats(t);
  ASSERT_EQ(repeats.size(), rows.size());
  MarkRankRepeats(t, repeats);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The RA3XYZ rows marked "+" still count as earlier QSOs, so its FM row is a repeat of the PH
    // one.
    EXPECT_EQ(repeats[k], std::string_view(rows[k].expected) == "---") << "row " << k + 1;
    EXPECT_EQ(t.Cell(k + 1, app::ReportCol::kMark), rows[k].expected) << "row " << k + 1;
  }
}

// QrbValue multiplies the kilometres by the band's coefficient: 1 on index 9, 1.5 on 10, 2 on 11
// and 3 from 12 up, so 10 km on index 20 gives 30. Index 8 and -1 give 0.
TEST(RankQrb, BandCoefficientsRoundHalfToEven) {
  struct Case {
    int band;
    std::int64_t km;
    std::int64_t value;
  };
  const std::vector<Case> cases = {
      {9, 301, 301},                // 2 m
      {10, 301, 452},               // 70 cm: 451.5 goes to the even 452
      {10, 303, 454},               // 454.5 goes to the even 454
      {11, 301, 602},               // 23 cm
      {12, 301, 903},               // 13 cm and higher
      {20, 10, 30},   {8, 301, 0},  // 10 m: below 2 m counts nothing
      {-1, 301, 0},                 // outside the band plan
  };
  for (const Case& c : cases) EXPECT_EQ(QrbValue(c.band, c.km), c.value) << c.band << " " << c.km;
}

TEST(RankQrb, QsoValueFromLocators) {
  std::int64_t km = refdata::RoundedKm(refdata::LocatorQrb("KO85UR", "KO95AA").distance_km);
  // Bands are given in MHz and locators in either case. 144 MHz has coefficient 1, so its value is
  // the rounded distance itself.
  EXPECT_EQ(QrbQsoValue("144", "ko85ur", "KO95AA"), km);
  EXPECT_EQ(QrbQsoValue("432", "KO85UR", "KO95AA"), QrbValue(10, km));
  EXPECT_EQ(QrbQsoValue("432", "KO85UR", "KO85UR"), 2);  // the coefficient alone, rounded
  EXPECT_EQ(QrbQsoValue("1296", "KO85UR", "ko85ur"), 2);
  // A five-character locator, an empty locator or a band that is not a number gives no value.
  EXPECT_FALSE(QrbQsoValue("144", "KO85U", "KO95AA"));
  EXPECT_FALSE(QrbQsoValue("144", "KO85UR", ""));
  EXPECT_FALSE(QrbQsoValue("abc", "KO85UR", "KO95AA"));
}

TEST(RankQrb, ARepeatRowScoresNothingWhateverItsMarkSays) {
  core::Table t;
  app::SetRankHeading(t);
  for (int k = 0; k < 2; ++k) {
    std::size_t row = t.AppendRow();
    t.SetCell(row, app::ReportCol::kBand, "144");
    t.SetCell(row, app::ReportCol::kSentExch, "KO85UR");
    t.SetCell(row, app::ReportCol::kRcvdExch, "KO95AA");
    t.SetCell(row, app::ReportCol::kMark, "++");
  }
  std::int64_t km = refdata::RoundedKm(refdata::LocatorQrb("KO85UR", "KO95AA").distance_km);
  // The second flag marks row 2 as a repeat, so it scores nothing despite its "++". Column 13
  // holds each row's value, and the return is their total.
  EXPECT_EQ(ScoreRankReport(t, {false, true}), km);
  EXPECT_EQ(t.Cell(1, 13), std::to_string(km));
  EXPECT_EQ(t.Cell(2, 13), "");
}

// The text splits on commas and blanks, and empty parts are dropped. With five or more parts the
// fifth is read, with four the fourth, and fewer give nothing. Case does not matter, and a
// trailing "р" is accepted.
TEST(RankRules, HeldRankFromTheOperatorsText) {
  struct Case {
    const char* text;
    std::optional<Rank> rank;
  };
  const std::vector<Case> cases = {
      {"UA1ABC, Иванов Иван, 1980, кмс", Rank::kKms},             // five parts: the fifth
      {"UA1ABC, Иванов Иван Иванович, 1980, КМС", std::nullopt},  // six: the fifth is 1980
      {"UA1ABC Иванов 1980 МС", Rank::kMs},                       // four parts: the fourth
      {"UA1ABC,,Иванов  1980, 1р", Rank::k1},                     // empty parts do not count
      {"A B C D 2Р extra", Rank::k2},
      {"A B C D 3", Rank::k3},
      {"A B C", std::nullopt},
      {"A B C D 4", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(HeldRank(c.text), c.rank) << c.text;
}

// The arrays run МС, КМС, 1, 2, 3. In КВ a group under 20 opens nothing. At 20 participants,
// {12,0,0} opens all five, {0,4,0} none, {0,4,1} the last three and {1,4,0} all but МС. In УКВ
// these cases never open МС, and eight participants with {0,0,0} open only 2 and 3.
TEST(RankRules, OpenRanksByDisciplineAndGroup) {
  using A = std::array<bool, kRankCount>;
  struct Case {
    Discipline discipline;
    int n;
    HeldCounts held;
    A open;
  };
  const std::vector<Case> cases = {
      {Discipline::kHf, 19, {12, 5, 5}, A{}},  // fewer than 20: nothing
      {Discipline::kHf, 20, {12, 0, 0}, A{true, true, true, true, true}},
      {Discipline::kHf, 20, {0, 4, 0}, A{}},
      {Discipline::kHf, 20, {0, 4, 1}, A{false, false, true, true, true}},
      {Discipline::kHf, 20, {1, 4, 0}, A{false, true, true, true, true}},
      {Discipline::kVhf, 5, {0, 5, 0}, A{false, true, false, false, false}},
      {Discipline::kVhf, 7, {0, 0, 5}, A{}},
      {Discipline::kVhf, 8, {0, 0, 0}, A{false, false, false, true, true}},
      {Discipline::kVhf, 8, {0, 0, 5}, A{false, false, true, true, true}},
      {Discipline::kVhf, 30, {20, 0, 0}, A{false, true, true, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenRanks(c.discipline, c.n, c.held), c.open)
        << static_cast<int>(c.discipline) << " n=" << c.n;
  }
}

// The highest open rank whose norm the sex meets is given. A man at 50 % gets 2, matching its norm
// of 50, while a woman gets 1, whose norm is 45. At 39 % a man meets nothing, since the lowest
// norm is 40.
TEST(RankRules, EarnedRankTriesTheOpenNormsOfTheSex) {
  const std::array<bool, kRankCount> all{true, true, true, true, true};
  const std::array<bool, kRankCount> no_ms{false, true, true, true, true};
  // ВИП 1000 and 820 points: 82 % meets КМС (80) but not МС (95).
  EXPECT_EQ(EarnedRank(Discipline::kHf, VipMethod::kResults, "М", all, 820, 82), Rank::kKms);
  EXPECT_EQ(EarnedRank(Discipline::kHf, VipMethod::kResults, "М", all, 950, 95), Rank::kMs);
  EXPECT_EQ(EarnedRank(Discipline::kHf, VipMethod::kResults, "М", no_ms, 990, 99), Rank::kKms);
  EXPECT_EQ(EarnedRank(Discipline::kHf, VipMethod::kResults, "М", all, 500, 50), Rank::k2);
  EXPECT_EQ(EarnedRank(Discipline::kHf, VipMethod::kResults, "Ж", all, 500, 50), Rank::k1);
  EXPECT_EQ(EarnedRank(Discipline::kHf, VipMethod::kResults, "М", all, 390, 39), std::nullopt);
  EXPECT_EQ(EarnedRank(Discipline::kHf, VipMethod::kResults, "М", all, 820, std::nullopt),
            std::nullopt);  // no ВИП, no percentage
  // УКВ: no МС norm; method 1 compares the points, without needing a ВИП.
  EXPECT_EQ(EarnedRank(Discipline::kVhf, VipMethod::kResults, "М", all, 0, 99), Rank::kKms);
  // With method 1 in УКВ the points themselves are compared. 2999 falls short of the men's 3000
  // for rank 1 but meets 2000 for rank 2, and 2700 is exactly the women's norm for rank 1.
  EXPECT_EQ(EarnedRank(Discipline::kVhf, VipMethod::kQrb, "М", all, 2999, std::nullopt), Rank::k2);
  EXPECT_EQ(EarnedRank(Discipline::kVhf, VipMethod::kQrb, "Ж", all, 2700, std::nullopt), Rank::k1);
  EXPECT_EQ(EarnedRank(Discipline::kHf, VipMethod::kQrb, "М", all, 99999, std::nullopt),
            std::nullopt);  // method 1 gives no КВ rank
}

TEST(RankNorms, TablesAsTheTabShowsThem) {
  // Each rank takes two columns, men's then women's, as the "Ж" in row 1 of the УКВ table shows.
  // Row 0 gives the unit and the ranks, and the КВ row 2 gives the percentages.
  core::Table hf = HfNorms();
  ASSERT_EQ(hf.RowCount(), 3u);
  EXPECT_EQ(hf.Row(0), (std::vector<std::string>{"Ед. измерения", "МС", "МС", "КМС", "КМС", "1",
                                                 "1", "2", "2", "3", "3"}));
  EXPECT_EQ(hf.Row(2), (std::vector<std::string>{"% от ВИП", "95", "95", "80", "80", "60", "45",
                                                 "50", "40", "40", "30"}));
  core::Table vhf = VhfNorms();
  ASSERT_EQ(vhf.RowCount(), 4u);
  EXPECT_EQ(vhf.Row(1)[2], "Ж");
  EXPECT_EQ(vhf.Row(2), (std::vector<std::string>{"Очки", "", "", "6000", "5400", "3000", "2700",
                                                  "2000", "1800", "1000", "900"}));
  EXPECT_EQ(vhf.Row(3)[6], "55");
}

// Two decimals with trailing zeros dropped: 7228.666… gives 7228.67, 1234.50 gives 1234.5 and
// 0.375 goes up to 0.38.
TEST(RankNorms, VipShownToTwoDecimals) {
  const std::pair<double, const char*> cases[] = {
      {21686.0 / 3.0, "7228.67"}, {1000, "1000"}, {2469.0 / 2.0, "1234.5"},
      {0.125, "0.12"},  // half to even
      {0.375, "0.38"},
  };
  for (const auto& [vip, text] : cases) EXPECT_EQ(VipText(vip), text) << vip;
}

// A КВ group of `n` participants in "SO-MIX": ВИП 1000 (rows 2 to 4), five КМС holders,
// and below them 820, 500 (a man), 500 (a woman) and 100 points.
void FillHfGroup(AwardsFixture& f, int n) {
  f.AddSubgroup("SO-MIX");
  f.AddSubgroup("SWL", true);
  // Seven fixed scores come first, then 100 each up to n, so a group of 20 has thirteen 100-point
  // participants.
  std::vector<int> points = {1200, 1000, 1000, 1000, 820, 500, 500};
  while (static_cast<int>(points.size()) < n) points.push_back(100);
  for (int k = 0; k < n; ++k) {
    std::string call = "R" + std::to_string(k) + "AA";
    if (k == 6) call = "RA_9W";  // a woman; "_" turns into "/"
    std::vector<std::string> header = {"NAME: Участник " + std::to_string(k)};
    // Participants 8 to 12 already hold КМС through their OPERATORS line.
    if (k >= 8 && k < 13) header.push_back("OPERATORS: " + call + ", Фамилия Имя, 1990, КМС");
    f.AddParticipant(call, "SO-MIX", std::to_string(points[static_cast<std::size_t>(k)]), header);
  }
  f.AddParticipant("R0SWL", "SWL", "5");
}

TEST(RankCalculation, HfGroupOf19OpensNothingAndOf20GivesKms) {
  for (int n : {19, 20}) {
    SCOPED_TRACE(n);
    AwardsFixture f;
    FillHfGroup(f, n);
    RankSettings settings;
    settings.groups[0] = {"SO-MIX"};
    settings.women = {"RA/9W"};
    RankCalculation calc = CalculateRanks(f.session(), settings);
    ASSERT_EQ(calc.groups.size(), kRankGroupCount);
    EXPECT_EQ(calc.groups[5].table.RowCount(), 1u);  // a group without subgroups: heading only
    const RankGroup& g = calc.groups[0];
    EXPECT_EQ(g.caption, "Один оператор - MIX");
    ASSERT_EQ(g.table.DataRowCount(), static_cast<std::size_t>(n));
    EXPECT_EQ(g.table.CellText(1, GroupCol::kPoints), "1200");
    EXPECT_EQ(g.table.CellText(1, GroupCol::kVip), "1000");
    // 820 of the ВИП 1000 gives 82 %.
    EXPECT_EQ(g.table.CellText(5, GroupCol::kPercent), "82");
    EXPECT_EQ(g.table.CellText(7, GroupCol::kCall), "RA/9W");
    EXPECT_EQ(g.table.CellText(7, GroupCol::kSex), "Ж");
    EXPECT_EQ(g.table.CellText(9, GroupCol::kOperators), "R8AA, Фамилия Имя, 1990, КМС");
    EXPECT_EQ(g.table.CellText(2, GroupCol::kName), "Участник 1");
    if (n == 19) {
      for (std::size_t r = 1; r <= 19; ++r) EXPECT_EQ(RankOf(g, r), "") << r;
      continue;
    }
    EXPECT_EQ(RankOf(g, 1), "КМС");  // 120 %, but no МС is open
    EXPECT_EQ(RankOf(g, 5), "КМС");  // 82 %
    EXPECT_EQ(RankOf(g, 6), "2");    // 50 % for a man
    EXPECT_EQ(RankOf(g, 7), "1");    // 50 % for a woman
    EXPECT_EQ(RankOf(g, 8), "");     // 10 %
    // The rank goes into "Выпол. разряд" of the participant's result row.
    ASSERT_TRUE(HasRankColumn(f.session()));
    // The count is of ranks written: rows 1 to 7 each received one.
    EXPECT_EQ(InsertRanks(f.session(), calc), 7);
    const core::Table& results = f.session().results[0].table;
    EXPECT_EQ(results.CellText(5, 0), "КМС");
    EXPECT_EQ(results.CellText(7, 0), "1");
    EXPECT_EQ(results.CellText(8, 0), "");
  }
}

TEST(RankCalculation, ExtraResultTablesAreLeftAloneAndTheLaterGroupWins) {
  AwardsFixture f;
  FillHfGroup(f, 20);
  // An extra result table after the subgroups' own: its columns are its own, so the
  // column map must not be used to write into it.
  // Its third column happens to hold a call where the map puts "Позывной".
  core::Table extra(1, 3);
  extra.SetRow(0, {"Кол-во", "%", "Позывной"});
  extra.AppendRow({"", "", "R0AA"});
  f.session().results.push_back({"Москва и область", extra});
  RankSettings settings;
  settings.groups[0] = {"SO-MIX"};
  settings.groups[4] = {"SO-MIX"};  // the same subgroup in a second group
  RankCalculation calc = CalculateRanks(f.session(), settings);
  ASSERT_EQ(RankOf(calc.groups[4], 1), "КМС");
  // Make the later group's verdict differ: it is the one the result table keeps.
  calc.groups[4].table.SetCell(1, GroupCol::kRank, "1");
  // Both groups write their seven ranks, 14 in all. Group 4 is written after group 0, so its "1"
  // stays in row 1.
  EXPECT_EQ(InsertRanks(f.session(), calc), 14);
  EXPECT_EQ(f.session().results[0].table.CellText(1, 0), "1");
  // The extra table's row is unchanged, and R0AA gets no rank there even though it earned one.
  EXPECT_EQ(f.session().results.back().table.Row(1), (std::vector<std::string>{"", "", "R0AA"}));
}

TEST(RankCalculation, ListenersGetNoRankReportAndRanksNeedTheColumn) {
  AwardsFixture f;
  FillHfGroup(f, 4);
  // The listener R0SWL is the last participant added.
  std::size_t last = f.session().participants.size() - 1;
  f.AddQso(last, "14010", "CW", "R1AA", "", "");
  f.AddQso(0, "14010", "CW", "R1AA", "", "", "");
  f.AddQso(0, "14010", "CW", "R2AA", "", "", "+");
  // Participant 0's QSO with an empty mark is left out, which leaves one rank row; the listener
  // gets no rows at all.
  FillRankReports(f.session().reports, judging::WorkOutParticipantFacts(f.session()));
  EXPECT_EQ(f.session().reports[0]->rank.DataRowCount(), 1u);
  EXPECT_EQ(f.session().reports[last]->rank.DataRowCount(), 0u);
  EXPECT_EQ(f.session().reports[0]->rank.ColCount(), app::kRankColumns);

  // A column map without the rank heading makes HasRankColumn false, and InsertRanks then writes
  // nothing.
  f.session().result_columns = app::BuildResultColumnMap({"Позывной", "Результат"});
  EXPECT_FALSE(HasRankColumn(f.session()));
  RankSettings settings;
  settings.groups[0] = {"SO-MIX"};
  EXPECT_EQ(InsertRanks(f.session(), CalculateRanks(f.session(), settings)), 0);
}

TEST(RankCalculation, VhfMethod1ScoresTheConfirmedQsosOfEachReport) {
  AwardsFixture f;
  f.AddSubgroup("SO-2M");
  f.AddSubgroup("MO");
  for (int k = 0; k < 8; ++k) f.AddParticipant("R" + std::to_string(k) + "VHF", "SO-2M", "1");
  std::size_t small = f.AddParticipant("R9MO", "MO", "1");
  f.AddParticipant("R8MO", "MO", "1");
  // With the distance above 1000 km, R0VHF's points reach at least the norm for rank 3.
  std::int64_t km = refdata::RoundedKm(refdata::LocatorQrb("KO85UR", "JN58TD").distance_km);
  ASSERT_GT(km, 1000);
  // R0VHF: the long QSO on 2 m, the same station again on 70 cm (a repeat), another on
  // 70 cm, an unconfirmed one and one without a valid locator.
  f.AddQso(0, "144", "CW", "DL1AAA", "KO85UR", "JN58TD");
  f.AddQso(0, "432", "CW", "DL1AAA", "KO85UR", "JN58TD");
  f.AddQso(0, "432", "SSB", "DL2BBB", "KO85UR", "KO85UR", "+");
  f.AddQso(0, "144", "CW", "DL3CCC", "KO85UR", "JN58TD", "");
  f.AddQso(0, "144", "CW", "DL4DDD", "KO85UR", "JN5");
  f.AddQso(small, "144", "CW", "DL1AAA", "KO85UR", "JN58TD");

  RankSettings settings;
  settings.discipline = Discipline::kVhf;
  settings.method = VipMethod::kQrb;
  settings.groups[0] = {"SO-2M"};
  settings.groups[1] = {"MO"};
  RankCalculation calc = CalculateRanks(f.session(), settings);
  ASSERT_EQ(calc.groups.size(), kRankGroupCount);

  const core::Table& rank = f.session().reports[0]->rank;
  ASSERT_EQ(rank.DataRowCount(), 4u);  // the unconfirmed QSO is not taken
  EXPECT_EQ(rank.Cell(2, app::ReportCol::kMark), "---");
  // rank_repeats keeps one flag per rank row. Row 2 repeats row 1: DL1AAA in CW again, on another
  // band.
  EXPECT_EQ(f.session().reports[0]->rank_repeats, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(rank.Cell(1, 13), std::to_string(km));
  EXPECT_EQ(rank.Cell(2, 13), "");
  // The SSB QSO inside one square scores the 70 cm coefficient alone, 1.5 rounded to 2.
  EXPECT_EQ(rank.Cell(3, 13), "2");

  const RankGroup& solo = calc.groups[0];
  EXPECT_EQ(solo.table.CellText(1, GroupCol::kCall), "R0VHF");
  // km comes from row 1 and 2 from row 3; the repeat and the three-character locator add nothing.
  EXPECT_EQ(solo.table.CellText(1, GroupCol::kPoints), std::to_string(km + 2));
  EXPECT_FALSE(solo.vip);  // rows 2 to 4 have 0 points
  // Eight participants open ranks 2 and 3 only; the points norms need no ВИП.
  EXPECT_EQ(RankOf(solo, 1), km + 2 >= 2000 ? "2" : km + 2 >= 1000 ? "3" : "");
  EXPECT_EQ(rank.Cell(4, 13), "");
  EXPECT_EQ(RankOf(solo, 2), "");

  // Two participants: no ВИП, and in УКВ no rank opens for so few.
  const RankGroup& mo = calc.groups[1];
  EXPECT_FALSE(mo.vip);
  EXPECT_EQ(mo.table.CellText(1, GroupCol::kPoints), std::to_string(km));
  EXPECT_EQ(RankOf(mo, 1), "");
}

TEST(RankSettingsFile, KeptBesideTheJudgingSettings) {
  AwardsFixture f;
  std::filesystem::path sud = f.home() / "CONF" / "TEST.sud";
  core::IniFile other;
  other.SetPath(sud);
  // A key from another section is written first, to show that saving the rank settings keeps it.
  other.WriteString("Nastr_Ob", "Time_Rashov", "3");
  other.Save();
  EXPECT_EQ(JudgingSettingsFile(f.session()).filename(), "TEST.sud");

  // A file without rank keys gives КВ and the results method.
  RankSettings s = LoadRankSettings(sud);
  EXPECT_EQ(s.discipline, Discipline::kHf);
  EXPECT_EQ(s.method, VipMethod::kResults);
  s.discipline = Discipline::kVhf;
  s.method = VipMethod::kQrb;
  s.auto_groups = true;
  s.groups[2] = {"SO-SSB", "Один оператор телефон"};
  s.women = {"UA1ABC"};
  SaveRankSettings(sud, s);
  RankSettings back = LoadRankSettings(sud);
  EXPECT_EQ(back.discipline, Discipline::kVhf);
  EXPECT_EQ(back.method, VipMethod::kQrb);
  EXPECT_TRUE(back.auto_groups);
  EXPECT_EQ(back.groups[2], s.groups[2]);
  EXPECT_TRUE(back.groups[0].empty());
  EXPECT_EQ(back.women, s.women);
  EXPECT_EQ(core::IniFile(sud).ReadString("Nastr_Ob", "Time_Rashov"), "3");

  // Fewer ticks later leave no stale key behind.
  back.groups[2] = {"SO-SSB"};
  SaveRankSettings(sud, back);
  EXPECT_EQ(LoadRankSettings(sud).groups[2], back.groups[2]);
}

TEST(RankSettingsFile, EveryKeyReadsIntoItsOwnFieldAndIsWrittenBackByteForByte) {
  // RGroupSportTip=1 selects УКВ, RGroupWIP=1 the QRB method and Other1=1 automatic groups.
  // RGroupN_M is the Mth subgroup name of group N, counted from 1, and Pol_k is the kth woman's
  // call.
  const std::string text =
      "[Razryad]\r\nRGroupSportTip=1\r\nRGroupWIP=1\r\nOther1=1\r\n"
      "RGroup1_1=SO-MIX\r\nRGroup1_2=Один оператор MIX\r\nRGroup2_1=MO-MIX\r\n"
      "RGroup3_1=SO-SSB\r\nRGroup4_1=MO-SSB\r\nRGroup5_1=SO-CW\r\nRGroup6_1=MO-CW\r\n"
      "Pol_1=UA1ABC\r\nPol_2=R2DEF\r\n";
  RankSettings s;
  core::ReadKeys(core::IniFile::FromText(text), RankSettingsKeys(), RankSettings{}, s);
  EXPECT_EQ(s.discipline, Discipline::kVhf);
  EXPECT_EQ(s.method, VipMethod::kQrb);
  EXPECT_TRUE(s.auto_groups);
  const std::array<std::vector<std::string>, kRankGroupCount> groups = {
      {{"SO-MIX", "Один оператор MIX"}, {"MO-MIX"}, {"SO-SSB"}, {"MO-SSB"}, {"SO-CW"}, {"MO-CW"}}};
  EXPECT_EQ(s.groups, groups);
  EXPECT_EQ(s.women, (std::vector<std::string>{"UA1ABC", "R2DEF"}));
  core::IniFile written;
  core::WriteKeys(written, RankSettingsKeys(), s);
  // The written text must match the input exactly, CR LF and key order included.
  EXPECT_EQ(written.ToText(), text);
}

TEST(RankGroupLists, StoredTicksAndTheAutomaticChoice) {
  struct Case {
    const char* name;
    std::array<bool, kRankGroupCount> auto_ticked;
  };
  const std::vector<Case> cases = {
      {"Один оператор MIX", {true, false, false, false, false, false}},
      {"SINGLE-OP SSB", {false, false, true, false, false, false}},
      {"MULTI-OP CW", {false, false, false, false, false, true}},
      {"Коллективные, телефон", {false, false, false, true, false, false}},
      {"SINGLE-OP FM MIX", {true, false, true, false, false, false}},
      {"SO-AB", {}},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) names.emplace_back(c.name);
  RankSettings s;
  s.groups[4] = {"SO-AB"};
  // Without automatic choice only stored ticks show. SO-AB, stored for group 4, is the sixth name
  // and is ticked in that list alone.
  auto plain = RankGroupLists(names, s);
  EXPECT_EQ(plain[0].caption, "Один оператор - MIX");
  EXPECT_EQ(plain[4].ticked, (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(plain[0].ticked, std::vector<bool>(names.size(), false));

  s.auto_groups = true;
  // Automatic choice ticks groups by words in the subgroup name, on top of the stored ticks.
  // SINGLE-OP FM MIX lands in group 0 for MIX and in group 2, alongside SSB.
  auto lists = RankGroupLists(names, s);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    for (std::size_t g = 0; g < kRankGroupCount; ++g) {
      bool stored = g == 4 && k == 5;
      EXPECT_EQ(lists[g].ticked[k], cases[k].auto_ticked[g] || stored) << cases[k].name << " " << g;
    }
  }
  RankSettings taken;
  // TakeTicks stores each group's ticked names in list order.
  TakeTicks(lists, taken);
  EXPECT_EQ(taken.groups[2], (std::vector<std::string>{"SINGLE-OP SSB", "SINGLE-OP FM MIX"}));
}

}  // namespace
}  // namespace quillmar::awards
