/*
 * Builds result tables from hand-made sessions and checks ranking and tie-breaks, the result
 * formula, the percentage text, column choice, several-subgroup entry, band filters, operator
 * names, no-report and listener points, and the longest-distance line. Each test fills a World,
 * calls Build, which stores the definitions, distributes the participants and builds, and then
 * reads columns by ResultColumn, so the order of the displayed columns does not matter.
 */
#include "scoring/results.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/parallel.h"
#include "refdata/locator.h"
#include "results_fixture.h"
#include "scoring/results_names.h"

namespace quillmar::scoring::rtest {
namespace {

using V = std::vector<std::string>;

TEST(ResultTablesTest, RanksByResultThenTiesByPercentage) {
  World w;
  w.ExchangePoints();
  w.AddSubgroup("SOAB");
  // 500 at 90.0 %, 700 at 80.0 %, 500 at 95.5 % (21 of 22).
  w.AddReport("UA1A", Log(9, 1, "50"));
  // Row 1 is the first QSO, since row 0 holds the heading. UA1A confirms 100 + 8 × 50 = 500, UA2B
  // confirms 350 + 7 × 50 = 700, and UA3C confirms 100 + 20 × 20 = 500.
  w.Report(0).table.SetCell(1, ReportCol::kRcvdExch, "100");
  w.AddReport("UA2B", Log(8, 2, "50"));
  w.Report(1).table.SetCell(1, ReportCol::kRcvdExch, "350");
  w.AddReport("UA3C", Log(21, 1, "20"));
  w.Report(2).table.SetCell(1, ReportCol::kRcvdExch, "100");
  w.Build();

  EXPECT_EQ(w.Names(), (V{"SOAB", "CHECKLOG"}));
  // UA3C and UA1A tie at 500, and the higher percentage, 95.5 against 90.0, puts UA3C first.
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), (V{"UA2B", "UA3C", "UA1A"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kResult), (V{"700", "500", "500"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kPercent), (V{"80.0", "95.5", "90.0"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kPlace), (V{"1", "2", "3"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kClaimedQso), (V{"10", "22", "10"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kConfirmedQso), (V{"8", "21", "9"}));
  // The tie between table rows 2 and 3 is journalled as a correction of those rows. Without a
  // result column no such line appears, as WithoutAResultColumnTheParticipantOrderStays checks.
  EXPECT_TRUE(
      w.JournalHas("Коррекция результатов для \"SOAB\" выполнена (строки от ID: 2 до ID: 3)"));
  // The control subgroup joined the definitions and has its (empty) table.
  EXPECT_EQ(w.session.contest->subgroups.CellText(2, contest::SubgroupCol::kName), "CHECKLOG");
  EXPECT_EQ(w.Results("CHECKLOG").RowCount(), 1u);
  // Every other column of the default set is filled.
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kClaimedPoints), (V{"800", "520", "550"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kClaimedMult), (V{"0", "0", "0"}));
}

TEST(ResultTablesTest, ResultFormula) {
  struct Case {
    const char* name;
    bool no_multipliers;
    int ochki_mnov;
    int exchanges;  // distinct received exchanges among the five QSOs (type 4 multipliers)
    const char* mult;
    const char* result;
  };
  // Each of the five QSOs scores 24, so 120 in all. Multipliers multiply this, or with kOchki_Mnov
  // = 1 are added (120 + 5 = 125). When none are counted the result stays 120 rather than dropping
  // to 0.
  const std::vector<Case> cases = {
      {"no multipliers", true, 0, 5, "0", "120"},
      {"points times multipliers", false, 0, 5, "5", "600"},
      {"points plus multipliers", false, 1, 5, "5", "125"},
      {"no multiplier counted", false, 0, 0, "0", "120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.FixedPoints(24);
    w.config().SetBool(ConfKey::kContestMnovitely, c.no_multipliers);
    w.config().SetBool(ConfKey::kContestMnovitely4, c.exchanges > 0);
    w.config().SetInt(ConfKey::kOchki_Mnov, c.ochki_mnov);
    w.AddSubgroup("SOAB");
    std::vector<Q> qsos = Log(5, 0);
    for (int k = 0; k < 5; ++k)
      qsos[static_cast<std::size_t>(k)].rcvd_exch = "0" + std::to_string(k);
    w.AddReport("UA1A", qsos);
    w.Build();
    EXPECT_EQ(w.Column("SOAB", ResultColumn::kConfirmedPoints), V{"120"});
    EXPECT_EQ(w.Column("SOAB", ResultColumn::kConfirmedMult), V{c.mult});
    EXPECT_EQ(w.Column("SOAB", ResultColumn::kResult), V{c.result});
  }
}

TEST(ResultTablesTest, PercentageText) {
  struct Case {
    std::size_t confirmed, claimed;
    const char* text;
  };
  // No claimed QSOs give 0 without dividing, and 0 of 5 gives 0, not 0.0. A whole hundred has no
  // decimals; every other value gets one, so 2 of 3 (66.666…) becomes 66.7.
  for (const Case& c : std::vector<Case>{{0, 0, "0"},
                                         {0, 5, "0"},
                                         {3, 3, "100"},
                                         {2, 3, "66.7"},
                                         {1, 2, "50.0"},
                                         {21, 22, "95.5"},
                                         {1, 8, "12.5"}}) {
    EXPECT_EQ(PercentText(c.confirmed, c.claimed), c.text) << c.confirmed << "/" << c.claimed;
  }
}

TEST(ResultTablesTest, WithoutAResultColumnTheParticipantOrderStays) {
  World w;
  w.FixedPoints(1);
  // Columns are chosen by their display names; with no result column among them, the build does
  // not reorder.
  w.judging().displayed_columns = {"Занятое место", "Позывной", "Подтв. очки"};
  w.AddSubgroup("SOAB");
  w.AddReport("UA1A", Log(1, 0));
  w.AddReport("UA2B", Log(3, 0));
  w.Build();
  // UA2B's 3 points would rank it first, yet it keeps its place after UA1A, and places still run
  // 1, 2.
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), (V{"UA1A", "UA2B"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kPlace), (V{"1", "2"}));
  EXPECT_EQ(w.Results("SOAB").Row(0), (V{"Место", "Позывной", "Подтв. очки"}));
  EXPECT_FALSE(
      w.JournalHas("Коррекция результатов для \"SOAB\" выполнена (строки от ID: 1 до ID: 2)"));
}

TEST(ResultTablesTest, TheResultNeedsNoConfirmedPointsColumn) {
  World w;
  w.FixedPoints(2);
  w.judging().displayed_columns = {"Занятое место", "Позывной", "Результат"};
  w.AddSubgroup("SOAB");
  w.AddReport("UA1A", Log(1, 0));
  w.AddReport("UA2B", Log(3, 0));
  w.Build();
  EXPECT_EQ(w.Results("SOAB").Row(0), (V{"Место", "Позывной", "Результат"}));
  // With the result column alone, ranking still works: UA2B's 3 QSOs × 2 = 6 beat UA1A's 2.
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), (V{"UA2B", "UA1A"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kResult), (V{"6", "2"}));
}

TEST(ResultTablesTest, SeveralSubgroupsListAParticipantInEach) {
  World w;
  w.FixedPoints(1);
  w.session.settings.subgroup_entry = app::SubgroupEntry::kSeveral;
  w.AddSubgroup("SOAB");
  w.AddSubgroup("QRP");
  w.AddSubgroup("CHECKLOG-EXTRA");
  w.AddReport("UA1A", Log(2, 0), {"SOAB", "QRP"});
  w.AddReport("UA2B", Log(1, 0), {"QRP"});
  // UA9Z is placed in no subgroup and is named in unassigned, which yields the single prompt
  // checked below.
  w.AddReport("UA9Z", Log(1, 0), {});
  w.session.unassigned = {"UA9Z"};
  w.Build();
  // A subgroup whose name holds "CHECKLOG" is the control subgroup: none is added.
  EXPECT_EQ(w.Names(), (V{"SOAB", "QRP", "CHECKLOG-EXTRA"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), V{"UA1A"});
  EXPECT_EQ(w.Column("QRP", ResultColumn::kCall), (V{"UA1A", "UA2B"}));
  ASSERT_EQ(w.prompter.entries().size(), 1u);
  EXPECT_EQ(w.prompter.entries()[0].title, "Нераспределенные участники");
  EXPECT_EQ(w.prompter.entries()[0].text,
            "Имеются 1 нераспределенных участников.\r\nПроверьте настройки подгрупп и/или отчеты.");
}

}  // namespace
}  // namespace quillmar::scoring::rtest

namespace quillmar::scoring::rtest {
namespace {

using V = std::vector<std::string>;

// 40 m only: item 0 "ALL" off, item 4 (40 m) on.
const std::string k40mOnly = "0001000000000000000000";

TEST(ResultFilterTest, QsosOutsideTheSubgroupFilterCountNowhere) {
  for (bool keep_marks : {false, true}) {
    SCOPED_TRACE(keep_marks ? "Message_Filtr on" : "Message_Filtr off");
    World w;
    w.FixedPoints(1);
    w.session.settings.filter_messages = keep_marks;
    // The 40M subgroup keeps only 40 m QSOs. The two 7010 rows count; both 80 m rows, the
    // confirmed 3550 and the duplicate 3560, are removed, which the distribution cell reports as
    // 2.
    w.AddSubgroup("40M", k40mOnly, "");
    std::vector<Q> qsos = Log(3, 1);
    qsos[0].band = "3550";  // 80 m, confirmed
    qsos[3].band = "3560";  // 80 m, unconfirmed
    qsos[1].band = qsos[2].band = "7010";
    qsos[3].mark = "Duplicate [QSO:1]";
    w.AddReport("UA1A", qsos, {"40M"});
    w.Build();
    EXPECT_EQ(w.Column("40M", ResultColumn::kClaimedQso), V{"2"});
    EXPECT_EQ(w.Column("40M", ResultColumn::kConfirmedQso), V{"2"});
    EXPECT_EQ(w.Column("40M", ResultColumn::kConfirmedPoints), V{"2"});
    EXPECT_EQ(w.session.distribution.CellText(1, app::DistributionCol::kFilter), "Снято QSO: 2");
    // With messages on, the removed confirmed QSO gets the filter note and the removed duplicate
    // gets ---. With them off, every mark stays as logged, yet the removed QSOs still count
    // nowhere.
    const V marks = keep_marks ? V{"Снято фильтром", "++", "++", "---"}
                               : V{"++", "++", "++", "Duplicate [QSO:1]"};
    EXPECT_EQ(World::Marks(w.Report(0).table), marks);
    EXPECT_EQ(w.Report(0).mirror.Cell(1, ReportCol::kMark), marks[0]);
  }
}

TEST(ResultFilterTest, ASubFolderFilterComesFromItsFiltrIni) {
  World w;
  w.FixedPoints(1);
  // In the tree layout a subgroup's filter is read from FILTR.ini in its own folder; the
  // definition's filter text is left empty here.
  w.session.settings.folder_layout = app::FolderLayout::kTree;
  w.AddSubgroup("40M");
  const auto folder = w.session.report_folder / "40M";
  std::filesystem::create_directories(folder);
  {
    // The file has 22 keys, FILTR_PC11 to FILTR_PC122, with only item 4 set, the same filter as
    // k40mOnly. It is written in binary so the CRLF line ends stay as given.
    std::string ini = "[FILTR_PC1]\r\n";
    for (int k = 1; k <= 22; ++k) {
      ini += "FILTR_PC1" + std::to_string(k) + "=" + (k == 4 ? "1" : "0") + "\r\n";
    }
    std::ofstream(folder / "FILTR.ini", std::ios::binary) << ini;
  }
  std::vector<Q> qsos = Log(1, 1);
  qsos[0].band = qsos[1].band = "3550";
  // No placement is given, so Distribute leaves the subgroup cell empty, and the test writes 40M
  // into it afterwards.
  w.AddReport("UA1A", qsos, {});
  w.session.settings.filter_messages = true;
  w.Distribute();
  w.session.distribution.SetCell(1, app::DistributionCol::kSubgroup, "40M");
  BuildResultTables(w.session);
  EXPECT_EQ(w.Column("40M", ResultColumn::kCall), V{"UA1A"});
  // Both 80 m QSOs are removed: the confirmed one shows the filter note, the unconfirmed one shows
  // the note after a dash, and nothing is left to claim.
  EXPECT_EQ(World::Marks(w.Report(0).table), (V{"Снято фильтром", "- Снято фильтром"}));
  EXPECT_EQ(w.Column("40M", ResultColumn::kClaimedQso), V{"0"});
}

TEST(ResultNamesTest, OperatorsGiveNamesYearsAndRanks) {
  World w;
  w.FixedPoints(1);
  w.judging().displayed_columns = {"Позывной", "Ф.И.О.", "Год рождения", "Им. разряд"};
  w.AddSubgroup("SOAB");
  w.AddSubgroup("QRP");
  w.session.settings.subgroup_entry = app::SubgroupEntry::kSeveral;
  w.AddReport("UA1A", Log(1, 0), {"SOAB"});
  // Each OPERATORS line gives a name, birth year and rank; a later field such as тренер is shown
  // capitalised in brackets. The NAME line is not used once OPERATORS lines exist.
  w.Report(0).header_lines = {"START-OF-LOG: 3.0", "OPERATORS: Иванов Иван Иванович, 1970, КМС",
                              "OPERATORS: Петров Петр Петрович, 1950, МС, тренер  ",
                              "NAME: Ignored"};
  w.AddReport("UA2B", Log(1, 0), {"SOAB", "QRP"});
  // Without OPERATORS, the NAME line gives the name.
  w.Report(1).header_lines = {"NAME: Sidorov Sergey"};
  w.AddReport("UA3C", Log(1, 0), {"SOAB"});
  // An OPERATORS line holding only a call gives that call, with no year or rank.
  w.Report(2).header_lines = {"OPERATORS: UA3C"};
  w.Build();
  EXPECT_EQ(
      w.Column("SOAB", ResultColumn::kNames),
      (V{"Иванов Иван Иванович,\r\nПетров Петр Петрович (Тренер)", "Sidorov Sergey", "UA3C"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kBirthYears), (V{"1970,\r\n1950", "", ""}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kRanksHeld), (V{"КМС,\r\nМС", "", ""}));
  // Once per subgroup: the line "Подсчет очков/множителей для" stands between.
  EXPECT_EQ(w.JournalCount("INFO: UA2B в отчете отсутствует поле \"OPERATORS\"."), 2);
}

TEST(ResultPointsTest, StationsWithoutAReportEarnTheirShare) {
  World w;
  w.FixedPoints(10);
  w.judging().no_report_points = true;
  w.judging().no_report_points_share = 50;
  // RA9NO is credited as a station without a report; the three unconfirmed QSOs of Log(2, 3) are
  // set to work it.
  w.session.points_credit = {"RA9NO"};
  w.AddSubgroup("SOAB");
  std::vector<Q> qsos = Log(2, 3);
  qsos[2].call = qsos[3].call = qsos[4].call = "RA9NO";
  w.AddReport("UA1A", qsos);
  w.Build();
  // 3 QSOs × 10 points × 50 % = 15 added to the 20 confirmed points.
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kConfirmedPoints), V{"35"});
  EXPECT_TRUE(w.JournalHas("UA1A Очки за неприсланные отчеты: +15"));
}

TEST(ResultPointsTest, AListenerScoresHeardQsosAndNoMultipliers) {
  World w;
  w.FixedPoints(100);
  w.config().SetBool(ConfKey::kKontrNumb, true);
  w.config().SetBool(ConfKey::kNoDopolnKontrNumb, true);
  // The ++ row scores the two-way 3 and the + row the one-way 1, making 4 confirmed; the fixed 100
  // never applies. The unconfirmed third row adds 3 only to the claimed 7, and the listener gets
  // no multipliers.
  w.judging().swl_points_two_way = 3;
  w.judging().swl_points_one_way = 1;
  w.AddSubgroup("SWL", "", "", true);
  std::vector<Q> heard(3);
  heard[0].rcvd_nr = "12";
  heard[1].mark = "+";
  heard[2].mark = "QSO is not cfm";
  heard[2].rcvd_nr = "7";
  w.AddReport("R1SWL", heard, {"SWL"});
  w.Build();
  EXPECT_EQ(w.Column("SWL", ResultColumn::kClaimedPoints), V{"7"});
  EXPECT_EQ(w.Column("SWL", ResultColumn::kConfirmedPoints), V{"4"});
  EXPECT_EQ(w.Column("SWL", ResultColumn::kConfirmedMult), V{"0"});
  EXPECT_EQ(w.Column("SWL", ResultColumn::kResult), V{"4"});
}

TEST(ResultNamesTest, TheHardWiredContestShowsTheCategory) {
  World w;
  // This contest name adds a category in brackets after the name: "field day" in NAME gives
  // [FIELD], and a report without header lines gives an empty name and [].
  w.config().SetText(ConfKey::kContest_name_cbr, "R4F-PENZA-DAY");
  w.AddSubgroup("SOAB");
  w.AddReport("UA4F", Log(1, 0));
  w.Report(0).header_lines = {"NAME: Ivanov, field day"};
  w.AddReport("UA4G", Log(1, 0));
  w.Build();
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kNames), (V{"Ivanov, field day [FIELD]", " []"}));
}

TEST(ResultBuildTest, LongestDistancePerBand) {
  World w;
  w.config().SetInt(ConfKey::kContestPodsOchki, 1);
  w.config().SetBool(ConfKey::kQTHLocDopolnKontrNumb, true);
  w.session.settings.show_max_correspondent_qrb = true;
  w.AddSubgroup("SOAB");
  auto qso = [](const char* call, const char* own_loc, const char* loc) {
    Q q;
    q.call = call;
    q.band = "144";
    q.sent_exch = own_loc;
    q.rcvd_exch = loc;
    return q;
  };
  w.AddReport("UA1A", {qso("UA2B", "KO85LL", "KO95LL"), qso("UA3C", "KO85LL", "LO05LL")});
  // As long: the first participant's QSO is the record, on one thread or on several.
  w.AddReport("UA4D", {qso("UA5E", "KO85LL", "LO05LL")});
  const auto km =
      std::to_string(refdata::RoundedKm(refdata::LocatorQrb("KO85LL", "LO05LL").distance_km));
  for (std::size_t threads : {1u, 2u}) {
    core::SetWorkerThreads(threads);
    ResultBuild build = w.Build();
    EXPECT_EQ(build.max_qrb_lines,
              (V{"Max QRB (расстояние): QSO провели: UA1A - UA3C, (QTH локаторы: KO85LL/LO05LL "
                 "соответственно) = " +
                     km + " км, на диапазоне 144 МГц.",
                 "-------------------------------------------------"}))
        << threads << " thread(s)";
  }
  core::SetWorkerThreads(0);

  w.session.settings.show_max_correspondent_qrb = false;
  // With the setting off, no longest-distance lines are produced.
  EXPECT_EQ(BuildResultTables(w.session).max_qrb_lines, V{});
}

}  // namespace
}  // namespace quillmar::scoring::rtest
