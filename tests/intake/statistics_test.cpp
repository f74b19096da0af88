/*
 * These tests cover two things: how country entries are read from prefix data lines, and how a
 * session's country, region and team statistics are built from its participant calls.
 * ReadCtyEntries is tested alone on lines held in memory. Each StatisticsTest case copies fixture
 * data files into the DAT folder of the session home, fills the participant list, calls
 * BuildStatistics, then checks the tables, the region prefixes and the journal. The per-call area
 * lookup is checked in modes 0, 1 and 2, both through FindCallArea and through a CallAreaFinder
 * built from the same session once the statistics exist.
 */
#include "intake/statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(CtyEntriesTest, HeadersPrefixLinesAndNames) {
  // The header lines and continuation lines below give six entries in all, with the sub-entry and
  // blank-line cases checked one by one after the size.
  std::vector<CtyStatEntry> e = ReadCtyEntries({
      "Alpha:  1: 2: EU: 0: 0: 0: A1:",
      "    =A0(3),A1,A2,",
      "    =A3(5)[6],  A4;",
      "#Beta:  1: 2: EU: 0: 0: 0: B1:",
      "    B1;",
      "X#Y:  1: 2: EU: 0: 0: 0: X1:",
      "#Z:  1: 2: EU: 0: 0: 0: Z1:",
      "",
      "NoColonHere",
      "    C1 C2;",
      "    ",
  });
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].name, "Alpha");
  // The expected strings show the continuation lines joined as they stand, except that the first
  // one loses its leading spaces and its '='. The closing semicolon is removed. Tokens are split
  // on commas and spaces with empty pieces dropped, so "=A3(5)[6]" keeps its '=' while A0(3) does
  // not.
  EXPECT_EQ(e[0].prefixes, "A0(3),A1,A2,    =A3(5)[6],  A4");
  EXPECT_THAT(e[0].tokens, ElementsAre("A0(3)", "A1", "A2", "=A3(5)[6]", "A4"));
  // A header whose name begins with '#' becomes a sub-entry named after the plain header before
  // it, with its own name in brackets. The line field counts input lines from zero, and the #Beta
  // header is the fourth line, so it is 3.
  EXPECT_EQ(e[1].name, "Alpha [#Beta]");
  EXPECT_EQ(e[1].line, 3u);
  // A '#' inside a name does not make a sub-entry.
  EXPECT_EQ(e[2].name, "X#Y");
  // X#Y is not taken as the parent of #Z, which still hangs under Alpha. A header followed
  // directly by another entry gets no tokens.
  EXPECT_EQ(e[3].name, "Alpha [#Z]");
  EXPECT_TRUE(e[3].tokens.empty());
  EXPECT_EQ(e[4].name, "");  // a blank line starts an entry too
  EXPECT_EQ(e[5].name, "");
  EXPECT_THAT(e[5].tokens, ElementsAre("C1", "C2"));
}

// Each test gets a fresh Session over the temporary home, built with IntakeTest's prompter and
// progress objects. PutDat copies a file's bytes into that home's DAT folder under the given name.
class StatisticsTest : public test::IntakeTest {
 protected:
  void SetUp() override {
    session_ = std::make_unique<app::Session>(home_.path(), prompter_, progress_);
  }
  void PutDat(std::string_view name, const std::filesystem::path& from) {
    test::PutBytes(home_ / "DAT" / name, test::GetBytes(from));
  }
};

TEST_F(StatisticsTest, CountsCountriesAndRegions) {
  PutDat("wl_cty.dat", test::Fixture("DAT/wl_cty.dat"));
  PutDat("CTY_RUS.DAT", test::Fixture("DAT/cty_rus.dat"));  // found whatever its case
  app::Session& s = session();
  // R1-X shows up in no table row and no journal line, and ZZ1A only in the journal.
  s.participants = {"R3ABC", "UA2ABC", "DL1ABC", "R7XX", "ZZ1A", "R1-X", "UA1AB", "DL1AB"};
  ASSERT_TRUE(BuildStatistics(s));

  // There is one heading row plus four countries. Rows are numbered from 1, and each row lists its
  // calls in participant order, as DL1ABC before DL1AB shows.
  ASSERT_EQ(s.stat_countries.RowCount(), 5u);
  EXPECT_THAT(s.stat_countries.Row(0), ElementsAre("№", "Страна", "Кол-во", "Позывные"));
  EXPECT_THAT(s.stat_countries.Row(1), ElementsAre("1", "Germany", "2", "DL1ABC, DL1AB"));
  // UA2ABC begins with "UA" of one country and "UA2" of another: counted in both; R7XX only
  // by the loose pass over one-letter prefixes.
  EXPECT_THAT(s.stat_countries.Row(2),
              ElementsAre("2", "European Russia", "3", "UA2ABC, R7XX, UA1AB"));
  // R3ABC is counted in the Moscow sub-entry only, not again in its parent's row.
  EXPECT_THAT(s.stat_countries.Row(3),
              ElementsAre("3", "European Russia [#Sub Moscow]", "1", "R3ABC"));
  EXPECT_THAT(s.stat_countries.Row(4), ElementsAre("4", "Kaliningrad", "1", "UA2ABC"));
  // Only R3ABC and UA1AB get a region. UA2ABC and R7XX are counted under Russian country entries,
  // but their region stays unknown, which the starred journal lines report.
  ASSERT_EQ(s.stat_regions.RowCount(), 3u);
  EXPECT_THAT(s.stat_regions.Row(0), ElementsAre("№", "Область", "Кол-во", "Позывные"));
  EXPECT_THAT(s.stat_regions.Row(1), ElementsAre("1", "Moscow", "1", "R3ABC"));
  EXPECT_THAT(s.stat_regions.Row(2), ElementsAre("2", "St. Petersburg", "1", "UA1AB"));
  // The region prefixes follow the region rows in the same order, one per row.
  EXPECT_THAT(s.region_prefixes, ElementsAre("R3A", "R1A"));
  ASSERT_EQ(s.team_regions.RowCount(), 3u);
  // team_regions has a heading plus one row per region, holding an empty first cell, the region
  // name and its prefix.
  EXPECT_THAT(s.team_regions.Row(2), ElementsAre("", "St. Petersburg", "R1A"));

  EXPECT_THAT(Journal(),
              ElementsAre("Формирование статистики...", "*Область [RUS] для UA2ABC не определена!",
                          "*Область [RUS] для R7XX не определена!",
                          "Страна для ZZ1A не определена!", "Статистика сформирована."));

  struct Area {
    const char* call;
    const char* mode0;
    const char* mode1;
    const char* mode2;
  };
  // Each row gives a call and the area expected in modes 0, 1 and 2. As the rows show, mode 0
  // returns the region where one is known and otherwise the country entry, mode 1 returns empty
  // for the Russian calls here, and mode 2 folds them into Russia.
  const Area areas[] = {
      {"R3ABC", "Moscow", "", "Russia"},
      {"DL1ABC", "Germany", "Germany", "Germany"},
      {"UA2ABC", "European Russia", "", "Russia"},
      {"ZZ1A", "", "", ""},
      // Whole calls only: UA1A is a part of UA1AB's call, not UA1AB; 3ABC ends R3ABC's.
      {"UA1A", "", "", ""},
      {"3ABC", "", "", ""},
      {"r3abc", "Moscow", "", "Russia"},  // compared upper-cased
      {"", "", "", ""},
  };
  // The finder is built from the session after BuildStatistics has run. It is asked in mode 2
  // before mode 0, and each answer must still match FindCallArea.
  CallAreaFinder finder(s);
  for (const Area& a : areas) {
    SCOPED_TRACE(a.call);
    EXPECT_EQ(FindCallArea(s, 0, a.call), a.mode0);
    EXPECT_EQ(FindCallArea(s, 1, a.call), a.mode1);
    EXPECT_EQ(FindCallArea(s, 2, a.call), a.mode2);
    EXPECT_EQ(finder.Find(2, a.call), a.mode2);
    EXPECT_EQ(finder.Find(0, a.call), a.mode0);
  }
}

// The call is "DL" followed by 2^20 ones. It must still resolve to Germany, leaving one heading
// row plus one country row.
TEST_F(StatisticsTest, AMegabyteCallIsLookedUpByItsPrefixesOnly) {
  PutDat("wl_cty.dat", test::Fixture("DAT/wl_cty.dat"));
  PutDat("cty_rus.dat", test::Fixture("DAT/cty_rus.dat"));
  // Every beginning of the call was once looked up: hours of hashing for this one call.
  const std::string call = "DL" + std::string(1 << 20, '1');
  session().participants = {call};
  ASSERT_TRUE(BuildStatistics(session()));
  ASSERT_EQ(session().stat_countries.RowCount(), 2u);
  EXPECT_EQ(session().stat_countries.Cell(1, 1), "Germany");
}

TEST_F(StatisticsTest, EmptyParticipantListLeavesHeadingsOnly) {
  PutDat("wl_cty.dat", test::Fixture("DAT/wl_cty.dat"));
  PutDat("cty_rus.dat", test::Fixture("DAT/cty_rus.dat"));
  ASSERT_TRUE(BuildStatistics(session()));
  EXPECT_EQ(session().stat_countries.RowCount(), 1u);
  EXPECT_EQ(session().stat_regions.RowCount(), 1u);
  EXPECT_EQ(session().team_regions.RowCount(), 1u);
  EXPECT_TRUE(session().region_prefixes.empty());
}

// Without cty_rus.dat the build returns false after one prompter message naming the file. By then
// the country table already holds its heading and every wl_cty.dat entry, nine rows in all, and
// the journal has only the opening line.
TEST_F(StatisticsTest, MissingRegionFileStopsTheStatisticsByName) {
  PutDat("wl_cty.dat", test::Fixture("DAT/wl_cty.dat"));
  session().participants = {"DL1ABC"};
  EXPECT_FALSE(BuildStatistics(session()));
  ASSERT_EQ(prompter_.entries().size(), 1u);
  EXPECT_THAT(prompter_.entries()[0].text, HasSubstr("cty_rus.dat"));
  EXPECT_EQ(session().stat_countries.RowCount(), 9u);  // every entry, nothing counted yet
  EXPECT_EQ(session().stat_regions.RowCount(), 1u);
  EXPECT_THAT(Journal(), ElementsAre("Формирование статистики..."));
}

// The test runs only where a system cty.dat exists at that path and is skipped otherwise. With
// that file present, no participant may produce a journal line like the one reported for ZZ1A
// above.
TEST_F(StatisticsTest, RealCountryFile) {
  const std::filesystem::path cty = "/usr/share/hamradio-files/cty.dat";
  if (!std::filesystem::exists(cty)) GTEST_SKIP() << "no " << cty;
  PutDat("wl_cty.dat", cty);
  PutDat("cty_rus.dat", test::Fixture("DAT/cty_rus.dat"));
  app::Session& s = session();
  s.participants = {"DL5XL", "PA3GPX", "ON9TT", "OK2NO", "SP7OGP", "GW4OKT",
                    "F6JOE", "K1LZ",   "R3ABC", "UA9XX", "LZ1KDP"};
  ASSERT_TRUE(BuildStatistics(s));
  for (const auto& line : Journal()) EXPECT_THAT(line, ::testing::Not(HasSubstr("Страна для")));
  EXPECT_EQ(FindCallArea(s, 0, "PA3GPX"), "Netherlands");
  EXPECT_EQ(FindCallArea(s, 0, "K1LZ"), "United States of America");
  EXPECT_EQ(FindCallArea(s, 0, "R3ABC"), "Moscow");
  EXPECT_EQ(FindCallArea(s, 2, "UA9XX"), "Russia");
  EXPECT_EQ(FindCallArea(s, 1, "UA9XX"), "");
  EXPECT_EQ(FindCallArea(s, 1, "LZ1KDP"), "Bulgaria");
}

}  // namespace
}  // namespace quillmar::intake
