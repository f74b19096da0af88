// The table look-ups of rules 6 to 9 and the passes that use them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numbers.h"
#include "points_fixture.h"
#include "scoring/points.h"

namespace quillmar::scoring::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Cutting the table to one row keeps row 0 and drops rows set by an earlier call. The given rows
// are then appended after it.
void SetRows(contest::ContestConfig& config, ConfTable which, const Rows& rows) {
  core::Table& table = config.MutableTable(which);
  table.SetRowCount(1);
  for (const auto& row : rows) table.AppendRow(row);
}

// SGOchki rows: kind, points, same country, other country, same group, other group.
const Rows kCountryRows = {
    {"DXCC", "1", "+", "", "", ""},   // same country
    {"DXCC", "2", "", "+", "", ""},   // other country
    {"DXCC", "3", "", "+", "+", ""},  // other country, same group
    {"WAE", "9", "", "+", "", ""},    // not a DXCC row
    {"DXCC", "4", "+", "", "+", ""},  // same country and group
    {"DXCC", "5", "", "+", "", "+"},  // other country and group
    {"DXCC", "8", "+", "+", "", ""},  // a pattern that never holds
};

// Each matching DXCC row replaces the result, so the last match wins. RK3B matches rows "1" and
// "4", giving 4. DL1AAA matches "2" and "3", giving 3. UA9A matches "2" and "5", giving 5. The WAE
// row's 9 is never taken.
TEST(PointsTablesTest, CountryTableTakesTheLastMatchingRow) {
  struct Case {
    std::string name;
    std::string call;
    std::string cal_str;  // "-" keeps the default
    int expected;
  };
  const std::vector<Case> cases = {
      {"same country and group", "RK3B", "-", 4},
      {"other country, same group", "DL1AAA", "-", 3},
      {"other country and group", "UA9A", "-", 5},
      // Rows 2 and 3 match first, the first "1010" row then ends the scan.
      {"Kaliningrad takes the first 1010 row", "UA2F", "-", 4},
      {"maritime mobile by default", "DL1AAA/MM", "-", 5},
      {"another call part", "DL1AAA/AM", "/AM", 11},
      {"no call part: the table decides", "UA9A/MM", "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    SetRows(s.config(), ConfTable::kSGOchki, kCountryRows);
    // By default a "/MM" call scores 5 from the table. Setting kCalStr to "/AM" with 11 points
    // makes calls with that part score 11. An empty kCalStr leaves "/MM" to the table, as for the
    // plain call.
    if (c.cal_str != "-") {
      s.config().SetText(ConfKey::kCalStr, c.cal_str);
      s.config().SetInt(ConfKey::kCalStrOchki, 11);
    }
    auto ctx = s.Context();
    EXPECT_EQ(DxccPoints(*ctx, "UA3AAA", c.call), c.expected);
  }
}

// The last matching row holds "two", so the result is 0 rather than the earlier row's 2.
TEST(PointsTablesTest, CountryTableCellThatIsNoNumberGivesZero) {
  ScoringSession s;
  SetRows(s.config(), ConfTable::kSGOchki,
          {{"DXCC", "2", "", "+", "", ""}, {"DXCC", "two", "", "+", "", ""}});
  auto ctx = s.Context();
  EXPECT_EQ(DxccPoints(*ctx, "UA3AAA", "DL1AAA"), 0);
  EXPECT_EQ(DxccPoints(*ctx, "UA3AAA", "RK3B"), 0) << "no matching row";
}

// The row columns are: factor, an empty column, band key, mode, operator, operand, and an
// equal-locator count. A row of the band scores factor × km. A later row of the matching mode
// replaces that, applying + or * with its operand: 3 × 100 + 50 = 350, and 1.5 × 100 × 2 = 300.
// Equal locators score factor × count, 2 × 5 = 10, or the granted 7.
TEST(PointsTablesTest, DistanceTableAppliesRowsOfTheBand) {
  struct Case {
    std::string name;
    Rows rows;
    std::string their;
    int band;
    std::string mode;
    bool equal_points;
    double expected;
  };
  // KO85UT to KO86CD is 100 km; KO85UT to itself 0 km.
  const std::vector<Case> cases = {
      {"factor", {{"2", "", "9", "", "", "", "0"}}, "KO86CD", 9, "CW", false, 200},
      {"other band", {{"2", "", "9", "", "", "", "0"}}, "KO86CD", 10, "CW", false, 0},
      {"mode row with +, last row wins",
       {{"1", "", "9", "", "", "", "0"}, {"3", "", "9", "CW", "+", "50", "0"}},
       "KO86CD",
       9,
       "CW",
       false,
       350},
      {"mode row of another mode",
       {{"1", "", "9", "", "", "", "0"}, {"3", "", "9", "CW", "+", "50", "0"}},
       "KO86CD",
       9,
       "SSB",
       false,
       100},
      {"mode row with *", {{"1.5", "", "9", "SSB", "*", "2", "0"}}, "KO86CD", 9, "SSB", false, 300},
      {"mode row without operator",
       {{"0.25", "", "9", "SSB", "", "", "0"}},
       "KO86CD",
       9,
       "SSB",
       false,
       25},
      {"unknown operator leaves the result",
       {{"1", "", "9", "", "", "", "0"}, {"3", "", "9", "CW", "/", "2", "0"}},
       "KO86CD",
       9,
       "CW",
       false,
       100},
      {"equal locators, count", {{"2", "", "9", "", "", "", "5"}}, "KO85UT", 9, "CW", false, 10},
      {"equal locators, granted points",
       {{"2", "", "9", "", "", "", "5"}},
       "KO85UT",
       9,
       "CW",
       true,
       7},
      {"invalid locator", {{"2", "", "9", "", "", "", "0"}}, "KO8", 9, "CW", false, 0},
      {"factor not a number", {{"x", "", "9", "", "", "", "0"}}, "KO86CD", 9, "CW", false, 0},
      {"band of another row not a number",
       {{"2", "", "9", "", "", "", "0"}, {"1", "", "2m", "", "", "", "0"}},
       "KO86CD",
       9,
       "CW",
       false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    SetRows(s.config(), ConfTable::kSGOchkiQRB3, c.rows);
    s.config().SetBool(ConfKey::kContestPodsOchki_Dopoln_QRBw, c.equal_points);
    s.config().SetInt(ConfKey::kContestPodsOchki_Dopoln_QRBwZn, 7);
    auto ctx = s.Context();
    // The own locator is passed lower-case and still equals KO85UT. A band cell that is not a
    // number in any row turns the whole look-up into 0.
    EXPECT_DOUBLE_EQ(QrbTablePoints(*ctx, "ko85ut", c.their, c.band, c.mode), c.expected);
  }
}

// Three sweeps run in order: band and mode, band only, then mode only. A match in a later sweep
// replaces an earlier one, and within a sweep the later row wins. So (9, CW) gets 5 then 3, and
// (9, SSB) gets 3 then 7. (10, CW) rows give 4 then 6. (11, CW) matches nothing and gets 0.
TEST(PointsTablesTest, BandModeTableSweepsInOrder) {
  // Rows: points, -, band, mode, -.
  const Rows rows = {
      {"5", "", "9", "CW", ""},                               // band and mode
      {"3", "", "9", "", ""},                                 // band only: beats band and mode
      {"7", "", "-1", "SSB", ""},                             // mode only: beats band only
      {"4", "", "10", "CW", ""},  {"6", "", "10", "CW", ""},  // the later match of a sweep wins
      {"9", "", "-1", "", ""},                                // neither: never matches
  };
  struct Case {
    int band;
    std::string mode;
    int expected;
  };
  ScoringSession s;
  SetRows(s.config(), ConfTable::kSGOchkiQSOBM, rows);
  auto ctx = s.Context();
  for (const Case& c : std::vector<Case>{{9, "CW", 3},
                                         {9, "SSB", 7},
                                         {10, "CW", 6},
                                         {10, "FM", 0},
                                         {-1, "SSB", 7},
                                         {11, "CW", 0}}) {
    SCOPED_TRACE(std::to_string(c.band) + " " + c.mode);
    EXPECT_EQ(BandModePoints(*ctx, c.band, c.mode), c.expected);
  }
  Rows bad = rows;
  // The appended "x" row on band 9 turns the band 9 look-up into 0.
  bad.push_back({"x", "", "9", "", ""});
  SetRows(s.config(), ConfTable::kSGOchkiQSOBM, bad);
  EXPECT_EQ(BandModePoints(*ctx, 9, "CW"), 0);
  EXPECT_EQ(BandModePoints(*ctx, 10, "CW"), 6) << "the bad row is never read for band 10";
}

// Each SG_CTY row gives a country entry's first line in the country file lines: Kaliningrad at 0,
// Moscow at 3, Germany at 6. List k, from 0 to 2, is switched on with an entry name and the points
// its calls score.
class CallListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.config().SetCountryFileLines({
        "Kaliningrad:  15:  29:  EU:   54.72:   -20.52:    -2.0:  UA2:",
        "    UA2,RA2,",
        "    =R2FAA;",
        "Moscow:  16:  29:  EU:   55.75:   -37.62:    -3.0:  UA3:",
        "    UA3A,RA3A, R3A,",
        "    RK3A;",
        "Germany:  14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:",
        "    =DL1ABC,DA;",
    });
    SetRows(s.config(), ConfTable::kSG_CTY,
            {{"Kaliningrad", "0"}, {"Moscow", "3"}, {"Germany", "6"}});
    List(0, "Kaliningrad", 10);
    List(1, "Moscow", 20);
  }
  void List(int k, const std::string& entry, int value) {
    const ConfKey on[] = {ConfKey::kBoolCBDBE1, ConfKey::kBoolCBDBE2, ConfKey::kBoolCBDBE3};
    const ConfKey name[] = {ConfKey::kCBDBE1, ConfKey::kCBDBE2, ConfKey::kCBDBE3};
    const ConfKey points[] = {ConfKey::kCBDBE1_Zn, ConfKey::kCBDBE2_Zn, ConfKey::kCBDBE3_Zn};
    s.config().SetBool(on[k], true);
    s.config().SetText(name[k], entry);
    s.config().SetInt(points[k], value);
  }
  ScoringSession s;
};

// A call scores a list's value when it begins with a prefix token of that list's entry, with
// tokens split at commas and blanks. An "=" inside the list stays part of its token, so "=R2FAA"
// never matches R2FAA. Calls that no switched-on list takes get kBoolCBDBE_Dr_Zn, here 1.
TEST_F(CallListsTest, ACallBeginningWithATokenOfAListScoresItsValue) {
  s.config().SetBool(ConfKey::kBoolCBDBE_Dr, true);
  s.config().SetInt(ConfKey::kBoolCBDBE_Dr_Zn, 1);
  auto ctx = s.Context();
  struct Case {
    std::string call;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{"UA2ABC", 10},
                                         {"RK3AB", 20},  // second prefix line
                                         {"R3AX", 20},   // blank-separated token
                                         {"R2FAA", 1},   // "=" kept inside the list
                                         {"DL1ABC", 1},  // list 3 is off
                                         {"W1AW", 1}}) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(CallListPoints(*ctx, c.call), c.expected);
  }
}

// List 1 names an entry absent from SG_CTY and is skipped. Germany's token list starts with
// "=DL1ABC", and DL1ABC scores 30. DL2ABC matches no token and, with kBoolCBDBE_Dr off, scores 0.
// Once list 2 also names Kaliningrad, a context built afterwards gives UA2ABC the later list's 30.
TEST_F(CallListsTest, LaterListsOverrideAndMissingEntriesAreSkipped) {
  List(1, "Nowhere", 20);
  List(2, "Germany", 30);
  auto ctx = s.Context();
  EXPECT_EQ(CallListPoints(*ctx, "UA2ABC"), 10);
  EXPECT_EQ(CallListPoints(*ctx, "DL1ABC"), 30) << "the list's leading \"=\" is removed";
  EXPECT_EQ(CallListPoints(*ctx, "DL2ABC"), 0);
  List(2, "Kaliningrad", 30);
  auto fresh = s.Context();
  EXPECT_EQ(CallListPoints(*fresh, "UA2ABC"), 30);
}

TEST_F(CallListsTest, AnUnreadableEntryLineScoresNothing) {
  // Moscow's line number is not a number. Then no call scores, not even UA2ABC from the readable
  // Kaliningrad entry.
  SetRows(s.config(), ConfTable::kSG_CTY, {{"Kaliningrad", "0"}, {"Moscow", "three"}});
  s.config().SetBool(ConfKey::kBoolCBDBE_Dr, true);
  auto ctx = s.Context();
  EXPECT_EQ(CallListPoints(*ctx, "UA2ABC"), 0);
  EXPECT_EQ(CallListPoints(*ctx, "W1AW"), 0);
}

// Two equal QSOs score the same cell each, so the claimed total is twice that cell. Rule 6 gives
// DL1AAA 3. Rule 7 gives 1.505 × 100 km = 150.5. Rule 8 gives 3, as frequency 14025 falls on band
// key 4.
TEST(PointsTablesTest, TableRulesWriteTheirPointsIntoTheReport) {
  struct Case {
    std::string name;
    int rule;
    ConfTable table;
    Rows rows;
    Qso qso;
    std::string cell;
  };
  const std::vector<Case> cases = {
      {"country", 6, ConfTable::kSGOchki, kCountryRows, Qso().Call("DL1AAA"), "3"},
      {"distance, decimal",
       7,
       ConfTable::kSGOchkiQRB3,
       {{"1.505", "", "9", "", "", "", "0"}},
       Qso().Rcvd("KO86CD").Sent("KO85UT").Band("144"),
       "150.5"},
      {"band and mode",
       8,
       ConfTable::kSGOchkiQSOBM,
       {{"3", "", "4", "", ""}},
       Qso().Band("14025"),
       "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    s.config().SetInt(ConfKey::kContestPodsOchki, c.rule);
    SetRows(s.config(), c.table, c.rows);
    const std::size_t r = s.AddReport("UA3AAA", {c.qso, c.qso});
    auto ctx = s.Context();
    const double cell = std::stod(c.cell);
    EXPECT_EQ(ClaimedPoints(*ctx, r), core::FormatNumber(2 * cell));
    EXPECT_EQ(s.Points(r), (std::vector<std::string>{c.cell, c.cell}));
  }
}

// The row with band −1 matches any band in its mode. "14.0x" cannot be read as a frequency and
// raises a message for QSO 1, while the "7000" row still scores 3.
TEST(PointsTablesTest, AFrequencyThatIsNoNumberIsReportedUnderBandRules) {
  ScoringSession s;
  s.config().SetInt(ConfKey::kContestPodsOchki, 8);
  SetRows(s.config(), ConfTable::kSGOchkiQSOBM, {{"3", "", "-1", "CW", ""}});
  const std::size_t r = s.AddReport("UA3AAA", {Qso().Band("14.0x"), Qso().Band("7000")});
  auto ctx = s.Context();
  EXPECT_EQ(ClaimedPoints(*ctx, r), "3");
  ASSERT_EQ(s.prompter.entries().size(), 1u);
  EXPECT_NE(s.prompter.entries()[0].text.find("QSO: 1)"), std::string::npos);
}

}  // namespace
}  // namespace quillmar::scoring::test
