/*
 * Tests how reports are matched to subgroup definitions. SubgroupMatcher checks one definition row
 * against a report that CabrilloReader has read. DerivedMode and DerivedBand supply mode and band
 * when no header line gives them. OpenFolder places every participant according to
 * settings.subgroup_entry, and PlaceManually and AddAndChooseSubgroup change placements by hand.
 */
#include "intake/distribution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/band_plan.h"
#include "contest/subgroups.h"
#include "intake/cabrillo_reader.h"
#include "intake/open_folder.h"
#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

using contest::ConfKey;
using ::testing::ElementsAre;

// Builds one QSO line from the frequency field, the mode and the own exchange. The own call R1A
// and the correspondent UA9XX are fixed.
std::string Qso(std::string_view band, std::string_view mode, std::string_view exch) {
  return "QSO: " + std::string(band) + " " + std::string(mode) + " 2024-03-21 1901 R1A 599 001 " +
         std::string(exch) + " UA9XX 599 002 AL\r\n";
}

// Reads the body after a fixed start and CONTEST line. A failed status check does not stop the
// test, and the report returned may then be null.
std::unique_ptr<app::Report> ReportOf(const contest::ContestConfig& config, std::string_view body) {
  contest::JudgingSettings judging;
  CabrilloReader reader(config, judging);
  ReportReading r =
      reader.ReadText("START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP\r\n" + std::string(body));
  EXPECT_EQ(r.status, ReportStatus::kLoaded);
  return std::move(r.report);
}

// Switches on the given bands for the contest. DerivedBand gives ALL when every one of them was
// worked and a slash-joined list otherwise.
contest::ContestConfig Config(std::initializer_list<ConfKey> bands) {
  contest::ContestConfig c;
  c.SetText(ConfKey::kContest_name_cbr, "TEST-CUP");
  c.SetInt(ConfKey::kWTochKratTelo, 1);
  c.SetText(ConfKey::kTeloString, "QSO: *f MD YEAR-MO-DA TIME myC* mRS mNu mD CAL RST Num Dp");
  for (ConfKey b : bands) c.SetBool(b, true);
  return c;
}

TEST(SubgroupMatcherTest, CriteriaAndTheirPattern) {
  struct Case {
    const char* what;
    // From the cases, the columns are 0 name, 1 call part, 2 operator, 3 band, 4 mode, 5 power and
    // 6 exchange. This matches Par2, Par3, Par4 and Par6 in the INI below.
    std::vector<std::string> definition;  // columns 0..6
    std::string call;
    std::string body;
    bool matches;
    bool three_bands = false;
  };
  const std::string cw80 = Qso("3500", "CW", "SE");
  // Header values are compared ignoring case, after trimming one trailing blank. Every filled
  // criterion must hold. Call and exchange parts are matched as upper-cased substrings, and a
  // CATEGORY line overrides the derived mode or band.
  const Case cases[] = {
      {"operator with one trailing blank",
       {"SO", "", "SINGLE-OP"},
       "R1A",
       "CATEGORY-OPERATOR: SINGLE-OP \r\n" + cw80,
       true},
      {"operator in lower case",
       {"SO", "", "SINGLE-OP"},
       "R1A",
       "category-operator: single-op\r\n" + cw80,
       true},
      {"operator with two trailing blanks",
       {"SO", "", "SINGLE-OP"},
       "R1A",
       "CATEGORY-OPERATOR: SINGLE-OP  \r\n" + cw80,
       false},
      {"operator and mode both needed",
       {"SO-CW", "", "SINGLE-OP", "", "SSB"},
       "R1A",
       "CATEGORY-OPERATOR: SINGLE-OP\r\n" + cw80,
       false},
      {"power", {"LP", "", "", "", "", "LOW"}, "R1A", "CATEGORY-POWER: LOW\r\n" + cw80, true},
      {"call part", {"R1", "R1"}, "UR1A", cw80, true},
      {"call part compared upper-cased", {"R1", "r1"}, "R1A", cw80, true},
      {"exclusion: SE absent",
       {"DX", "", "", "", "", "", "SE^"},
       "R1A",
       Qso("3500", "CW", "001") + cw80,
       true},
      {"exclusion: SE present", {"DX", "", "", "", "", "", "SE^"}, "R1A", cw80, false},
      {"exchange part, any case",
       {"SE", "", "", "", "", "", "se"},
       "R1A",
       Qso("3500", "CW", "XSEX"),
       true},
      {"mode derived: all CW",
       {"CW", "", "", "", "CW"},
       "R1A",
       cw80 + Qso("7000", "CW", "SE"),
       true},
      {"mode derived: CW, phone and RTTY",
       {"MIX", "", "", "", "MIXED"},
       "R1A",
       cw80 + Qso("3600", "PH", "SE") + Qso("7040", "RY", "SE"),
       true},
      {"mode derived: mixed is not CW",
       {"CW", "", "", "", "CW"},
       "R1A",
       cw80 + Qso("3600", "PH", "SE"),
       false},
      {"mode line beats derivation",
       {"SSB", "", "", "", "SSB"},
       "R1A",
       "CATEGORY-MODE: SSB\r\n" + cw80,
       true},
      {"band derived: both bands give ALL",
       {"ALL", "", "", "ALL"},
       "R1A",
       cw80 + Qso("7000", "CW", "SE"),
       true},
      {"band derived: one band", {"80", "", "", "80M"}, "R1A", cw80, true},
      {"band derived: two of three bands",
       {"2B", "", "", "80M/40M"},
       "R1A",
       cw80 + Qso("7000", "CW", "SE"),
       true,
       true},
      {"band line", {"40", "", "", "40M"}, "R1A", "CATEGORY-BAND: 40M\r\n" + cw80, true},
      // A "^" outside the exchange column asks for a digit no criterion gives.
      {"caret elsewhere never matches", {"X", "R1^"}, "R1^A", cw80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With 20 m also switched on, working 80 and 40 m no longer covers every band, so the derived
    // band reads "80M/40M" instead of ALL.
    contest::ContestConfig config = c.three_bands
                                        ? Config({ConfKey::kB80, ConfKey::kB40, ConfKey::kB20})
                                        : Config({ConfKey::kB80, ConfKey::kB40});
    auto report = ReportOf(config, c.body);
    core::Table defs = contest::EmptySubgroupTable();
    defs.AppendRow(c.definition);
    SubgroupMatcher matcher(c.call, *report, config);
    // Row 1 is the single definition; row 0 of the table is its heading.
    EXPECT_EQ(matcher.Matches(defs, 1), c.matches);
  }
}

// A frequency field that is not a plain number throws BadFrequency only when a definition needs
// the derived band. Row 2, which has no band criterion, still matches.
TEST(SubgroupMatcherTest, BandFieldThatIsNotANumberIsAnError) {
  for (const char* band : {"80M", "3,500"}) {
    SCOPED_TRACE(band);
    contest::ContestConfig config = Config({ConfKey::kB80});
    auto report = ReportOf(config, Qso(band, "CW", "SE"));
    core::Table defs = contest::EmptySubgroupTable();
    defs.AppendRow({"B", "", "", "ALL"});
    defs.AppendRow({"SO", "R1"});
    SubgroupMatcher matcher("R1A", *report, config);
    EXPECT_THROW(matcher.Matches(defs, 1), app::BadFrequency);
    EXPECT_TRUE(matcher.Matches(defs, 2));
  }
}

// No QSOs derive MIXED, FM counts as SSB, and PS counts as DIGI. The derived band is empty with no
// QSOs, for a frequency outside the switched-on bands, or when kWTochKratTelo is not 1.
TEST(DerivedTest, ModeAndBand) {
  contest::ContestConfig config = Config({ConfKey::kB80, ConfKey::kB40});
  EXPECT_EQ(DerivedMode(ReportOf(config, "")->table), "MIXED");
  EXPECT_EQ(DerivedMode(ReportOf(config, Qso("3500", "FM", "A"))->table), "SSB");
  EXPECT_EQ(DerivedMode(ReportOf(config, Qso("3500", "PS", "A"))->table), "DIGI");
  EXPECT_EQ(DerivedBand(ReportOf(config, "")->table, config), "");
  EXPECT_EQ(DerivedBand(ReportOf(config, Qso("14000", "CW", "A"))->table, config), "");
  contest::ContestConfig not_template = config;
  not_template.SetInt(ConfKey::kWTochKratTelo, 2);
  EXPECT_EQ(DerivedBand(ReportOf(config, Qso("3500", "CW", "A"))->table, not_template), "");
}

class DistributeTest : public test::IntakeTest {};

TEST_F(DistributeTest, LastMatchWinsOrAllJoinedAndTheRestStayUnassigned) {
  // Four definitions are stored as row number, "Par" and column, with Ob_k as the count.
  const char* settings =
      "[Podgroup_Contest_TEST-CUP]\nOb_k=4\n"
      "1Par0=SO\n1Par2=SINGLE-OP\n"
      "2Par0=CW\n2Par4=CW\n"
      "3Par0=NOSE\n3Par6=SE^\n"
      "4Par0=ВСЕ\n4Par3=ALL\n";
  struct Mode {
    int whod;
    std::vector<std::string> subgroups;  // of R1A, R1B, R1C, R1D
  };
  // Tracing R1A: it is single-op, all CW and on both bands, so it matches SO, CW and ВСЕ, and with
  // SE present it fails NOSE. Entry 0 keeps the last match, ВСЕ; entry 1 joins all matches in
  // definition order. R1D fails at ВСЕ on its bad frequency and keeps the matches before it. R1B
  // matches nothing.
  const Mode modes[] = {
      {0, {"ВСЕ", "", "NOSE", "CW"}},
      {1, {"SO/CW/ВСЕ", "", "CW/NOSE", "SO/CW"}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.whod);
    UseContest({}, settings);
    session().settings.subgroup_entry = static_cast<app::SubgroupEntry>(m.whod);
    PutReport("A.cbr",
              test::Cabrillo("TEST-CUP", "R1A", {Qso("3500", "CW", "SE"), Qso("7000", "CW", "SE")},
                             "CATEGORY-OPERATOR: SINGLE-OP\r\n"));
    PutReport("B.cbr", test::Cabrillo("TEST-CUP", "R1B", {Qso("3600", "PH", "SE")},
                                      "CATEGORY-OPERATOR: MULTI-OP\r\n"));
    PutReport("C.cbr", test::Cabrillo("TEST-CUP", "R1C", {Qso("3500", "CW", "MO")}));
    PutReport("D.cbr", test::Cabrillo("TEST-CUP", "R1D", {Qso("ABC", "CW", "SE")},
                                      "CATEGORY-OPERATOR: SINGLE-OP\r\n"));
    ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
    const app::Session& s = session();
    // One heading row plus the four participants.
    ASSERT_EQ(s.distribution.RowCount(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(s.distribution.Cell(i + 1, app::DistributionCol::kCall), s.participants[i]);
      EXPECT_EQ(s.distribution.Cell(i + 1, app::DistributionCol::kSubgroup), m.subgroups[i]);
    }
    EXPECT_THAT(s.unassigned, ElementsAre("R1B"));
    EXPECT_THAT(s.subgroup_choices[0].names, ElementsAre("SO", "CW", "NOSE", "ВСЕ"));
    EXPECT_TRUE(JournalHas("Определение подгруппы для R1C"));
    EXPECT_FALSE(JournalHas("Определение подгруппы для R1B"));
    EXPECT_TRUE(
        JournalHas("*** Время операции - Распределение участников по подгруппам: 0 сек. ***"));
    int errors = 0;
    for (const auto& e : prompter_.entries()) {
      if (e.title == "Ошибка определения подгруппы") {
        EXPECT_EQ(e.text, "ERROR: отчет R1D");
        ++errors;
      }
    }
    // Exactly one error, for R1D, whose "ABC" frequency cannot give a derived band.
    EXPECT_EQ(errors, 1);
    prompter_.Clear();
  }
}

TEST_F(DistributeTest, ManualPlacementLeavesTheUnassignedList) {
  // Both definitions need the call part ZZ, which no participant has, so both participants start
  // unassigned.
  UseContest({}, "[Podgroup_Contest_TEST-CUP]\nOb_k=2\n1Par0=A\n1Par1=ZZ\n2Par0=B\n2Par1=ZZ\n");
  PutReport("A.cbr", test::Cabrillo("TEST-CUP", "R1A", {Qso("3500", "CW", "SE")}));
  PutReport("B.cbr", test::Cabrillo("TEST-CUP", "R1B", {Qso("3500", "CW", "SE")}));
  ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  app::Session& s = session();
  // The same choice gives "B" with one subgroup per participant and "A/B" with several. Manual
  // placement does not shorten the unassigned list.
  PlaceManually(s, 1, {1, 0});
  EXPECT_EQ(s.distribution.Cell(2, app::DistributionCol::kSubgroup), "B");
  s.settings.subgroup_entry = app::SubgroupEntry::kSeveral;
  PlaceManually(s, 1, {1, 0});
  EXPECT_EQ(s.distribution.Cell(2, app::DistributionCol::kSubgroup), "A/B");
  EXPECT_THAT(s.unassigned, ElementsAre("R1A", "R1B"));

  // A disqualified participant leaves every subgroup he was placed in, with several per
  // participant as with one, and with no choices offered at all.
  AddAndChooseSubgroup(s, 1, "CHECK");
  // CHECK replaces every subgroup placed before.
  EXPECT_EQ(s.distribution.Cell(2, app::DistributionCol::kSubgroup), "CHECK");
  s.settings.subgroup_entry = app::SubgroupEntry::kOne;
  PlaceManually(s, 0, {0});
  AddAndChooseSubgroup(s, 0, "CHECK");
  EXPECT_EQ(s.distribution.Cell(1, app::DistributionCol::kSubgroup), "CHECK");
  // With no choices left to offer, the participant is still moved to CHECK.
  s.subgroup_choices[0].names.clear();
  s.subgroup_choices[0].chosen.clear();
  AddAndChooseSubgroup(s, 0, "CHECK");
  EXPECT_EQ(s.distribution.Cell(1, app::DistributionCol::kSubgroup), "CHECK");
}

}  // namespace
}  // namespace quillmar::intake
