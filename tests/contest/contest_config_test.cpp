/*
 * Tests LoadContestConfig, which reads a TDataFile into a ContestConfig with typed Int, Bool and
 * Text accessors that give defaults for absent keys. Each schema table gets a heading row before
 * its stored rows, and extra multiplier rows are appended after them. Keys that depend on a switch
 * are read only when it is on. A country table is filled from a file under the home's DAT
 * directory.
 */
#include "contest/contest_config.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "test_util.h"

namespace quillmar::contest {
namespace {

// The home path matters only where a table is read from a file, so it defaults to empty.
ContestConfig Load(std::string_view ini, const std::filesystem::path& home = {}) {
  return LoadContestConfig(TDataFile::FromBytes(test::ConfFromIni(ini)), home);
}

TEST(ContestConfigTest, EmptyContainerGivesEveryDefaultAndHeadingOnlyTables) {
  // An empty source yields a container without records, so every value below comes from its
  // default.
  ContestConfig c = Load("");
  EXPECT_EQ(c.Int(ConfKey::kContestPodsOchki), -1);
  EXPECT_EQ(c.Int(ConfKey::kCherez_min_zn), 30);
  EXPECT_EQ(c.Int(ConfKey::kContestPodsOchki_QRB2_2Band), 10);
  EXPECT_EQ(c.Int(ConfKey::kWTochKratTelo), 2);
  EXPECT_EQ(c.Int(ConfKey::kDlitelTur), -1);
  EXPECT_EQ(c.Int(ConfKey::kZnachDopolnKontrNumb), -1);
  EXPECT_EQ(c.Int(ConfKey::kBoolCBDBE_Dr_Zn), 1);
  EXPECT_TRUE(c.Bool(ConfKey::kContestMnovitely));
  EXPECT_FALSE(c.Bool(ConfKey::kB160));
  EXPECT_EQ(c.Text(ConfKey::kCalStr), "/MM");
  // No band flag is stored, so none is on and BandCount is 0.
  EXPECT_EQ(c.BandCount(), 0);
  for (const TableDef& t : Tables()) {
    SCOPED_TRACE(t.name);
    // Even with no data, each table keeps its heading row and the column count its TableDef gives.
    EXPECT_EQ(c.Table(t.id).RowCount(), 1u);
    EXPECT_EQ(c.Table(t.id).ColCount(), t.columns);
  }
}

TEST(ContestConfigTest, FixtureValuesAndTables) {
  ContestConfig c = Load(test::GetBytes(test::Fixture("hf_cup.ini")));
  EXPECT_EQ(c.Text(ConfKey::kContest_name_cbr), "QLM-HF-CUP");
  EXPECT_EQ(c.Text(ConfKey::kNaimenDopolnKontrNumb), "Код области");
  EXPECT_EQ(c.Int(ConfKey::kKolwoTurs), 2);
  EXPECT_TRUE(c.UsesBand(0));
  EXPECT_FALSE(c.UsesBand(3));
  // An index past the fixture's bands still reads as false rather than throwing.
  EXPECT_FALSE(c.UsesBand(21));
  EXPECT_EQ(c.BandCount(), 6);
  const core::Table& bm = c.Table(ConfTable::kSGOchkiQSOBM);
  // Row 0 is the heading, so a RowCount of 3 means two stored rows.
  ASSERT_EQ(bm.RowCount(), 3u);
  EXPECT_EQ(bm.Row(2), (std::vector<std::string>{"2", "", "-1", "PH", ""}));
  // Three stored rows, then the extra pattern of ContestMnovitely2Str1.
  const core::Table& mr = c.Table(ConfTable::kSGMnovRaport);
  // 5 rows: the heading, three stored rows and one appended row.
  ASSERT_EQ(mr.RowCount(), 5u);
  EXPECT_EQ(mr.Cell(3, 0), "AM");
  // An appended row puts its pattern in column 0 with -1 in column 2 and 1 in column 5.
  EXPECT_EQ(mr.Row(4), (std::vector<std::string>{"MO", "", "-1", "", "", "1"}));
  EXPECT_EQ(c.Table(ConfTable::kSGMnovCALL).Row(1),
            (std::vector<std::string>{"R3QLM", "", "-1", "", "", "5"}));
}

TEST(ContestConfigTest, ExtraMultiplierRowsFollowTheStoredRows) {
  ContestConfig c = Load(
      "[ContestMnovitely]\nContestMnovitely2Str2=UA9\nContestMnovitely3Str3=/P\n"
      "[ContestMnovitely_SGMnovRaport]\nSGMnovRaport_Kolwo=1\n1Par0=XX\n1Par5=2\n");
  const core::Table& mr = c.Table(ConfTable::kSGMnovRaport);
  // Stored row 1 keeps its own column 5 value and empty unstored cells; the UA9 row follows as row
  // 2.
  ASSERT_EQ(mr.RowCount(), 3u);
  EXPECT_EQ(mr.Row(1), (std::vector<std::string>{"XX", "", "", "", "", "2"}));
  EXPECT_EQ(mr.Row(2), (std::vector<std::string>{"UA9", "", "-1", "", "", "1"}));
  const core::Table& mc = c.Table(ConfTable::kSGMnovCALL);
  // SGMnovCALL has no stored rows, so the ContestMnovitely3Str3 pattern lands right after the
  // heading at row 1.
  ASSERT_EQ(mc.RowCount(), 2u);
  EXPECT_EQ(mc.Cell(1, 0), "/P");
}

TEST(ContestConfigTest, RowCountsBeyondTheStoredCellsAreCut) {
  ContestConfig c = Load(
      "[ContestPodsOchki_Table1]\nSGOchki_Kolwo=0\n1Par0=ignored\n"
      "[ContestPodsOchki_Table2]\nSGOchki_Kolwo=2000000000\n1Par0=1\n");
  // A count of 0 means no data rows, so 1Par0 is never read and only the heading remains.
  EXPECT_EQ(c.Table(ConfTable::kSGOchki).RowCount(), 1u);
  // A damaged count must not make a grid of millions of rows.
  EXPECT_LE(c.Table(ConfTable::kSGOchkiQRB3).RowCount(), 3u);
  // Row 1 has a stored cell and survives the cut.
  EXPECT_EQ(c.Table(ConfTable::kSGOchkiQRB3).Cell(1, 0), "1");
}

TEST(ContestConfigTest, DependentKeysAreReadOnlyWhenSwitchedOn) {
  auto source = [](int telo, int dopoln) {
    return "[ContestTeloOtchet]\nWTochKratTelo=" + std::to_string(telo) +
           "\nTeloString=QSO: *f MD\n[ContestDopolnKontrNumb]\nDopolnKontrNumb=" +
           std::to_string(dopoln) + "\nNaimenDopolnKontrNumb=Регион\nZnachDopolnKontrNumb=5\n";
  };
  // Switches at 1 and 1 let the dependent keys be read; at 2 and 0 they keep their defaults though
  // present.
  ContestConfig c_on = Load(source(1, 1));
  EXPECT_EQ(c_on.Text(ConfKey::kTeloString), "QSO: *f MD");
  EXPECT_EQ(c_on.Text(ConfKey::kNaimenDopolnKontrNumb), "Регион");
  EXPECT_EQ(c_on.Int(ConfKey::kZnachDopolnKontrNumb), 5);
  ContestConfig c_off = Load(source(2, 0));
  EXPECT_EQ(c_off.Text(ConfKey::kTeloString), "");
  EXPECT_EQ(c_off.Text(ConfKey::kNaimenDopolnKontrNumb), "");
  EXPECT_EQ(c_off.Int(ConfKey::kZnachDopolnKontrNumb), -1);
}

TEST(ContestConfigTest, CountryTableSkipsContinuationLinesButCountsThem) {
  test::TempHome home;
  // The configuration names the file in another case than the file and its directory, so the
  // lookup must match names without case.
  test::PutBytes(home / "dat" / "Regions.DAT",
                 "Adygea:  16:  29:  EU:  44.60:  -40.10:  -3.0:  R6Y:\r\n"
                 "    R6Y,RA6Y,UA6Y;\r\n"
                 "    =R6YY;\r\n"
                 "Altai:  18:  31:  AS:  51.95:  -85.95:  -7.0:  R9U:\r\n"
                 "no separator here\r\n");
  ContestConfig c = Load("[ContestPodsOchki_SG_CTY]\nSG_CTY_FileDB=regions.dat\n", home.path());
  const core::Table& t = c.Table(ConfTable::kSG_CTY);
  ASSERT_EQ(t.RowCount(), 4u);
  EXPECT_EQ(t.Row(1), (std::vector<std::string>{"Adygea", "0", ""}));
  EXPECT_EQ(t.Row(2), (std::vector<std::string>{"Altai", "3", ""}));
  EXPECT_EQ(t.Row(3), (std::vector<std::string>{"", "4", ""}));
  // All five lines are kept, continuation lines included, without their CRLF.
  ASSERT_EQ(c.CountryFileLines().size(), 5u);
  EXPECT_EQ(c.CountryFileLines()[1], "    R6Y,RA6Y,UA6Y;");

  EXPECT_THROW(Load("[ContestPodsOchki_SG_CTY]\nSG_CTY_FileDB=missing.dat\n", home.path()),
               core::FileError);
  // A name from the configuration never leaves DAT/.
  test::PutBytes(home / "secret.dat", "Secret: 1\r\n");
  // The file exists, so this error comes from refusing a path outside DAT, not from a missing
  // file.
  EXPECT_THROW(Load("[ContestPodsOchki_SG_CTY]\nSG_CTY_FileDB=../secret.dat\n", home.path()),
               core::FileError);
}

TEST(ContestConfigTest, AskingAKeyForTheWrongTypeIsAProgrammingError) {
  // A default-constructed config suffices: each accessor, setters included, throws when the key's
  // schema type differs from the one asked for.
  ContestConfig c;
  EXPECT_THROW(c.Int(ConfKey::kB160), std::logic_error);
  EXPECT_THROW(c.Text(ConfKey::kKolwoTurs), std::logic_error);
  EXPECT_THROW(c.SetBool(ConfKey::kCalStr, true), std::logic_error);
}

}  // namespace
}  // namespace quillmar::contest
