// Which QSOs a counted pass takes (correspondents with and without a report), and the QRB
// record table the distance rules fill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "points_fixture.h"
#include "scoring/points.h"

namespace quillmar::scoring::test {
namespace {

using Cells = std::vector<std::string>;

// UA3AAA worked three participants and one station without a report. DL1AAA's report
// confirms two distinct correspondents (one of them twice), I1AAA's three.
class CorrespondentsTest : public ::testing::Test {
 protected:
  // Rule 0 gives fixed points per QSO. DL1AAA's report is the second one added, so the later tests
  // reach it as Table(1). W1AW and JT1A are unmarked in the own report. They are the only stations
  // on the points and multiplier credit lists, which only the NoLog pass reads.
  void SetUp() override {
    s.config().SetInt(ConfKey::kContestPodsOchki, 0);
    own = s.AddReport("UA3AAA",
                      {Qso().Call("DL1AAA"), Qso().Call("I1AAA"), Qso().Call("W1AW").Mark(""),
                       Qso().Call("JT1A").Mark(""), Qso().Call("UA9A").Mark("+")});
    s.AddReport("DL1AAA", {Qso().Call("UA3AAA"), Qso().Call("UA9A").Mark("+"), Qso().Call("UA9A"),
                           Qso().Call("JT1A").Mark("")});
    s.AddReport("I1AAA",
                {Qso().Call("UA3AAA"), Qso().Call("UA9A"), Qso().Call("DL1AAA").Mark("+")});
    s.AddReport("UA9A", {});
    s.session.points_credit = {"W1AW"};
    s.session.mults_credit = {"JT1A"};
  }
  ScoringSession s;
  std::size_t own = 0;
};

// With no report minimum set, the three confirmed rows score one point each: DL1AAA, I1AAA and
// UA9A marked "+". Any call, even one that sent no report, counts as a correspondent.
TEST_F(CorrespondentsTest, ConfirmedPassWithoutLimitTakesEveryConfirmedQso) {
  auto ctx = s.Context();
  EXPECT_EQ(CountedPoints(*ctx, own, Pass::kConfirmed), "3");
  EXPECT_TRUE(IsCountedCorrespondent(*ctx, CreditKind::kPoints, "NOBODY", Pass::kConfirmed));
}

// Points need three distinct correspondents confirmed in the station's own report, and multipliers
// need two. DL1AAA confirms only UA3AAA and UA9A, so it passes for multipliers but not for points.
// I1AAA confirms three. UA9A's empty report confirms nothing. Of the own report's confirmed rows,
// only I1AAA's (the second) then scores, so the total is "1".
TEST_F(CorrespondentsTest, ConfirmedPassWithLimitNeedsEnoughDistinctCorrespondents) {
  struct Case {
    std::string call;
    int minimum;
    bool points;
  };
  s.judging().report_points = true;
  s.judging().report_points_min = 3;
  s.judging().report_mults = true;
  s.judging().report_mults_min = 2;
  auto ctx = s.Context();
  for (const Case& c : std::vector<Case>{{"DL1AAA", 3, false},
                                         {"I1AAA", 3, true},
                                         {"UA9A", 3, false},     // an empty report
                                         {"W1AW", 3, false}}) {  // no report at all
    SCOPED_TRACE(c.call);
    EXPECT_EQ(IsCountedCorrespondent(*ctx, CreditKind::kPoints, c.call, Pass::kConfirmed),
              c.points);
  }
  EXPECT_TRUE(IsCountedCorrespondent(*ctx, CreditKind::kMultipliers, "DL1AAA", Pass::kConfirmed));
  EXPECT_EQ(CountedPoints(*ctx, own, Pass::kConfirmed), "1");
  EXPECT_EQ(s.Points(own), (Cells{"", "1", "", "", ""}));
}

// Row 4 of DL1AAA's report is its unmarked JT1A QSO. Marking it "++" gives DL1AAA a third distinct
// correspondent. The context keeps answering from the marks it already read until MarksChanged is
// called with that report's index.
TEST_F(CorrespondentsTest, ChangedMarksAreSeenAfterMarksChanged) {
  s.judging().report_points = true;
  s.judging().report_points_min = 3;
  auto ctx = s.Context();
  EXPECT_FALSE(IsCountedCorrespondent(*ctx, CreditKind::kPoints, "DL1AAA", Pass::kConfirmed));
  s.Table(1).SetCell(4, ReportCol::kMark, "++");
  EXPECT_FALSE(IsCountedCorrespondent(*ctx, CreditKind::kPoints, "DL1AAA", Pass::kConfirmed));
  ctx->MarksChanged(1);
  EXPECT_TRUE(IsCountedCorrespondent(*ctx, CreditKind::kPoints, "DL1AAA", Pass::kConfirmed));
}

// W1AW (row 3) is on the points credit list and JT1A (row 4) on the multiplier list, and both rows
// are unmarked. The NoLog points flag takes rows of either list. The multiplier flag alone takes
// only the JT1A row.
TEST_F(CorrespondentsTest, NoLogPassTakesUnmarkedQsosWithCreditedStations) {
  struct Case {
    std::string name;
    bool points, mults;
    std::string total;
    Cells cells;
  };
  const std::vector<Case> cases = {
      {"nothing credited", false, false, "0", {"", "", "", "", ""}},
      {"points list", true, false, "1", {"", "", "1", "", ""}},
      {"either list counts for points", true, true, "2", {"", "", "1", "1", ""}},
      {"multiplier list alone", false, true, "1", {"", "", "", "1", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Data rows start at 1. Clearing their points cells makes each case begin from empty cells
    // rather than from the previous case's output.
    for (std::size_t row = 1; row < s.Table(own).RowCount(); ++row) {
      s.Table(own).SetCell(row, ReportCol::kPoints, "");
    }
    s.judging().no_report_points = c.points;
    s.judging().no_report_mults = c.mults;
    auto ctx = s.Context();
    EXPECT_EQ(CountedPoints(*ctx, own, Pass::kNoLog), c.total);
    EXPECT_EQ(s.Points(own), c.cells);
  }
  // A confirmed QSO with a credited station earns no NoLog points.
  s.judging().no_report_points = true;
  // no_report_mults is still true from the last case. Once W1AW's row is confirmed it drops out,
  // so only JT1A's row scores and the total is 1.
  s.Table(own).SetCell(3, ReportCol::kMark, "++");
  auto ctx = s.Context();
  EXPECT_EQ(CountedPoints(*ctx, own, Pass::kNoLog), "1");
}

// Distance rule 1 with QRB records collected.
class QrbRecordsTest : public ::testing::Test {
 protected:
  // Rule 1 scores the distance between the exchanged locators. The QRB setting makes the counted
  // passes collect records as they score.
  void SetUp() override {
    s.config().SetInt(ConfKey::kContestPodsOchki, 1);
    s.config().SetBool(ConfKey::kQTHLocDopolnKontrNumb, true);
    s.session.settings.show_max_correspondent_qrb = true;
  }
  ScoringSession s;
};

// Only three of the six rows give records. The second UA3B row on 144 repeats a call and band,
// UA3D's "KO8" is no locator, and UA3E is unmarked so the confirmed pass skips it. Band 144 is key
// 9 and 432 is key 10. KO86CD lies 100 km from home and KO86PQ 101 km.
TEST_F(QrbRecordsTest, CountedPassesRecordEachCallAndBandOnce) {
  const std::size_t r =
      s.AddReport("UA3AAA", {Qso().Call("UA3B").Rcvd("KO86CD").Sent("ko85ut").Band("144"),
                             Qso().Call("UA3B").Rcvd("KO86PQ").Sent("KO85UT").Band("144"),
                             Qso().Call("UA3B").Rcvd("KO86PQ").Sent("KO85UT").Band("432"),
                             Qso().Call("UA3C").Rcvd("KO85").Sent("KO85UT").Band("144"),
                             Qso().Call("UA3D").Rcvd("KO8").Sent("KO85UT").Band("144"),
                             Qso().Call("UA3E").Mark("").Rcvd("KO86CD").Sent("KO85UT")});
  auto ctx = s.Context();
  ClaimedPoints(*ctx, r);
  EXPECT_EQ(ctx->qrb_records().Size(), 0u) << "the claimed pass records nothing";
  // Running the counted pass twice still leaves three records, so a repeated pass adds no
  // duplicates.
  CountedPoints(*ctx, r, Pass::kConfirmed);
  CountedPoints(*ctx, r, Pass::kConfirmed);
  const auto& records = ctx->qrb_records().Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].own_call, "UA3AAA");
  EXPECT_EQ(records[0].call, "UA3B");
  // The sent locator was entered as "ko85ut" and is recorded upper-cased.
  EXPECT_EQ(records[0].own_locator, "KO85UT");
  EXPECT_EQ(records[0].km, 100);
  EXPECT_EQ(records[0].band, 9);
  EXPECT_EQ(records[1].band, 10);
  // UA3C sent only the four-character "KO85" and is still recorded.
  EXPECT_EQ(records[2].call, "UA3C");
  EXPECT_EQ(ctx->qrb_records().Longest(9)->call, "UA3B");
  EXPECT_EQ(ctx->qrb_records().Longest(10)->km, 101);
  EXPECT_FALSE(ctx->qrb_records().Longest(11).has_value());
  // The records' own table starts its data at row 1, so the first record's distance is read from
  // row 1.
  const core::Table table = ctx->qrb_records().AsTable();
  EXPECT_EQ(table.DataRowCount(), 3u);
  EXPECT_EQ(table.Cell(1, QrbRecordCol::kKm), "100");
}

// Add refuses a second record for the same call and band even when it is farther (300 km). Of two
// equal 100 km distances, the first one added stays the longest.
TEST_F(QrbRecordsTest, LongestTakesTheFirstOfEqualDistances) {
  QrbRecordTable table;
  EXPECT_TRUE(table.Add({"A", "B", "KO85UT", "KO86CD", 100, 9}));
  EXPECT_TRUE(table.Add({"A", "C", "KO85UT", "KO86CD", 100, 9}));
  EXPECT_FALSE(table.Add({"A", "B", "KO85UT", "KO95AA", 300, 9}));
  EXPECT_EQ(table.Longest(9)->call, "B");
}

// With the setting off the distance rule still scores 100 points, but no record is kept.
TEST_F(QrbRecordsTest, NothingIsRecordedWithoutTheSetting) {
  s.session.settings.show_max_correspondent_qrb = false;
  const std::size_t r = s.AddReport("UA3AAA", {Qso().Rcvd("KO86CD").Sent("KO85UT")});
  auto ctx = s.Context();
  EXPECT_EQ(CountedPoints(*ctx, r, Pass::kConfirmed), "100");
  EXPECT_EQ(ctx->qrb_records().Size(), 0u);
}

}  // namespace
}  // namespace quillmar::scoring::test
