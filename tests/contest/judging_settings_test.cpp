/*
 * Tests for judging settings. They cover loading from a program folder's files with defaults and
 * range limits, and saving without disturbing unrelated sections. They also cover the closing
 * texts, which live in separate text files, and helpers that match band indexes against a
 * slash-separated list and count confirmed QSOs. JudgingFilesOf gives the file paths for one
 * contest. LoadJudgingSettings fills a JudgingSettings in place, and SaveJudgingSettings rewrites
 * the sections it owns.
 */
#include "contest/judging_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ini.h"
#include "test_util.h"

namespace quillmar::contest {
namespace {

using ::testing::ElementsAre;

// Paths for contest RDXC, whose dates file is RDXC.cfg.
JudgingFiles Files(const test::TempHome& home) {
  return JudgingFilesOf(home.path(), "RDXC.cfg", "RDXC");
}

TEST(JudgingSettingsTest, MissingFileGivesDefaultsAndBuiltInTexts) {
  test::TempHome home;
  JudgingSettings s;
  // A value set before loading is replaced by the default 2 when no file exists.
  s.time_tolerance_minutes = 9;
  LoadJudgingSettings(Files(home), s);
  EXPECT_EQ(s.time_tolerance_minutes, 2);
  EXPECT_EQ(s.rule_no_log_value, 20);
  EXPECT_EQ(s.displayed_columns, DefaultDisplayedColumns());
  EXPECT_EQ(s.available_columns, DefaultAvailableColumns());
  // Extra tables start with the heading row only.
  EXPECT_EQ(s.extra_tables.RowCount(), 1u);
  EXPECT_EQ(s.thanks_en[0], "Thanks for participate in the contest!");
  // Loading with no file does not create one.
  EXPECT_FALSE(std::filesystem::exists(Files(home).settings));
}

TEST(JudgingSettingsTest, EveryKeyRoundTripsAndOtherSectionsStay) {
  test::TempHome home;
  JudgingFiles files = Files(home);
  // An unrelated section written first must survive the save.
  test::PutBytes(files.settings, "[Razryad]\r\nKMS=100\r\n");
  JudgingSettings s;
  s.time_tolerance_minutes = 5;
  s.unconfirmed_loss = UnconfirmedLoss::kErringStation;
  s.ignore_leading_zeros = true;
  s.repeats_after_cross_check = true;
  s.no_report_points = true;
  s.no_report_points_share = 75;
  s.no_report_points_reports = 4;
  s.no_report_mults = true;
  s.no_report_mults_share = 25;
  s.no_report_mults_reports = 6;
  s.report_points = true;
  s.report_points_min = 7;
  s.report_mults = true;
  s.report_mults_min = 8;
  s.compare = {.serial = false, .additional = true, .mode = false, .rst = true};
  s.rule_no_log = false;
  s.rule_no_log_value = 35;
  s.rule_no_log_band_changes = false;
  s.rule_serials = true;
  s.rule_serials_value = 11;
  s.swl_quota = 9000;
  s.swl_points_two_way = 400000;
  s.swl_points_one_way = 0;
  s.assume_no_additional_number = true;
  s.displayed_columns = {"Позывной", "Результат"};
  s.available_columns = {"Занятое место", "Год рождения", "Им. разряд", "Субъект РФ"};
  s.extra_tables.AppendRow({"Лучшие на 2 м", "выкл. (все подтвержд. QSO)", "2", "", "",
                            "Кол-во QSO", "0", "Все *-*", "0", "", "", "Все (которые есть в подгруппе)",
                            "0", "", "", "2m/70cm"});
  SaveJudgingSettings(files, s);

  JudgingSettings back;
  LoadJudgingSettings(files, back);
  EXPECT_EQ(back.time_tolerance_minutes, 5);
  EXPECT_EQ(back.unconfirmed_loss, UnconfirmedLoss::kErringStation);
  EXPECT_TRUE(back.ignore_leading_zeros);
  EXPECT_TRUE(back.repeats_after_cross_check);
  EXPECT_TRUE(back.no_report_points);
  EXPECT_EQ(back.no_report_points_share, 75);
  EXPECT_EQ(back.no_report_points_reports, 4);
  EXPECT_TRUE(back.no_report_mults);
  EXPECT_EQ(back.no_report_mults_share, 25);
  EXPECT_EQ(back.no_report_mults_reports, 6);
  EXPECT_TRUE(back.report_points);
  EXPECT_EQ(back.report_points_min, 7);
  EXPECT_TRUE(back.report_mults);
  EXPECT_EQ(back.report_mults_min, 8);
  EXPECT_EQ(back.compare, s.compare);
  EXPECT_FALSE(back.rule_no_log);
  EXPECT_EQ(back.rule_no_log_value, 35);
  EXPECT_FALSE(back.rule_no_log_band_changes);
  EXPECT_TRUE(back.rule_serials);
  EXPECT_EQ(back.rule_serials_value, 11);
  EXPECT_EQ(back.swl_quota, 9000);
  EXPECT_EQ(back.swl_points_two_way, 400000);
  EXPECT_EQ(back.swl_points_one_way, 0);
  EXPECT_TRUE(back.assume_no_additional_number);
  EXPECT_EQ(back.displayed_columns, s.displayed_columns);
  EXPECT_EQ(back.available_columns, s.available_columns);
  ASSERT_EQ(back.extra_tables.RowCount(), 2u);
  EXPECT_EQ(back.extra_tables.Row(1), s.extra_tables.Row(1));

  // On disk, the extra-table section counts rows in Ob_k with the heading included (2 here), and
  // each cell is stored as <row>Par<col>. Displayed columns are stored as Otobrav_kol N1, N2 and
  // so on.
  core::IniFile ini(files.settings);
  EXPECT_EQ(ini.ReadString("Razryad", "KMS"), "100");
  EXPECT_EQ(ini.ReadString("DopResTable1_RDXC", "1Par15"), "2m/70cm");
  EXPECT_EQ(ini.ReadString("DopResTable1_RDXC", "Ob_k"), "2");
  EXPECT_EQ(ini.ReadString("SWL", "SWLOchki"), "0");
  EXPECT_EQ(ini.ReadString("SWL", "SWLMnov"), "1");
  EXPECT_EQ(ini.ReadString("Otobrav_kol", "N2"), "Результат");

  // Saving again with fewer rows and columns leaves nothing of the longer lists behind.
  s.extra_tables = EmptyExtraTables();
  s.displayed_columns = {"Позывной"};
  SaveJudgingSettings(files, s);
  core::IniFile again(files.settings);
  EXPECT_EQ(again.ReadString("DopResTable1_RDXC", "Ob_k"), "1");
  EXPECT_FALSE(again.ValueExists("DopResTable1_RDXC", "1Par0"));
  EXPECT_FALSE(again.ValueExists("Otobrav_kol", "N2"));
}

TEST(JudgingSettingsTest, OlderFilesGainTheNewerColumns) {
  test::TempHome home;
  // Settings files are Windows-1251 on disk.
  core::IniFile older =
      core::IniFile::FromText("[Otobrav_kol]\nN1=Позывной\nN2=Результат\nN3=Позывной\n");
  older.SetPath(Files(home).settings);
  older.Save();
  JudgingSettings s;
  LoadJudgingSettings(Files(home), s);
  // The repeated name in N3 is dropped, and only the three names listed are offered as available.
  EXPECT_THAT(s.displayed_columns, ElementsAre("Позывной", "Результат"));
  EXPECT_THAT(s.available_columns, ElementsAre("Год рождения", "Им. разряд", "Субъект РФ"));
}

TEST(JudgingSettingsTest, OutOfRangeValuesAreBroughtIntoRange) {
  test::TempHome home;
  test::PutBytes(Files(home).settings,
                 "[Nastr_Ob]\r\nTime_Rashov=500\r\nKorPodtQSO=7\r\n"
                 "[DiskwalUch]\r\n20proc_NoLog_Value=1\r\n[SWL]\r\nOchi_N1=-3\r\n"
                 "[DopResTable1_RDXC]\r\nOb_k=100000\r\n1Par0=Only\r\n");
  JudgingSettings s;
  LoadJudgingSettings(Files(home), s);
  // Out-of-range values are clamped: 500 minutes becomes 10, 1 becomes 5 and -3 becomes 0.
  // KorPodtQSO=7 loads as kErringStation. A huge Ob_k does not create that many rows, and a row
  // holding only its first cell is still read.
  EXPECT_EQ(s.time_tolerance_minutes, 10);
  EXPECT_EQ(s.unconfirmed_loss, UnconfirmedLoss::kErringStation);
  EXPECT_EQ(s.rule_no_log_value, 5);
  EXPECT_EQ(s.swl_points_one_way, 0);
  EXPECT_LE(s.extra_tables.RowCount(), 3u);
  EXPECT_EQ(s.extra_tables.Cell(1, 0), "Only");
}

TEST(JudgingSettingsTest, ClosingTextsComeFromTheirFilesWhenThereAreAny) {
  test::TempHome home;
  JudgingFiles files = Files(home);
  // "Спасибо!" in Windows-1251.
  test::PutBytes(files.thanks_ru, "\xD1\xEF\xE0\xF1\xE8\xE1\xEE!\r\n73\r\n");
  JudgingSettings s;
  s.thanks_en = {"kept"};
  LoadJudgingSettings(files, s);
  // Lines are decoded from Windows-1251, one per line. With no English file, thanks_en keeps its
  // current value.
  EXPECT_THAT(s.thanks_ru, ElementsAre("Спасибо!", "73"));
  EXPECT_THAT(s.thanks_en, ElementsAre("kept"));

  // Each line, the last included, is written with CRLF to CONF/RDXC_EN.txt.
  SaveClosingText(files.thanks_en, {"Thank you", "73!"});
  EXPECT_EQ(test::GetBytes(home / "CONF" / "RDXC_EN.txt"), "Thank you\r\n73!\r\n");
  LoadJudgingSettings(files, s);
  EXPECT_THAT(s.thanks_en, ElementsAre("Thank you", "73!"));
}

TEST(JudgingSettingsTest, BandMembershipAndConfirmedCount) {
  // Index 7 is 12m, 9 is 2m and 10 is 70cm, and matching is case-sensitive. An empty list matches
  // any index, even -1, but -1 matches no named band.
  EXPECT_FALSE(BandInList(9, "12m"));
  EXPECT_TRUE(BandInList(7, "12m"));
  EXPECT_TRUE(BandInList(10, "2m/70cm"));
  EXPECT_FALSE(BandInList(10, "2m/70CM"));
  EXPECT_TRUE(BandInList(-1, ""));
  EXPECT_TRUE(BandInList(20, ""));
  EXPECT_FALSE(BandInList(-1, "2m"));

  // The frequency goes in column 0 and the confirmation mark in column 12 of a 17-column report.
  core::Table report(1, 17);
  auto qso = [&](const char* freq, const char* mark) {
    std::size_t r = report.AppendRow();
    report.SetCell(r, 0, freq);
    report.SetCell(r, 12, mark);
  };
  qso("144", "++");
  qso("145", "+");
  qso("432", "++");
  qso("144", "");
  qso("144", "Duplicate [QSO: 1]");
  qso("junk", "++");
  auto band_of = [](std::string_view f) {
    if (f == "144" || f == "145") return 9;
    if (f == "432") return 10;
    return -1;
  };
  // The "++" and "+" rows count, while the empty and Duplicate marks do not. That gives 2 on 2m
  // and 3 with 70cm. An empty list counts nothing here, unlike BandInList.
  EXPECT_EQ(ConfirmedOnBands(report, "2m", band_of), 2);
  EXPECT_EQ(ConfirmedOnBands(report, "2m/70cm", band_of), 3);
  EXPECT_EQ(ConfirmedOnBands(report, "", band_of), 0);
}

TEST(JudgingSettingsTest, DatListFilesAndEntries) {
  test::TempHome home;
  test::PutBytes(home / "DAT" / "cty_rus.DAT", "Moscow: 1: 2\r\n    UA3A;\r\nSPb: 3\r\n");
  test::PutBytes(home / "DAT" / "notes.txt", "x");
  // Only the .DAT file is listed, not notes.txt. Its entries are the names before ':' on
  // unindented lines, and the indented call line is skipped.
  auto files = DatListFiles(home.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(DatListEntries(files[0]), ElementsAre("Moscow", "SPb"));
}

}  // namespace
}  // namespace quillmar::contest
