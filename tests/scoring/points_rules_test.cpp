// The points rules as whole passes over a report: what each QSO scores, what column 13 and
// the mirror table get, and the totals of the claimed and counted passes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "points_fixture.h"
#include "refdata/locator.h"
#include "scoring/points.h"

namespace quillmar::scoring::test {
namespace {

using Cells = std::vector<std::string>;

// Home locator used as the sent exchange. KO86CD lies 100 km from it once rounded.
constexpr std::string_view kHome = "KO85UT";

// No points rule is configured, so every pass totals 0 and the points cells stay empty.
TEST(PointsRulesTest, NoRuleScoresNothingAndWritesNothing) {
  ScoringSession s;
  const std::size_t r = s.AddReport("UA3AAA", {Qso().Mark("++"), Qso().Mark("")});
  auto ctx = s.Context();
  EXPECT_EQ(ClaimedPoints(*ctx, r), "0");
  EXPECT_EQ(CountedPoints(*ctx, r, Pass::kConfirmed), "0");
  EXPECT_EQ(CountedPoints(*ctx, r, Pass::kNoLog), "0");
  EXPECT_EQ(s.Points(r), (Cells{"", ""}));
}

// Rule 0 gives two points per QSO. The claimed pass takes all of the first ten rows, including the
// unmarked ones and the last mark: 10 × 2 = 20. The two filtered rows, at indexes 10 and 11, stay
// empty.
TEST(PointsRulesTest, FixedPointsCountClaimedAndConfirmedRows) {
  ScoringSession s;
  s.config().SetInt(ConfKey::kContestPodsOchki, 0);
  s.config().SetInt(ConfKey::kContestPodsOchki_KolwoQSO, 2);
  std::vector<Qso> qsos;
  for (const char* mark : {"++", "+", "++", "", "++", "+", "", "++", "++", "Нет отчета"}) {
    qsos.push_back(Qso().Mark(mark));
  }
  // Taken out by the filter: neither claimed nor confirmed.
  qsos.push_back(Qso().Mark("---"));
  qsos.push_back(Qso().Mark("Снято фильтром"));
  const std::size_t r = s.AddReport("UA3AAA", qsos);
  auto ctx = s.Context();

  EXPECT_EQ(ClaimedPoints(*ctx, r), "20");
  const Cells claimed = s.Points(r);
  EXPECT_EQ(claimed[0], "2");
  EXPECT_EQ(claimed[10], "");
  EXPECT_EQ(claimed[11], "");
  EXPECT_EQ(s.Mirror(r).Cell(1, ReportCol::kPoints), "") << "the claimed pass keeps the mirror";

  // Row 4 is the first unmarked QSO. Clearing its claimed cell shows that the confirmed pass
  // leaves it alone. Seven rows carry "++" or "+", so 7 × 2 = 14. Only this pass writes the mirror
  // table.
  s.Table(r).SetCell(4, ReportCol::kPoints, "");
  EXPECT_EQ(CountedPoints(*ctx, r, Pass::kConfirmed), "14");
  EXPECT_EQ(s.Mirror(r).Cell(1, ReportCol::kPoints), "2");
  EXPECT_EQ(s.Table(r).Cell(4, ReportCol::kPoints), "") << "an unconfirmed row takes no part";
}

struct DistanceCase {
  std::string name;
  std::string own, their;
  bool equal_points;
  std::string mark;
  std::string cell;  // column 13 after the confirmed pass
  std::string total;
};

// The expected "100" is first checked against the same locator functions the rule uses, so the
// cases below rest on a known distance.
TEST(PointsRulesTest, DistanceRuleScoresRoundedKilometres) {
  const std::string km =
      std::to_string(refdata::RoundedKm(refdata::LocatorQrb(kHome, "KO86CD").distance_km));
  ASSERT_EQ(km, "100");
  // Equal locators score 0 unless kContestPodsOchki_Dopoln_QRBw is on, in which case the granted
  // value 7 is scored. "599" scores 0 even with it on, and upper and lower case give the same
  // distance.
  const std::vector<DistanceCase> cases = {
      {"distance", "KO85UT", "KO86CD", false, "++", "100", "100"},
      {"lower case", "ko85ut", "ko86cd", false, "++", "100", "100"},
      {"equal, no points", "KO85UT", "KO85UT", false, "++", "0", "0"},
      {"equal, granted", "KO85UT", "ko85ut", true, "++", "7", "7"},
      {"not a locator", "KO85UT", "599", true, "++", "0", "0"},
      {"Y is no field letter", "KO85UT", "KO86CY", false, "++", "0", "0"},
      // Validity is checked before the row's part in the pass.
      {"invalid, unconfirmed", "KO85UT", "KO8", false, "", "0", "0"},
      {"valid, unconfirmed", "KO85UT", "KO86CD", false, "", "", "0"},
  };
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    s.config().SetInt(ConfKey::kContestPodsOchki, 1);
    s.config().SetBool(ConfKey::kQTHLocDopolnKontrNumb, true);
    s.config().SetBool(ConfKey::kContestPodsOchki_Dopoln_QRBw, c.equal_points);
    s.config().SetInt(ConfKey::kContestPodsOchki_Dopoln_QRBwZn, 7);
    // Each case builds a fresh session with a single QSO, so the points list, mirror and received
    // cell all refer to row 1.
    const std::size_t r = s.AddReport("UA3AAA", {Qso().Mark(c.mark).Rcvd(c.their).Sent(c.own)});
    auto ctx = s.Context();
    EXPECT_EQ(CountedPoints(*ctx, r, Pass::kConfirmed), c.total);
    EXPECT_EQ(s.Points(r), Cells{c.cell});
    EXPECT_EQ(s.Mirror(r).Cell(1, ReportCol::kPoints), c.cell);
    EXPECT_EQ(s.Table(r).Cell(1, ReportCol::kRcvdExch), c.their) << "the cell is not upper-cased";
  }
}

// Each case leaves one switch unset and scores nothing, leaving the cell empty, though the QSO has
// valid locators on 144. The cases are rule 1 with the locator exchange off, rule 1 with
// kWTochKratTelo 2, and rule 4 with kWTochKratTelo 0.
TEST(PointsRulesTest, DistanceRulesNeedTheirSwitches) {
  struct Case {
    std::string name;
    int rule;
    bool locator_exchange;
    int template_mode;
  };
  for (const Case& c : std::vector<Case>{{"no locator exchange", 1, false, 1},
                                         {"no template", 1, true, 2},
                                         {"two bands, no template", 4, true, 0}}) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    s.config().SetInt(ConfKey::kContestPodsOchki, c.rule);
    s.config().SetBool(ConfKey::kQTHLocDopolnKontrNumb, c.locator_exchange);
    s.config().SetInt(ConfKey::kWTochKratTelo, c.template_mode);
    s.config().SetInt(ConfKey::kContestPodsOchki_QRB2_1, 1);
    const std::size_t r = s.AddReport("UA3AAA", {Qso().Rcvd("KO86CD").Sent("KO85UT").Band("144")});
    auto ctx = s.Context();
    EXPECT_EQ(ClaimedPoints(*ctx, r), "0");
    EXPECT_EQ(s.Points(r), Cells{""});
  }
}

// Rule 4 multiplies the 100 km by a per-band factor. Factor 2 on band key 9 (144) gives 200, and
// factor 3 on band key 10 (432) gives 300. Another band, or a frequency outside the plan, gives 0.
// When both keys are 9 the second factor applies, giving 300. Equal locators score the granted 7
// on any band.
TEST(PointsRulesTest, TwoBandDistanceScoresPerBand) {
  struct Case {
    std::string name;
    std::string band;
    std::string their;
    int band2;
    std::string cell;
  };
  const std::vector<Case> cases = {
      {"first band", "144", "KO86CD", 10, "200"},
      {"second band", "432", "KO86CD", 10, "300"},
      {"other band", "1296", "KO86CD", 10, "0"},
      {"outside the plan", "50", "KO86CD", 10, "0"},
      {"equal band keys: the second wins", "144", "KO86CD", 9, "300"},
      {"equal locators on any band", "1296", "KO85UT", 10, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    s.config().SetInt(ConfKey::kContestPodsOchki, 4);
    s.config().SetInt(ConfKey::kContestPodsOchki_QRB2_1, 2);
    s.config().SetInt(ConfKey::kContestPodsOchki_QRB2_1Band, 9);
    s.config().SetInt(ConfKey::kContestPodsOchki_QRB2_2, 3);
    s.config().SetInt(ConfKey::kContestPodsOchki_QRB2_2Band, c.band2);
    s.config().SetBool(ConfKey::kContestPodsOchki_Dopoln_QRBw, true);
    s.config().SetInt(ConfKey::kContestPodsOchki_Dopoln_QRBwZn, 7);
    const std::size_t r =
        s.AddReport("UA3AAA", {Qso().Rcvd(c.their).Sent(std::string(kHome)).Band(c.band)});
    auto ctx = s.Context();
    EXPECT_EQ(ClaimedPoints(*ctx, r), c.cell);
    EXPECT_EQ(s.Points(r), Cells{c.cell});
  }
}

// Rule 2 scores the absolute difference of the sent and received numbers: 25 − 10 = 15, and |−5 −
// 5| = 10. Rule 3 scores the received value: the cell keeps the text "012" while the total adds
// 12.
TEST(PointsRulesTest, ExchangeRulesReadWholeNumbers) {
  struct Case {
    std::string name;
    int rule;
    std::string sent, received;
    std::string cell, total;
  };
  const std::vector<Case> cases = {
      {"difference", 2, "25", "10", "15", "15"},
      {"difference, negative", 2, "-5", "5", "10", "10"},
      {"value keeps the text", 3, "1", "012", "012", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    s.config().SetInt(ConfKey::kContestPodsOchki, c.rule);
    s.config().SetInt(ConfKey::kZnachDopolnKontrNumb, 1);
    const std::size_t r = s.AddReport("UA3AAA", {Qso().Rcvd(c.received).Sent(c.sent)});
    auto ctx = s.Context();
    EXPECT_EQ(ClaimedPoints(*ctx, r), c.total);
    EXPECT_EQ(s.Points(r), Cells{c.cell});
    EXPECT_TRUE(s.prompter.entries().empty());
  }
  // Without kZnachDopolnKontrNumb set to 1, rule 3 scores nothing.
  ScoringSession off;
  off.config().SetInt(ConfKey::kContestPodsOchki, 3);
  const std::size_t r = off.AddReport("UA3AAA", {Qso().Rcvd("12")});
  EXPECT_EQ(ClaimedPoints(*off.Context(), r), "0") << "ZnachDopolnKontrNumb must be 1";
}

// Under rule 2, "A1" and "x" are not numbers. The unmarked row 3 is still claimed, so rows 1 and 3
// each raise an error message. Only row 2 scores: 7 − 5 = 2.
TEST(PointsRulesTest, AQsoThatCannotBeScoredIsReportedAndThePassGoesOn) {
  ScoringSession s;
  s.config().SetInt(ConfKey::kContestPodsOchki, 2);
  s.config().SetInt(ConfKey::kZnachDopolnKontrNumb, 1);
  const std::size_t r =
      s.AddReport("UA3AAA", {Qso().Rcvd("A1").Sent("5"), Qso().Rcvd("7").Sent("5"),
                             Qso().Mark("").Rcvd("x").Sent("5"), Qso().Mark("---").Rcvd("x")});
  auto ctx = s.Context();
  EXPECT_EQ(ClaimedPoints(*ctx, r), "2");
  ASSERT_EQ(s.prompter.entries().size(), 2u) << "rows 1 and 3; the filtered row takes no part";
  const auto& first = s.prompter.entries()[0];
  EXPECT_EQ(first.title, "Ошибка пересчета очков");
  EXPECT_EQ(first.icon, core::MessageIcon::kError);
  // The message names the report's call and the 1-based number of the failing QSO.
  EXPECT_EQ(first.text,
            "Ошибка (в отчете \"UA3AAA\", QSO: 1) при пересчете очков. Возможно отчет не "
            "соответствует выбранным соревнованиям!");
  EXPECT_NE(s.prompter.entries()[1].text.find("QSO: 3)"), std::string::npos);

  // The counted pass reads both exchanges before it asks whether the row takes part.
  s.prompter.Clear();
  EXPECT_EQ(CountedPoints(*ctx, r, Pass::kConfirmed), "2");
  // Rows 1 and 3 and the filtered row 4 are all read and each raises a message. Only the confirmed
  // row 2 scores.
  EXPECT_EQ(s.prompter.entries().size(), 3u);
}

// Each expected cell is one of 1, 2 or 4, so exactly one of the three rules fired. Same group and
// zone gives the first rule and same group with another zone the second. Another group, or no
// group at all, gives the third.
TEST(PointsRulesTest, ZoneRulesCompareGroupsAndZones) {
  struct Case {
    std::string name;
    std::string call;
    int zone_type;
    std::string cell;
  };
  // UA3AAA: European Russia, group EU, Zone5 16, Zone6 29. Rule values 1, 2, 4.
  const std::vector<Case> cases = {
      {"same group and zone", "RK3B", 0, "1"},
      {"same group, zone 6 equal", "UA2F", 0, "1"},
      {"same group, zone 5 differs", "UA2F", 1, "2"},
      {"other group and zone", "UA9A", 0, "4"},
      {"a call without a hit has no zone and no group", "QQ1A", 0, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    s.config().SetInt(ConfKey::kContestPodsOchki, 5);
    // All three zone rules are switched on with the case's zone type. As the UA2F cases show, type
    // 0 compares Zone6 and type 1 compares Zone5.
    for (auto [on, type, value, points] :
         {std::tuple{ConfKey::kRMOC1, ConfKey::kTip_zonyO1, ConfKey::kRMOzn1, 1},
          std::tuple{ConfKey::kRMOC2, ConfKey::kTip_zonyO2, ConfKey::kRMOzn2, 2},
          std::tuple{ConfKey::kRMOC3, ConfKey::kTip_zonyO3, ConfKey::kRMOzn3, 4}}) {
      s.config().SetBool(on, true);
      s.config().SetInt(type, c.zone_type);
      s.config().SetInt(value, points);
    }
    const std::size_t r = s.AddReport("UA3AAA", {Qso().Call(c.call)});
    auto ctx = s.Context();
    EXPECT_EQ(ClaimedPoints(*ctx, r), c.cell);
    EXPECT_EQ(s.Points(r), Cells{c.cell});
  }
}

// Rule 1 uses zone type 0 (equal Zone6, 10 points) and rule 2 uses zone type 1 (different Zone5, 5
// points). UA2F matches both and scores 10 + 5 = 15.
TEST(PointsRulesTest, ZoneRulesOfDifferentZoneTypesAddUp) {
  ScoringSession s;
  s.config().SetInt(ConfKey::kContestPodsOchki, 5);
  // UA3AAA and UA2F: same group, equal Zone6, different Zone5.
  s.config().SetBool(ConfKey::kRMOC1, true);
  s.config().SetInt(ConfKey::kRMOzn1, 10);
  s.config().SetBool(ConfKey::kRMOC2, true);
  s.config().SetInt(ConfKey::kTip_zonyO2, 1);
  s.config().SetInt(ConfKey::kRMOzn2, 5);
  const std::size_t r = s.AddReport("UA3AAA", {Qso().Call("UA2F"), Qso().Call("W1AW")});
  auto ctx = s.Context();
  EXPECT_EQ(ClaimedPoints(*ctx, r), "15");
  EXPECT_EQ(s.Points(r), (Cells{"15", ""})) << "a QSO matching no rule keeps its cell";
}

// On top of one point per QSO, "YL" adds 5 and "OLD" adds 2. So "15YL" scores 1 + 5 = 6 and
// "OLDYL" 1 + 5 + 2 = 8. Lower-case "yl" matches nothing and scores 1. The unmarked row is claimed
// and scores 6. The total is 6 + 8 + 1 + 6 = 21.
TEST(PointsRulesTest, AdditionalRulesAddToTheRuleAndToTheCell) {
  ScoringSession s;
  s.config().SetInt(ConfKey::kContestPodsOchki, 0);
  s.config().SetInt(ConfKey::kContestPodsOchki_KolwoQSO, 1);
  s.config().SetBool(ConfKey::kContestPodsOchki_Dopoln_1, true);
  s.config().SetText(ConfKey::kContestPodsOchki_Dopoln_Str1, "YL");
  s.config().SetInt(ConfKey::kContestPodsOchki_Dopoln_Zn1, 5);
  s.config().SetBool(ConfKey::kContestPodsOchki_Dopoln_3, true);
  s.config().SetText(ConfKey::kContestPodsOchki_Dopoln_Str3, "");  // never matches
  s.config().SetInt(ConfKey::kContestPodsOchki_Dopoln_Zn3, 100);
  s.config().SetBool(ConfKey::kContestPodsOchki_Dopoln_4, true);
  s.config().SetText(ConfKey::kContestPodsOchki_Dopoln_Str4, "OLD");
  s.config().SetInt(ConfKey::kContestPodsOchki_Dopoln_Zn4, 2);
  const std::size_t r = s.AddReport("UA3AAA", {Qso().Rcvd("15YL"), Qso().Rcvd("OLDYL"),
                                               Qso().Rcvd("yl"), Qso().Mark("").Rcvd("YL")});
  auto ctx = s.Context();
  EXPECT_EQ(ClaimedPoints(*ctx, r), "21");
  EXPECT_EQ(s.Points(r), (Cells{"6", "8", "1", "6"}));
  // With rule −1 only the additional rules run, and they add to the number already in the cell:
  // row 2 goes from 8 + 7 to 15. The total takes the added points of the confirmed rows, 5 + 7 =
  // 12. Row 4 is unmarked and keeps its 6.
  s.config().SetInt(ConfKey::kContestPodsOchki, -1);
  s.Table(r).SetCell(1, ReportCol::kPoints, "n/a");
  EXPECT_EQ(CountedPoints(*ctx, r, Pass::kConfirmed), "12")
      << "the total grows even where the cell holds no number";
  EXPECT_EQ(s.Points(r), (Cells{"n/a", "15", "1", "6"}));
}

// The category comes from a NAME header line, with case ignored. FIELD wins over HOME on one line,
// and a later line overrides an earlier one. HOME doubles the rounded distance on 144 (100 → 200,
// 101 → 202) and quadruples it on 432. FIELD triples it on 144, and equal locators give 6. Another
// band, no category or an invalid locator gives 0.
TEST(PointsRulesTest, HardWiredContestScoresByCategoryAndBand) {
  struct Case {
    std::string name;
    std::vector<std::string> header;
    std::string band;
    std::string their;
    std::string mark;
    std::string cell;
  };
  const std::vector<Case> cases = {
      {"home, 144 MHz, 100.36 km", {"NAME: Ivan home"}, "144", "KO86CD", "++", "200"},
      {"home, 144 MHz, 100.55 km", {"NAME: Ivan home"}, "144", "KO86PQ", "++", "202"},
      {"home, 432 MHz", {"NAME: Ivan HOME"}, "432", "KO86CD", "++", "400"},
      {"field, equal locators", {"NAME: Petr FIELD"}, "432", "KO85UT", "++", "6"},
      {"field, 144 MHz", {"NAME: Petr field"}, "144", "KO86CD", "++", "300"},
      {"both words: field", {"NAME: HOME FIELD"}, "144", "KO86CD", "++", "300"},
      {"the later line decides", {"NAME: FIELD", "NAME: home"}, "144", "KO86CD", "++", "200"},
      {"no category", {"OPERATORS: HOME"}, "144", "KO86CD", "++", "0"},
      {"other band", {"NAME: HOME"}, "1296", "KO86CD", "++", "0"},
      {"filtered QSOs are claimed", {"NAME: HOME"}, "144", "KO86CD", "---", "200"},
      {"invalid locator", {"NAME: HOME"}, "144", "KO8", "++", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoringSession s;
    s.config().SetText(ConfKey::kContest_name_cbr, "R4F-PENZA-DAY");
    // Neither the rule nor an additional rule runs for this contest.
    s.config().SetInt(ConfKey::kContestPodsOchki, 0);
    s.config().SetBool(ConfKey::kContestPodsOchki_Dopoln_1, true);
    // The received "KO86CD" contains "K", yet the cell holds exactly the contest's value, so this
    // additional rule adds nothing.
    s.config().SetText(ConfKey::kContestPodsOchki_Dopoln_Str1, "K");
    const std::size_t r = s.AddReport(
        "UA3AAA", {Qso().Mark(c.mark).Rcvd(c.their).Sent(std::string(kHome)).Band(c.band)});
    s.session.reports[r]->header_lines = c.header;
    auto ctx = s.Context();
    EXPECT_EQ(ClaimedPoints(*ctx, r), c.cell);
    EXPECT_EQ(s.Points(r), Cells{c.cell});
  }
}

// Unlike the claimed pass, the confirmed pass skips the "---" row and scores only the "+" row,
// 200.
TEST(PointsRulesTest, HardWiredCountedPassTakesConfirmedRowsOnly) {
  ScoringSession s;
  s.config().SetText(ConfKey::kContest_name_cbr, "R4F-PENZA-DAY");
  const std::size_t r =
      s.AddReport("UA3AAA", {Qso().Mark("---").Rcvd("KO86CD").Sent("KO85UT").Band("144"),
                             Qso().Mark("+").Rcvd("KO86CD").Sent("KO85UT").Band("144")});
  s.session.reports[r]->header_lines = {"NAME: Ivan HOME"};
  auto ctx = s.Context();
  EXPECT_EQ(CountedPoints(*ctx, r, Pass::kConfirmed), "200");
  EXPECT_EQ(s.Points(r), (Cells{"", "200"}));
}

}  // namespace
}  // namespace quillmar::scoring::test
