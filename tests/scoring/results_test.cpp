#include "scoring/results.h"

#include <gtest/gtest.h>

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
  w.Report(0).table.SetCell(1, ReportCol::kRcvdExch, "100");
  w.AddReport("UA2B", Log(8, 2, "50"));
  w.Report(1).table.SetCell(1, ReportCol::kRcvdExch, "350");
  w.AddReport("UA3C", Log(21, 1, "20"));
  w.Report(2).table.SetCell(1, ReportCol::kRcvdExch, "100");
  w.Build();

  EXPECT_EQ(w.Names(), (V{"SOAB", "CHECKLOG"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), (V{"UA2B", "UA3C", "UA1A"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kResult), (V{"700", "500", "500"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kPercent), (V{"80.0", "95.5", "90.0"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kPlace), (V{"1", "2", "3"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kClaimedQso), (V{"10", "22", "10"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kConfirmedQso), (V{"8", "21", "9"}));
  EXPECT_TRUE(w.JournalHas("Коррекция результатов для \"SOAB\" выполнена (строки от ID: 2 до ID: 3)"));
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
    for (int k = 0; k < 5; ++k) qsos[static_cast<std::size_t>(k)].rcvd_exch = "0" + std::to_string(k);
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
  for (const Case& c : std::vector<Case>{{0, 0, "0"}, {0, 5, "0"}, {3, 3, "100"}, {2, 3, "66.7"},
                                         {1, 2, "50.0"}, {21, 22, "95.5"}, {1, 8, "12.5"}}) {
    EXPECT_EQ(PercentText(c.confirmed, c.claimed), c.text) << c.confirmed << "/" << c.claimed;
  }
}

TEST(ResultTablesTest, WithoutAResultColumnTheParticipantOrderStays) {
  World w;
  w.FixedPoints(1);
  w.judging().displayed_columns = {"Занятое место", "Позывной", "Подтв. очки"};
  w.AddSubgroup("SOAB");
  w.AddReport("UA1A", Log(1, 0));
  w.AddReport("UA2B", Log(3, 0));
  w.Build();
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), (V{"UA1A", "UA2B"}));
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kPlace), (V{"1", "2"}));
  EXPECT_EQ(w.Results("SOAB").Row(0), (V{"Место", "Позывной", "Подтв. очки"}));
  EXPECT_FALSE(w.JournalHas("Коррекция результатов для \"SOAB\" выполнена (строки от ID: 1 до ID: 2)"));
}

TEST(ResultTablesTest, SeveralSubgroupsListAParticipantInEach) {
  World w;
  w.FixedPoints(1);
  w.session.settings.whod_call_podgroup = 1;
  w.AddSubgroup("SOAB");
  w.AddSubgroup("QRP");
  w.AddSubgroup("CHECKLOG-EXTRA");
  w.AddReport("UA1A", Log(2, 0), {"SOAB", "QRP"});
  w.AddReport("UA2B", Log(1, 0), {"QRP"});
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
