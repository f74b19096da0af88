// The multiplier types, their splits by band, mode and tour, and the three passes, on
// small logs whose shares are worked out by hand.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "points_fixture.h"
#include "scoring/multipliers.h"
#include "scoring/multipliers_table.h"
#include "judging/test_verdicts.h"

namespace quillmar::scoring::test {
namespace {

using Cells = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Row 0 is the standard heading and each later row one QSO under the own call UA3AAA, so every
// expected Cells list starts at row 1.
core::Table Log(const std::vector<Qso>& qsos) {
  core::Table table;
  app::SetReportHeading(table);
  for (const Qso& q : qsos) ScoringSession::AppendQso(table, "UA3AAA", q);
  return table;
}

// A blank share marks a row the pass did not score; "0" marks one that was scored but brought
// nothing new.
Cells Shares(const core::Table& table) { return ScoringSession::Column(table, ReportCol::kMult); }

// SetRowCount(1) keeps only the heading, so rows from an earlier call or loop case do not pile up.
// Columns: pattern, empty, band (-1 for any), mode, "+" to group, weight.
void SetRows(contest::ContestConfig& config, ConfTable which, const Rows& rows) {
  core::Table& table = config.MutableTable(which);
  table.SetRowCount(1);
  for (const auto& row : rows) table.AppendRow(row);
}

class MultipliersTest : public ::testing::Test {
 protected:
  // A true kContestMnovitely makes every pass count nothing (first test), so each test starts with
  // it false.
  void SetUp() override { s.config().SetBool(ConfKey::kContestMnovitely, false); }
  // Never turns a key off; loops that change the multiplier type copy in a fresh configuration
  // instead.
  void On(ConfKey key) { s.config().SetBool(key, true); }
  // The context is made only now, after the test has set the configuration; verdicts come from the
  // table's marks, and each row's share is written into its multiplier column.
  std::string Count(core::Table& table, Pass pass = Pass::kClaimed) {
    auto ctx = s.Context();
    // Areas come from the map by AreaMode value; an unknown call yields an empty area, which earns
    // nothing.
    ctx->SetAreaLookup([this](AreaMode mode, std::string_view call) {
      auto it = areas.find(std::string(call));
      return it == areas.end() ? std::string() : it->second[static_cast<int>(mode)];
    });
    return CountMultipliers(*ctx, table, quillmar::test::VerdictsOfMarks(table), pass);
  }
  ScoringSession s;
  std::map<std::string, std::array<std::string, 3>> areas;
};

TEST_F(MultipliersTest, AContestWithoutMultipliersCountsNothing) {
  s.config().SetBool(ConfKey::kContestMnovitely, true);
  On(ConfKey::kContestMnovitely4);
  core::Table log = Log({Qso().Rcvd("01")});
  for (Pass pass : {Pass::kClaimed, Pass::kConfirmed, Pass::kNoLog}) {
    EXPECT_EQ(Count(log, pass), "0");
    EXPECT_EQ(Shares(log), Cells{""});
  }
  s.config().SetBool(ConfKey::kContestMnovitely, false);
  core::Table empty = Log({});
  EXPECT_EQ(Count(empty), "0");
}

TEST_F(MultipliersTest, ExchangesCountOncePerLogBandModeOrBoth) {
  struct Case {
    std::string name;
    bool by_band, by_mode;
    Cells shares;
    std::string total;
  };
  // 01 CW 20 m, 02 CW 20 m, 01 CW 40 m, 03 CW 20 m, 01 SSB 20 m, 01 SSB 40 m.
  const std::vector<Qso> qsos = {Qso().Rcvd("01"),
                                 Qso().Rcvd("02"),
                                 Qso().Rcvd("01").Band("7000"),
                                 Qso().Rcvd("03"),
                                 Qso().Rcvd("01").Mode("SSB"),
                                 Qso().Rcvd("01").Band("7000").Mode("SSB")};
  // Whole log: 01, 02 and 03 count once each (3). Per band: 01 on 40 m is new too (4). Per mode:
  // 01 SSB on 20 m is new, and 01 SSB on 40 m repeats it (4). Both: all six differ (6).
  const std::vector<Case> cases = {
      {"whole log", false, false, {"1", "1", "0", "1", "0", "0"}, "3"},
      {"per band", true, false, {"1", "1", "1", "1", "0", "0"}, "4"},
      {"per band and mode", true, true, {"1", "1", "1", "1", "1", "1"}, "6"},
      {"per mode", false, true, {"1", "1", "0", "1", "1", "0"}, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    On(ConfKey::kContestMnovitely4);
    s.config().SetBool(ConfKey::kContestMnovitelyBand, c.by_band);
    s.config().SetBool(ConfKey::kContestMnovitelyMode, c.by_mode);
    core::Table log = Log(qsos);
    EXPECT_EQ(Count(log), c.total);
    EXPECT_EQ(Shares(log), c.shares);
  }
}

TEST_F(MultipliersTest, EachTourCountsAgain) {
  On(ConfKey::kContestMnovitely4);
  On(ConfKey::kContestMnovitelyTur);
  // Tour 1: A is new, then A repeats. Tour 2: A is new again and B is new; the blank-tour B stays
  // in tour 2 and repeats. B in tour 1 is new, so the total is 4. The QSO before any tour stays
  // blank.
  core::Table log = Log({Qso().Rcvd("A").Tour(""),  // before the first tour
                         Qso().Rcvd("A").Tour("1"), Qso().Rcvd("A").Tour("1"),
                         Qso().Rcvd("A").Tour("2"), Qso().Rcvd("B").Tour("2"),
                         Qso().Rcvd("B").Tour(""),  // stays in tour 2
                         Qso().Rcvd("B").Tour("1")});
  EXPECT_EQ(Count(log), "4");
  EXPECT_EQ(Shares(log), (Cells{"", "1", "0", "1", "1", "0", "1"}));
}

TEST_F(MultipliersTest, FilteredQsosGetZeroAndBlockNothing) {
  On(ConfKey::kContestMnovitely4);
  // "---", filter and NoLog rows score 0 and claim no key, so the unmarked 01 and the "++" 02
  // still count: 2 in all.
  core::Table log = Log({Qso().Mark("---").Rcvd("01"), Qso().Mark("Снято фильтром").Rcvd("02"),
                         Qso().Mark("").Rcvd("01"), Qso().Mark("- Снято фильтром").Rcvd("03"),
                         Qso().Mark("++").Rcvd("02"), Qso().Mark("NoLog").Rcvd("01")});
  EXPECT_EQ(Count(log), "2");
  EXPECT_EQ(Shares(log), (Cells{"0", "0", "1", "0", "1", "0"}));
}

TEST_F(MultipliersTest, PatternTableGroupsKeysWithItsWeight) {
  struct Case {
    std::string name;
    std::string grouped;
    Cells shares;
    std::string total;
  };
  // MOSCOW and mos both match MO regardless of case. Grouped, they share one weight of 2;
  // ungrouped, each distinct key earns 2. KIEV matches no row and gets 0.
  for (const Case& c : std::vector<Case>{{"grouped", "+", {"2", "0", "0"}, "2"},
                                         {"each key its own", "", {"2", "2", "0"}, "4"}}) {
    SCOPED_TRACE(c.name);
    On(ConfKey::kContestMnovitely2);
    SetRows(s.config(), ConfTable::kSGMnovRaport, {{"MO", "", "-1", "", c.grouped, "2"}});
    core::Table log = Log({Qso().Rcvd("MOSCOW"), Qso().Rcvd("mos"), Qso().Rcvd("KIEV")});
    EXPECT_EQ(Count(log), c.total);
    EXPECT_EQ(Shares(log), c.shares);
  }
}

TEST_F(MultipliersTest, FirstQsoIsNewUnderEveryTypeWithItsValue) {
  for (ConfKey type :
       {ConfKey::kContestMnovitely2, ConfKey::kContestMnovitely3, ConfKey::kContestMnovitely4,
        ConfKey::kContestMnovitely5, ConfKey::kContestMnovitely6, ConfKey::kContestMnovitely7,
        ConfKey::kContestMnovitely8, ConfKey::kContestMnovitely9}) {
    // The first QSO's single cell sums every applying type's value, 1320; the identical second QSO
    // is new under none of them.
    On(type);
  }
  s.config().SetInt(ConfKey::kMnRPTzn, 10);
  s.config().SetInt(ConfKey::kMnCALLzn, 100);
  SetRows(s.config(), ConfTable::kSGMnovRaport, {{"X", "", "-1", "", "", "1"}});
  SetRows(s.config(), ConfTable::kSGMnovCALL, {{"UA9", "", "-1", "", "", "1000"}});
  areas["UA9A"] = {"Omsk", "", "Russia"};
  // No pattern in the exchange: type 2 adds nothing; no foreign country: type 8 neither.
  core::Table log = Log({Qso().Call("UA9A").Rcvd("OM"), Qso().Call("UA9A").Rcvd("OM")});
  EXPECT_EQ(Count(log), "1320");
  EXPECT_EQ(Shares(log), (Cells{"1320", "0"}));
}

TEST_F(MultipliersTest, CallPatternsWeighDistinctCalls) {
  On(ConfKey::kContestMnovitely3);
  SetRows(s.config(), ConfTable::kSGMnovCALL,
          {{"UA9", "", "-1", "", "+", "2"}, {"DL", "", "9", "", "", "3"}});
  // UA9A and UA9B each earn 2 despite the "+", and the repeated UA9A earns 0. The DL row's band 9
  // leaves out DL1A on 14000 but takes DL2B on 144 for 3. Total 7.
  core::Table log = Log({Qso().Call("UA9A"), Qso().Call("UA9B"), Qso().Call("UA9A"),
                         Qso().Call("DL1A"), Qso().Call("DL2B").Band("144")});
  EXPECT_EQ(Count(log), "7");
  EXPECT_EQ(Shares(log), (Cells{"2", "2", "0", "0", "3"}));
}

TEST_F(MultipliersTest, ExchangePrefixesCompareTheFirstCharacters) {
  On(ConfKey::kContestMnovitely6);
  s.config().SetInt(ConfKey::kContestMnovitely6_KolSym, 2);
  s.config().SetInt(ConfKey::kMnRPTzn, 3);
  // Keys are the first 2 characters, each worth 3. МОС repeats МО, while Мо and МА differ in the
  // second character. A two-byte cut would keep only the first Cyrillic letter and merge МА with
  // МОСКВА.
  core::Table log =
      Log({Qso().Rcvd("МОСКВА"), Qso().Rcvd("МОС"), Qso().Rcvd("Мо"), Qso().Rcvd("МА")});
  EXPECT_EQ(Count(log), "9");
  EXPECT_EQ(Shares(log), (Cells{"3", "0", "3", "3"})) << "two characters, not two bytes";
}

TEST_F(MultipliersTest, AreasOfCorrespondents) {
  areas["DL1AAA"] = {"Germany", "Germany", "Germany"};
  areas["DL2BBB"] = {"Germany", "Germany", "Germany"};
  areas["UA3B"] = {"Moscow", "", "Russia"};
  struct Case {
    std::string name;
    ConfKey type;
    Cells shares;
  };
  // W1AW and JT1A sent no report: the statistics do not know them.
  const std::vector<Case> cases = {
      {"region, else country", ConfKey::kContestMnovitely7, {"2", "0", "2", "0", "2"}},
      {"foreign country", ConfKey::kContestMnovitely8, {"0", "0", "2", "0", "0"}},
      {"country, Russia as one", ConfKey::kContestMnovitely9, {"0", "0", "2", "0", "2"}},
  };
  // DL1AAA earns 2 under each type, and DL2BBB, with the same areas, repeats it. UA3B earns 2
  // under types 7 and 9 but 0 under type 8, since Russia is not foreign.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession fresh;
    // This resets the previous case's type; the copy also replaces the value SetUp set, hence the
    // next line.
    s.config() = fresh.config();
    s.config().SetBool(ConfKey::kContestMnovitely, false);
    On(c.type);
    s.config().SetInt(ConfKey::kMnCALLzn, 2);
    core::Table log = Log({Qso().Call("W1AW"), Qso().Call("JT1A"), Qso().Call("DL1AAA"),
                           Qso().Call("DL2BBB"), Qso().Call("UA3B")});
    Count(log);
    EXPECT_EQ(Shares(log), c.shares);
  }
}

class MultiplierPassesTest : public MultipliersTest {
 protected:
  // With report_mults_min 3, only I1AAA's QSOs are eligible in the confirmed pass; W1AW and JT1A
  // are credited in the NoLog pass.
  void SetUp() override {
    MultipliersTest::SetUp();
    // DL1AAA confirms two distinct correspondents, I1AAA three.
    s.AddReport("DL1AAA", {Qso().Call("UA3AAA"), Qso().Call("UA9A")});
    s.AddReport("I1AAA", {Qso().Call("UA3AAA"), Qso().Call("UA9A"), Qso().Call("DL1AAA")});
    s.judging().report_mults = true;
    s.judging().report_mults_min = 3;
    s.session.mults_credit = {"W1AW", "JT1A"};
    s.judging().no_report_mults = true;
  }
};

TEST_F(MultiplierPassesTest, AnIneligibleEarlierQsoStillBlocksItsKey) {
  On(ConfKey::kContestMnovitely4);
  // DL1AAA's ineligible 01 stays blank yet takes the key, so I1AAA's 01 earns 0 and only the "+"
  // 02 counts: 1.
  core::Table confirmed = Log({Qso().Call("DL1AAA").Rcvd("01"), Qso().Call("I1AAA").Rcvd("01"),
                               Qso().Call("I1AAA").Rcvd("02").Mark("+")});
  EXPECT_EQ(Count(confirmed, Pass::kConfirmed), "1");
  EXPECT_EQ(Shares(confirmed), (Cells{"", "0", "1"}));
}

TEST_F(MultiplierPassesTest, NoLogPassCountsCreditedUnmarkedQsos) {
  struct Case {
    std::string name;
    std::string grouped;
    Cells shares;
  };
  // A confirmed MOSCOW comes first; NoLog QSOs never share a group with anything.
  for (const Case& c : std::vector<Case>{{"grouped", "+", {"9", "2", "2", "", "2"}},
                                         {"each key its own", "", {"9", "0", "2", "", "0"}}}) {
    SCOPED_TRACE(c.name);
    On(ConfKey::kContestMnovitely2);
    SetRows(s.config(), ConfTable::kSGMnovRaport, {{"MO", "", "-1", "", c.grouped, "2"}});
    // With "+", keys go through the group test, which is never true in the NoLog pass, so every
    // credited row earns 2, repeats included. Without it, exact repeats of MOSCOW and MOS earn 0.
    // K1AR is not credited and stays blank.
    core::Table log =
        Log({Qso().Call("I1AAA").Rcvd("MOSCOW"), Qso().Call("W1AW").Mark("").Rcvd("MOSCOW"),
             Qso().Call("JT1A").Mark("").Rcvd("MOS"), Qso().Call("K1AR").Mark("").Rcvd("MOSKVA"),
             Qso().Call("JT1A").Mark("").Rcvd("MOS")});
    // The expected 9 shows that the NoLog pass leaves this confirmed row's share alone.
    log.SetCell(1, ReportCol::kMult, "9");
    Count(log, Pass::kNoLog);
    EXPECT_EQ(Shares(log), c.shares);
  }
}

TEST_F(MultiplierPassesTest, GroupsInTheConfirmedPassNeedAPlusInTheEarlierMark) {
  On(ConfKey::kContestMnovitely2);
  s.judging().report_mults = false;
  SetRows(s.config(), ConfTable::kSGMnovRaport, {{"MO", "", "-1", "", "+", "2"}});
  core::Table log = Log({Qso().Mark("??").Rcvd("MOSCOW"), Qso().Rcvd("MOS"), Qso().Rcvd("MOSKVA")});
  EXPECT_EQ(Count(log, Pass::kConfirmed), "2");
  EXPECT_EQ(Shares(log), (Cells{"", "2", "0"}));
}

TEST_F(MultiplierPassesTest, OwnExchangeIsOneMoreMultiplierWhenNobodySentIt) {
  struct Case {
    std::string name;
    std::vector<ConfKey> types;
    std::vector<std::string> received;
    bool by_band;
    std::string confirmed, claimed;
  };
  // The own exchange is 05X; the claimed pass has no own multiplier.
  const std::vector<Case> cases = {
      {"exchange not worked", {ConfKey::kContestMnovitely4}, {"01", "02"}, false, "3", "2"},
      {"exchange worked", {ConfKey::kContestMnovitely4}, {"01", "05X"}, false, "2", "2"},
      {"not with a band split", {ConfKey::kContestMnovitely4}, {"01", "02"}, true, "2", "2"},
      {"prefix ignores case", {ConfKey::kContestMnovitely6}, {"05x", "ab"}, false, "2", "2"},
      {"prefix not worked", {ConfKey::kContestMnovitely6}, {"06", "ab"}, false, "3", "2"},
      {"pattern weight of the last QSO",
       {ConfKey::kContestMnovitely2, ConfKey::kContestMnovitely4},
       {"0A", "0B"},
       false,
       "16",
       "10"},
  };
  // The confirmed pass adds the own 05X when nobody sent it: 2 + 1 = 3. A received 05X, a prefix
  // 05x matched regardless of case, or a band split leave it at 2. In the last case, claimed 10 =
  // 3 + 5 + 1 + 1 with type 4, and confirmed adds B's 5 from the last QSO plus 1, giving 16.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession fresh;
    s.config() = fresh.config();
    s.judging().report_mults = false;
    s.config().SetBool(ConfKey::kContestMnovitely, false);
    On(ConfKey::kContestMnovitelyMy);
    for (ConfKey type : c.types) On(type);
    s.config().SetBool(ConfKey::kContestMnovitelyBand, c.by_band);
    SetRows(s.config(), ConfTable::kSGMnovRaport,
            {{"A", "", "-1", "", "", "3"}, {"B", "", "-1", "", "", "5"}});
    std::vector<Qso> qsos;
    for (const std::string& exchange : c.received) {
      qsos.push_back(Qso().Rcvd(exchange).Sent("05X"));
    }
    core::Table log = Log(qsos);
    EXPECT_EQ(Count(log, Pass::kConfirmed), c.confirmed);
    EXPECT_EQ(Count(log, Pass::kClaimed), c.claimed);
  }
}

TEST(MultiplierTableTest, WeightOfTheFirstApplyingRow) {
  // Rows are tried in order, and the first one that applies supplies the weight and the group
  // flag.
  core::Table rows(1, 6);
  rows.AppendRow({"MO", "", "9", "", "+", "3"});
  rows.AppendRow({"MO", "", "-1", "CW", "", "2"});
  rows.AppendRow({"MOS", "", "-1", "", "+", "5"});
  rows.AppendRow({"", "", "-1", "", "", "7"});  // an empty pattern matches nothing
  const MultiplierTable table(rows);
  struct Case {
    std::string key;
    int band;
    std::string mode;
    int weight;
    bool grouped;
  };
  for (const Case& c : std::vector<Case>{{"MOSCOW", 9, "SSB", 3, true},
                                         {"moscow", 4, "CW", 2, false},
                                         {"MOSCOW", 4, "SSB", 5, true},
                                         {"MO", 4, "SSB", 0, false},
                                         {"KIEV", 9, "CW", 0, false}}) {
    SCOPED_TRACE(c.key + " " + std::to_string(c.band) + " " + c.mode);
    // MOSCOW on band 9 hits row 1 (3, grouped). moscow on band 4 CW hits row 2, case ignored (2).
    // MOSCOW on band 4 SSB fails row 2's mode and takes row 3 (5, grouped). MO misses rows 1 and 2
    // by band and mode and is shorter than MOS; KIEV matches nothing. Both get 0.
    const TableWeight w = MultiplierTableWeight(table, c.key, c.band, c.mode);
    EXPECT_EQ(w.weight, c.weight);
    EXPECT_EQ(w.grouped, c.grouped);
  }
  // In the claimed pass the last flag does not matter, the confirmed pass groups only with it, and
  // the NoLog pass never groups.
  EXPECT_TRUE(SameMultiplierGroup("MOSCOW", "amo", table, Pass::kClaimed, false));
  EXPECT_FALSE(SameMultiplierGroup("MOSCOW", "KIEV", table, Pass::kClaimed, true));
  EXPECT_TRUE(SameMultiplierGroup("MOSCOW", "MOS", table, Pass::kConfirmed, true));
  EXPECT_FALSE(SameMultiplierGroup("MOSCOW", "MOS", table, Pass::kConfirmed, false));
  EXPECT_FALSE(SameMultiplierGroup("MOSCOW", "MOS", table, Pass::kNoLog, true));
}

TEST_F(MultipliersTest, AQsoWhoseWeightOrBandCannotBeReadIsLeftOut) {
  On(ConfKey::kContestMnovitely2);
  On(ConfKey::kContestMnovitely4);
  SetRows(
      s.config(), ConfTable::kSGMnovRaport,
      {{"KI", "", "-1", "", "", "x"}, {"OD", "", "b", "", "", "1"}, {"MO", "", "-1", "", "", "1"}});
  // The unreadable weight x, band b and band 14.0.0 leave those QSOs blank, yet their keys count
  // as seen, so the later MOSCOW earns 0.
  core::Table log =
      Log({Qso().Rcvd("KIEV"), Qso().Rcvd("ODESSA"), Qso().Rcvd("MOSCOW").Band("14.0.0"),
           Qso().Rcvd("MOSCOW"), Qso().Rcvd("KIEV").Band("7000")});
  EXPECT_EQ(Count(log), "0") << "MOSCOW was seen, KIEV too, though neither counted";
  EXPECT_EQ(Shares(log), (Cells{"", "", "", "0", ""}));
}

}  // namespace
}  // namespace quillmar::scoring::test
