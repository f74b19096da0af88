/*
 * Tests the team awards: reading district files, the regional team standings, the stored program
 * kinds of the team settings, and the district and district-group tables with their HTML pages.
 * The Regional and Districts fixtures fill an AwardsFixture session with regions, subgroups and
 * participants in SetUp, and each test then runs the builders on f.session(). District tables from
 * BuildDistrictTables are the input of BuildDistrictGroupTables and of the page functions, so
 * tests call them in that order. Faults in a district file are expected as core::FileError naming
 * the file and, where there is one, the line.
 */
#include "awards/teams.h"

#include <gtest/gtest.h>

#include "awards/awards_fixture.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/ini_keys.h"
#include "core/temp_dir.h"

namespace quillmar::awards {
namespace {

using test::AwardsFixture;

// Points at the DAT folder installed with the program, two levels above the fixtures folder, so
// the first test reads the real district files rather than test copies.
const std::filesystem::path kShareDat =
    std::filesystem::path(QLM_FIXTURES) / ".." / ".." / "share" / "quillmar" / "DAT";

TEST(DistrictFiles, BothInstalledFilesRead) {
  std::vector<District> districts = ReadDistrictFile(kShareDat / "FO_RUS.dat");
  ASSERT_EQ(districts.size(), 8u);
  EXPECT_EQ(districts[0].name, "Центральный федеральный округ");
  EXPECT_EQ(districts[0].members.front(), "Белгородская область");
  EXPECT_NE(std::find(districts[0].members.begin(), districts[0].members.end(), "Москва"),
            districts[0].members.end());
  // The group file has the same layout, but its members are district names, which the loop below
  // checks against the district file.
  std::vector<District> groups = ReadDistrictFile(kShareDat / "FO_RUS_GROUP.dat");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1].name, "Азиатская часть России");
  // Every member of a group is a district of the district file.
  for (const District& g : groups) {
    for (const std::string& m : g.members) {
      EXPECT_TRUE(std::any_of(districts.begin(), districts.end(), [&](const District& d) {
        return d.name == m;
      })) << m;
    }
  }
}

TEST(DistrictFiles, Windows1251BlankLinesAndAMemberWithoutHeader) {
  core::test::TempDir dir;
  // "Округ\r\n-Область\r\n\r\n" in Windows-1251.
  core::test::PutBytes(dir / "a.dat",
                       "\xce\xea\xf0\xf3\xe3\r\n-\xce\xe1\xeb\xe0\xf1\xf2\xfc\r\n\r\n");
  // A CRLF file in Windows-1251 comes back as UTF-8 text, and the trailing blank line adds no
  // district.
  std::vector<District> d = ReadDistrictFile(dir / "a.dat");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].name, "Округ");
  EXPECT_EQ(d[0].members, std::vector<std::string>{"Область"});

  core::test::PutBytes(dir / "b.dat", "\n-Москва\nЦентр\n");
  try {
    ReadDistrictFile(dir / "b.dat");
    // Reached only if no exception was thrown; an exception of another type would escape the catch
    // and fail the test as well.
    FAIL() << "no error";
  } catch (const core::FileError& e) {
    EXPECT_NE(std::string(e.what()).find("b.dat"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
  // A file that does not exist is the same FileError, not an empty list.
  EXPECT_THROW(ReadDistrictFile(dir / "missing.dat"), core::FileError);
}

// Two subgroups of 10 and 6 participants of listed regions, one foreigner at the top of
// each; regions A..F.
class Regional : public ::testing::Test {
 protected:
  // Each region A..F gets ten calls R<letter><digit>X, and Germany is added with the third
  // argument true; its two calls lead the subgroups with a score of 999.
  void SetUp() override {
    for (char r = 'A'; r <= 'F'; ++r) {
      std::string name = std::string("Область ") + r;
      std::string calls;
      for (int k = 0; k < 10; ++k) calls += std::string(" R") + r + std::to_string(k) + "X";
      f.AddRegion(name, calls);
    }
    f.AddRegion("Germany", " DL1XX DL2XX", true);
    f.AddSubgroup("SO-CW");
    f.AddSubgroup("SO-SSB");
    f.AddSubgroup("SWL");
    // SO-CW: A, B, A, C, D, D, E, A, C, D (B is 2nd, and absent from SO-SSB).
    f.AddParticipant("DL1XX", "SO-CW", "999");
    // The k-th letter picks the region of the k-th participant, and the digit k keeps every call
    // distinct within its region.
    const char* cw = "ABACDDEACD";
    for (int k = 0; k < 10; ++k) {
      f.AddParticipant(std::string("R") + cw[k] + std::to_string(k) + "X", "SO-CW", "1");
    }
    f.AddParticipant("DL2XX", "SO-SSB", "999");
    const char* ssb = "CEDACA";
    for (int k = 0; k < 6; ++k) {
      f.AddParticipant(std::string("R") + ssb[k] + std::to_string(k) + "X", "SO-SSB", "1");
    }
  }

  // Builds the subgroup table from subgroup-to-kind pairs; each kind name becomes a column heading
  // of the standings, and a subgroup without a pair takes no part.
  core::Table Kinds(std::vector<std::pair<std::string, std::string>> kinds) {
    TeamSettings s;
    s.kinds = std::move(kinds);
    return TeamSubgroupTable({"SO-CW", "SO-SSB", "SWL"}, s);
  }

  // Looks the region up in the name column; an empty vector means the region is not in the table
  // at all.
  std::vector<std::string> RowOf(const core::Table& t, std::string_view region) {
    std::size_t r = t.FindInColumn(static_cast<std::size_t>(RegionalCol::kName), region);
    return r == core::Table::npos ? std::vector<std::string>{} : t.Row(r);
  }

  AwardsFixture f;
};

TEST_F(Regional, PlacesOfTheBestParticipantsAndTheMissingKindPenalty) {
  // Places go by total: A and C tie at 5 and both get 1, D with 8 gets 3, B and E tie at 9 and
  // both get 4, so tied regions share a place and the next places are skipped.
  core::Table t = BuildRegionalStandings(f.session(), Kinds({{"SO-CW", "CW"}, {"SO-SSB", "SSB"}}));
  EXPECT_EQ(t.Row(0),
            (std::vector<std::string>{"Место", "Наименование субъекта РФ", "Условное обозначение",
                                      "CW", "SSB", "Всего баллов"}));
  using Row = std::vector<std::string>;
  // B: 2nd in CW, none in SSB: 2 + (6 + 1) = 9. The foreigners neither count nor shift.
  EXPECT_EQ(RowOf(t, "Область B"), (Row{"4", "Область B", "P2", "2", "7", "9"}));
  // A: 1st in CW (its later participants change nothing), 4th in SSB.
  EXPECT_EQ(RowOf(t, "Область A"), (Row{"1", "Область A", "P1", "1", "4", "5"}));
  // C: best is 4th in CW (R C3X after A, B, A), and 1st in SSB.
  EXPECT_EQ(RowOf(t, "Область C"), (Row{"1", "Область C", "P3", "4", "1", "5"}));
  // D: best is 5th in CW and 3rd in SSB.
  EXPECT_EQ(RowOf(t, "Область D"), (Row{"3", "Область D", "P4", "5", "3", "8"}));
  // E: 7th in CW and 2nd in SSB.
  EXPECT_EQ(RowOf(t, "Область E"), (Row{"4", "Область E", "P5", "7", "2", "9"}));
  EXPECT_EQ(RowOf(t, "Область F"), Row{});  // no participant: deleted
  std::vector<std::string> order;
  for (std::size_t r = 1; r < t.RowCount(); ++r) order.push_back(t.CellText(r, 1));
  // Within each tie the rows here follow the region letters: A before C, B before E.
  EXPECT_EQ(order, (Row{"Область A", "Область C", "Область D", "Область B", "Область E"}));
}

TEST_F(Regional, WithoutParticipatingSubgroupEveryRegionGoes) {
  // With no kinds no subgroup takes part, so no region has a result, every data row goes and only
  // the heading with the total column is left.
  core::Table t = BuildRegionalStandings(f.session(), Kinds({}));
  EXPECT_EQ(t.DataRowCount(), 0u);
  EXPECT_EQ(t.Row(0).back(), "Всего баллов");
  // The session's region list is kept for the next build.
  EXPECT_EQ(f.session().team_regions.DataRowCount(), 6u);
}

TEST_F(Regional, OneKindAloneDropsTheRegionsNotInIt) {
  // B would take the missing-kind penalty if another kind were counted, but a region absent from
  // every participating kind is dropped rather than ranked.
  core::Table t = BuildRegionalStandings(f.session(), Kinds({{"SO-SSB", "SSB"}}));
  // SSB alone: C 1, E 2, D 3, A 4; B is not represented there and goes.
  ASSERT_EQ(t.DataRowCount(), 4u);
  EXPECT_EQ(t.CellText(1, 1), "Область C");
  EXPECT_EQ(t.CellText(4, 1), "Область A");
  // A's place 4 is its SSB place, since this kind is the only one counted.
  EXPECT_EQ(t.CellText(4, 0), "4");
}

TEST(TeamSettingsFile, StoredKindsFillTheSubgroupTable) {
  core::test::TempDir dir;
  std::filesystem::path sud = dir / "CONF" / "X.sud";
  // Rows follow the order of the given subgroup list, and empty settings leave every kind blank.
  core::Table table = TeamSubgroupTable({"SO-CW", "SO-SSB", "MO"}, {});
  table.SetCell(1, TeamSubgroupCol::kProgramKind, "Телеграф");
  table.SetCell(3, TeamSubgroupCol::kProgramKind, "  ");
  TeamSettings s;
  // Only rows whose kind holds more than spaces are kept, so of the three subgroups just SO-CW is
  // stored.
  TakeProgramKinds(table, s);
  ASSERT_EQ(s.kinds.size(), 1u);
  SaveTeamSettings(sud, s);
  // Loading into another subgroup list: rows take the new order, MO gets no kind, and SO-CW finds
  // its stored kind by name.
  core::Table back = TeamSubgroupTable({"MO", "SO-CW"}, LoadTeamSettings(sud));
  EXPECT_EQ(back.Row(0), (std::vector<std::string>{"Подгруппа", "Вид программы"}));
  EXPECT_EQ(back.Row(1), (std::vector<std::string>{"MO", ""}));
  EXPECT_EQ(back.Row(2), (std::vector<std::string>{"SO-CW", "Телеграф"}));
}

TEST(TeamSettingsFile, EveryKeyReadsIntoItsPairAndIsWrittenBackByteForByte) {
  // Keys pair PodgN with WidN, numbered from 1; writing must reproduce the same names, order and
  // CRLF line ends.
  const std::string section =
      "[ZachetSubRUS]\r\nPodg1=SO-CW\r\nWid1=Телеграф\r\nPodg2=Коллективные MIX\r\n"
      "Wid2=Смесь\r\n";
  const std::vector<std::pair<std::string, std::string>> kinds = {{"SO-CW", "Телеграф"},
                                                                  {"Коллективные MIX", "Смесь"}};
  TeamSettings s;
  core::ReadKeys(core::IniFile::FromText(section), TeamSettingsKeys(), TeamSettings{}, s);
  EXPECT_EQ(s.kinds, kinds);
  core::IniFile written;
  core::WriteKeys(written, TeamSettingsKeys(), s);
  EXPECT_EQ(written.ToText(), section);

  // Through the judging settings file, whose other sections stay as they are.
  core::test::TempDir dir;
  std::filesystem::path sud = dir / "X.sud";
  // The file is stored in Windows-1251, so load and save must convert both ways and keep the
  // Nastr_Ob section and its blank line unchanged.
  const std::string file = core::Utf8ToCp1251("[Nastr_Ob]\r\nTime_Rashov=3\r\n\r\n" + section);
  core::test::PutBytes(sud, file);
  SaveTeamSettings(sud, LoadTeamSettings(sud));
  EXPECT_EQ(core::ReadFileBytes(sud), file);

  // A pair with an empty half is left out and the rest numbered anew; reading stops at
  // the first missing number.
  core::test::PutBytes(sud,
                       core::Utf8ToCp1251("[ZachetSubRUS]\r\nPodg1=MO\r\nWid1=\r\nPodg2=SO-CW\r\n"
                                          "Wid2=Телеграф\r\nPodg4=SO-SSB\r\nWid4=Телефон\r\n"));
  TeamSettings gaps = LoadTeamSettings(sud);
  EXPECT_EQ(gaps.kinds, (std::vector<std::pair<std::string, std::string>>{{"SO-CW", "Телеграф"}}));
  // Saving writes the one remaining pair as number 1, and the unread Podg4/Wid4 are gone from the
  // file.
  SaveTeamSettings(sud, gaps);
  EXPECT_EQ(core::ReadFileBytes(sud),
            core::Utf8ToCp1251("[ZachetSubRUS]\r\nPodg1=SO-CW\r\nWid1=Телеграф\r\n"));
}

// Districts: two files in the program folder; results of two subgroups.
class Districts : public ::testing::Test {
 protected:
  // Москва and Тверская область form Центр, Новосибирская область forms Сибирь, and Пустой округ
  // has no members; Ничья группа names a district that does not exist.
  void SetUp() override {
    f.AddRegion("Москва", " R1M R2M R3M");
    f.AddRegion("Тверская область", " R1T R2T");
    f.AddRegion("Новосибирская область", " R1N");
    core::test::PutBytes(f.home() / "DAT" / "FO_RUS.dat",
                         "Центр\r\n-Москва\r\n-Тверская область\r\nСибирь\r\n"
                         "-Новосибирская область\r\nПустой округ\r\n");
    core::test::PutBytes(f.home() / "DAT" / "FO_RUS_GROUP.dat",
                         "Вся страна\r\n-Центр\r\n-Сибирь\r\nНичья группа\r\n-Нет такого\r\n");
    f.AddSubgroup("SO-CW");
    f.AddSubgroup("SO-SSB");
    // SO-CW gets R1M 300, R1T 500 and R1N 400; SO-SSB gets two scores of 200 that only the
    // percentage column tells apart.
    f.AddParticipant("R1M", "SO-CW", "300");
    f.AddParticipant("R1T", "SO-CW", "500");
    f.AddParticipant("R1N", "SO-CW", "400");
    f.AddParticipant("R2M", "SO-SSB", "200");
    f.AddParticipant("R2T", "SO-SSB", "200");
    // Row 1 of the SSB results is R2M, the first participant added there; setting its column 4 to
    // 90 sorts R2T ahead of it.
    f.session().results[1].table.SetCell(1, 4, "90");  // R2M
  }
  AwardsFixture f;
};

TEST_F(Districts, RowsOfTheRegionsSortedAndNumbered) {
  // One table per district in file order: Центр, Сибирь, Пустой округ.
  std::vector<app::ResultTable> d = BuildDistrictTables(f.session());
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].name, "Центр");
  ASSERT_EQ(d[0].table.DataRowCount(), 4u);
  // The heading is copied from the first subgroup's results.
  EXPECT_EQ(d[0].table.Row(0), f.session().results[0].table.Row(0));
  std::vector<std::string> calls, places;
  for (std::size_t r = 1; r <= 4; ++r) {
    calls.push_back(d[0].table.CellText(r, 2));
    places.push_back(d[0].table.CellText(r, 1));
    EXPECT_EQ(d[0].table.CellText(r, 0), "");  // column 0 is not copied
  }
  // 500, 300, then the two 200s ordered by their percentage (100 before 90), and the
  // places numbered after that ordering.
  EXPECT_EQ(calls, (std::vector<std::string>{"R1T", "R1M", "R2T", "R2M"}));
  // Column 1 is renumbered from 1 within the district, after the sort.
  EXPECT_EQ(places, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(d[1].table.DataRowCount(), 1u);
  EXPECT_EQ(d[2].table.DataRowCount(), 0u);
  EXPECT_EQ(d[2].table.RowCount(), 1u);  // its heading all the same

  // Without split, each group merges the rows of its districts: Вся страна gets Центр's four and
  // Сибирь's one, sorted again by score, so R1N with 400 comes second.
  std::vector<app::ResultTable> whole = BuildDistrictGroupTables(f.session(), d, false);
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[0].name, "Вся страна");
  ASSERT_EQ(whole[0].table.DataRowCount(), 5u);
  EXPECT_EQ(whole[0].table.CellText(1, 2), "R1T");
  EXPECT_EQ(whole[0].table.CellText(2, 2), "R1N");
  EXPECT_EQ(whole[0].table.CellText(5, 1), "5");
  // Ничья группа names no known district and stays empty.
  EXPECT_EQ(whole[1].table.DataRowCount(), 0u);

  // With split, each group is cut by subgroup under the name group [subgroup]: 2 groups × 2
  // subgroups = 4 tables, Вся страна [SO-CW] holding R1T, R1N, R1M and [SO-SSB] holding R2T, R2M.
  std::vector<app::ResultTable> split = BuildDistrictGroupTables(f.session(), d, true);
  ASSERT_EQ(split.size(), 4u);
  EXPECT_EQ(split[0].name, "Вся страна [SO-CW]");
  EXPECT_EQ(split[1].name, "Вся страна [SO-SSB]");
  EXPECT_EQ(split[0].table.DataRowCount(), 3u);
  EXPECT_EQ(split[1].table.DataRowCount(), 2u);
  EXPECT_EQ(split[3].name, "Ничья группа [SO-SSB]");
}

TEST_F(Districts, AParticipantOfTwoSubgroupsCountsInEachSplitTable) {
  // R3M of Москва enters both subgroups, and each split table must show it with the score from its
  // own subgroup, 100 or 50.
  f.AddParticipant("R3M", "SO-CW", "100");
  f.AddParticipant("R3M", "SO-SSB", "50");
  std::vector<app::ResultTable> d = BuildDistrictTables(f.session());
  std::vector<app::ResultTable> split = BuildDistrictGroupTables(f.session(), d, true);
  // Lists call=score for each data row; column 2 holds the call and column 3 the score.
  auto calls_of = [](const core::Table& t) {
    std::vector<std::string> calls;
    for (std::size_t r = 1; r < t.RowCount(); ++r)
      calls.push_back(t.CellText(r, 2) + "=" + t.CellText(r, 3));
    return calls;
  };
  EXPECT_EQ(calls_of(split[0].table),
            (std::vector<std::string>{"R1T=500", "R1N=400", "R1M=300", "R3M=100"}));
  EXPECT_EQ(calls_of(split[1].table), (std::vector<std::string>{"R2T=200", "R2M=200", "R3M=50"}));
}

TEST_F(Districts, ExtraResultTablesStayOut) {
  // A results table that is not one of the session's subgroups lists R1M; Центр still has four
  // rows and no third set of split tables appears.
  core::Table extra(1, 3);
  extra.SetRow(0, {"Кол-во", "%", "Позывной"});
  extra.AppendRow({"", "", "R1M"});
  f.session().results.push_back({"Москва и область", extra});
  std::vector<app::ResultTable> d = BuildDistrictTables(f.session());
  EXPECT_EQ(d[0].table.DataRowCount(), 4u);
  EXPECT_EQ(BuildDistrictGroupTables(f.session(), d, true).size(), 4u);  // 2 groups × 2
}

TEST_F(Districts, MissingDistrictFileIsAFileError) {
  // The group file is removed first, so BuildDistrictTables, which reads only FO_RUS.dat, still
  // succeeds and only the group step throws.
  std::filesystem::remove(f.home() / "DAT" / "FO_RUS_GROUP.dat");
  std::vector<app::ResultTable> d = BuildDistrictTables(f.session());
  EXPECT_THROW(BuildDistrictGroupTables(f.session(), d, false), core::FileError);
  // Without FO_RUS.dat the district step itself fails.
  std::filesystem::remove(f.home() / "DAT" / "FO_RUS.dat");
  EXPECT_THROW(BuildDistrictTables(f.session()), core::FileError);
}

TEST_F(Districts, PagesAreEscapedAndCarryTheirTexts) {
  // Markup in a call must reach the page escaped; the find below checks that no raw <b> is left.
  f.session().results[0].table.SetCell(1, 2, "R1M<b>");
  std::vector<app::ResultTable> d = BuildDistrictTables(f.session());
  std::vector<app::ResultTable> g = BuildDistrictGroupTables(f.session(), d, false);
  // The judge's name contains & to check that it is written as &amp;.
  app::UserInfo user{"RZ3AA", "Пётр & Сын", "Москва"};
  std::string districts = DistrictsPage(f.session(), user, d).Bytes();
  EXPECT_NE(districts.find("\"Кубок &lt;теста&gt;\" - 2026: Результаты по федеральным "
                           "округам"),
            std::string::npos)
      << districts;
  EXPECT_EQ(districts.find("<b>"), std::string::npos);
  // A district with no rows is still written to the page.
  EXPECT_NE(districts.find("Пустой округ"), std::string::npos);
  EXPECT_NE(districts.find("Главный судья соревнований: Пётр &amp; Сын (RZ3AA)"),
            std::string::npos);
  EXPECT_NE(districts.find("Quillmar (QLM)."), std::string::npos);
  std::string groups = DistrictGroupsPage(f.session(), user, g).Bytes();
  EXPECT_NE(groups.find(": Результаты по группе федеральных округов"), std::string::npos);
  EXPECT_NE(groups.find("Ничья группа"), std::string::npos);  // empty, still exported
  // The regional page is built from the session's team_regions table.
  std::string regional = RegionalPage(f.session(), user, f.session().team_regions).Bytes();
  EXPECT_NE(regional.find("«QLM»"), std::string::npos);
  // TeamPageFile adds .html to a path that has no extension.
  EXPECT_EQ(TeamPageFile("/tmp/x").filename(), "x.html");
}

}  // namespace
}  // namespace quillmar::awards
