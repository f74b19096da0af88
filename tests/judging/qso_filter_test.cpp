/*
 * Checks the FILTR.ini filter. ReadFiltr and ReadFiltrTexts take the band and mode keys by
 * position, and SaveFiltr and LoadFiltr round-trip them inside a report sub-folder.
 * ApplyToNewSubgroup copies a filter into a new subgroup, and helpers test a band or mode against
 * the texts and count claimed and confirmed rows.
 */
#include "judging/qso_filter.h"

#include <gtest/gtest.h>

#include "judging/fixture.h"
#include "judging/test_verdicts.h"

namespace quillmar::judging {
namespace {

using test::Fixture;

TEST(QsoFilterTest, KeysAreTakenInFileOrderWhateverTheirNames) {
  // Values are taken in file order whatever the key names, X included: 0,1,1,0,1 gives "01101",
  // padded to 22 band or 12 mode characters. With no PerehodBand section, band changes read as on.
  core::IniFile ini = core::IniFile::FromText(
      "[FILTR_PC1]\nFILTR_PC15=0\nFILTR_PC11=1\nX=1\nFILTR_PC13=0\nFILTR_PC12=1\n"
      "[FILTR_PC2]\nFILTR_PC21=1\n[SWL]\nSWLEn=1\n");
  QsoFilter f = ReadFiltr(ini);
  EXPECT_EQ(BandText(f), "0110100000000000000000");
  EXPECT_EQ(ModeText(f), "100000000000");
  EXPECT_TRUE(f.band_changes);
  EXPECT_TRUE(f.swl);
  EXPECT_FALSE(f.hidden_check_log);
  FilterTexts texts = ReadFiltrTexts(ini);
  EXPECT_EQ(texts.bands, "01101");
  EXPECT_EQ(texts.modes, "1");
}

TEST(QsoFilterTest, SavingWritesEveryKeyAndLoadsBack) {
  Fixture fx;
  const auto folder = fx.home() / "reports";
  EXPECT_FALSE(LoadFiltr(folder, "SO-80").has_value());
  QsoFilter f;
  f.bands[2] = true;  // 80 m
  f.band_changes = false;
  // Every band key from FILTR_PC11 to FILTR_PC122 is written, and bands[2] lands in FILTR_PC13.
  SaveFiltr(folder, "SO-80", f);
  core::IniFile ini(folder / "SO-80" / "FILTR.ini");
  EXPECT_EQ(ini.Keys("FILTR_PC1").size(), 22u);
  EXPECT_EQ(ini.Keys("FILTR_PC1").front(), "FILTR_PC11");
  EXPECT_EQ(ini.Keys("FILTR_PC2").back(), "FILTR_PC212");
  EXPECT_EQ(ini.ReadString("FILTR_PC1", "FILTR_PC13"), "1");
  EXPECT_EQ(ini.ReadString("PerehodBand", "PerehodBand"), "0");
  EXPECT_EQ(ini.ReadString("HiddenCheckLog", "Enabled"), "0");
  auto back = LoadFiltr(folder, "SO-80");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(BandText(*back), "0010000000000000000000");
  EXPECT_FALSE(back->band_changes);
}

TEST(QsoFilterTest, FlatFilterGoesIntoTheNewSubgroup) {
  QsoFilter f;
  f.bands[2] = true;  // 80 m only
  f.modes[0] = true;
  f.swl = true;
  contest::NewSubgroup entry;
  ApplyToNewSubgroup(f, entry);
  EXPECT_EQ(entry.filter_band, "0010000000000000000000");
  EXPECT_EQ(entry.filter_mode, "100000000000");
  EXPECT_TRUE(entry.band_changes);
  EXPECT_TRUE(entry.swl);
  EXPECT_FALSE(entry.hidden_check_log);
}

TEST(QsoFilterTest, SubfolderNamesNeverLeaveTheReportFolder) {
  // Empty names, dot names and anything with either slash give no path, and saving them throws.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(FiltrPath("/r", bad).has_value());
    EXPECT_THROW(SaveFiltr("/r", bad, QsoFilter()), std::invalid_argument);
  }
  EXPECT_EQ(*FiltrPath("/r", "SO"), std::filesystem::path("/r/SO/FILTR.ini"));
}

TEST(QsoFilterTest, PassingTheBandAndModeTexts) {
  const std::string only80 = "0010000000000000000000";
  // A band index reads the character one place further on: index 1 reads position 2 and index -1
  // reads position 0. An empty text passes every band.
  EXPECT_TRUE(BandPasses(only80, 1));
  EXPECT_FALSE(BandPasses(only80, 2));
  EXPECT_FALSE(BandPasses(only80, -1));
  EXPECT_TRUE(BandPasses("1000000000000000000000", -1));
  EXPECT_TRUE(BandPasses("", 5));
  EXPECT_FALSE(BandPasses("001", 5));  // a character the text lacks is unticked
  // CW reads mode position 2, PH position 4, and SSB position 0.
  EXPECT_TRUE(ModePasses("001000000000", "CW"));
  EXPECT_FALSE(ModePasses("001000000000", "PH"));
  EXPECT_TRUE(ModePasses("000010000000", "PH"));
  EXPECT_FALSE(ModePasses("001000000000", "SSB"));
  EXPECT_TRUE(ModePasses("100000000000", "SSB"));
}

TEST(QsoFilterTest, ClaimedRowsLeaveOutFilteredMarks) {
  app::Report report;
  app::SetReportHeading(report.table);
  for (const char* mark : {"++", "Снято фильтром", "- Снято фильтром", "---", "", "+"}) {
    std::size_t r = report.table.AppendRow();
    quillmar::test::SetMark(report, r, mark);
  }
  // The three filter marks are left out; an empty mark still counts as claimed.
  EXPECT_EQ(ClaimedRowCount(report), 3u);
}

TEST(QsoFilterTest, ConfirmedOnTheBandsOfAList) {
  app::Report report;
  app::SetReportHeading(report.table);
  auto qso = [&](const char* freq, const char* mark) {
    std::size_t r = report.table.AppendRow();
    report.table.SetCell(r, app::ReportCol::kBand, freq);
    quillmar::test::SetMark(report, r, mark);
  };
  qso("144", "++");
  qso("145", "+");
  qso("432", "++");
  qso("144", "");
  qso("144", "Duplicate [QSO:1]");
  qso("junk", "++");
  // Band names join with '/': adding 70cm adds the 432 row to the 2m count, and an empty list
  // counts nothing.
  EXPECT_EQ(ConfirmedOnBands(report, "2m"), 2);
  EXPECT_EQ(ConfirmedOnBands(report, "2m/70cm"), 3);
  EXPECT_EQ(ConfirmedOnBands(report, ""), 0);
}

}  // namespace
}  // namespace quillmar::judging
