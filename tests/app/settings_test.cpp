#include <gtest/gtest.h>

#include <filesystem>

#include "app/band_plan.h"
#include "app/settings.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::app {
namespace {

namespace fs = std::filesystem;

fs::path TempHome(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("qlm_app_" + name + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(BandPlan, EdgeValues) {
  struct Case {
    const char* text;
    int band;
  } cases[] = {
      {"3512", 1},   {"14350", 4}, {"1799.9", -1}, {"144", 9},     {"432", 10},
      {"10120", 14},  // rows 3 and 14 overlap: the later row wins
      {"1800.5", 0},  {"10100", 14}, {"10099", 14}, {"10501", -1}, {"250000", 20},
      {"146.0001", -1}, {"  7000 ", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(BandOfFrequency(c.text), c.band) << c.text;
}

TEST(BandPlan, NonNumberIsAnErrorTheCallerHandles) {
  for (const char* bad : {"", "abc", "14 000", "14,025", "7000x"}) {
    EXPECT_THROW(BandOfFrequency(bad), BadFrequency) << bad;
    EXPECT_EQ(BandOfFrequencyOrNone(bad), -1) << bad;
  }
}

TEST(BandPlan, TableHasTwentyOneRowsWithoutHeading) {
  core::Table t = BandPlanTable();
  EXPECT_EQ(t.RowCount(), 21u);
  EXPECT_EQ(t.Cell(3, 1), "10100");
  EXPECT_EQ(t.Cell(20, 2), "250000");
}

TEST(Settings, MissingFileAndKeysGiveDefaults) {
  fs::path home = TempHome("defaults");
  ProgramSettings s = ProgramSettings::Load(home);
  EXPECT_TRUE(s.dr_options1);
  EXPECT_FALSE(s.dr_options2);
  EXPECT_EQ(s.tip_ot_str[0], "LOG");
  EXPECT_EQ(s.tip_ot_str[1], "TXT");
  EXPECT_EQ(s.auto_edi_convert_maska, "CALL_yyyy_MM_dd_hh_mm_ss");
  EXPECT_EQ(s.send_port, 465);
  EXPECT_EQ(s.rec_port, 995);
  EXPECT_EQ(s.diplom_compress, 100);
  EXPECT_EQ(s.last_contest, "STANDART");
  EXPECT_FALSE(fs::exists(home / kSettingsFileName));  // loading creates nothing
}

TEST(Settings, SaveCreatesFileKeepsOtherSectionsAndRoundTrips) {
  fs::path home = TempHome("roundtrip");
  {
    core::IniFile ini(home / kSettingsFileName);
    ini.WriteString("SG", "wc0", "64");
    ini.WriteString("RDXC_Подгруппы", "Подгруппа1", "SO-AB");
    ini.Save();
  }
  ProgramSettings s;
  s.SetUbnAllOrError(1);
  s.ubn_all_or_error_qrb = true;
  s.variant_ubn_l = 1;
  s.dr_options1 = false;
  s.tip_ot_str[2] = "ЛОГ";
  s.kolwo_whod_nolog = 3;
  s.SetRecSsl(false);
  s.last_contest = "RDXC";
  s.Save(home);

  ProgramSettings back = ProgramSettings::Load(home);
  EXPECT_EQ(back.ubn_all_or_error, 1);
  EXPECT_TRUE(back.ubn_all_or_error_qrb);
  EXPECT_EQ(back.variant_ubn_l, 1);
  EXPECT_FALSE(back.dr_options1);
  EXPECT_EQ(back.tip_ot_str[2], "ЛОГ");
  EXPECT_EQ(back.kolwo_whod_nolog, 3);
  EXPECT_FALSE(back.rec_ssl);
  EXPECT_EQ(back.rec_port, 110);
  EXPECT_EQ(back.last_contest, "RDXC");
  EXPECT_STREQ(back.RepeatPrefix(), "Повтор [QSO:");

  core::IniFile ini(home / kSettingsFileName);
  EXPECT_EQ(ini.ReadString("SG", "wc0"), "64");
  EXPECT_EQ(ini.ReadString("RDXC_ПОДГРУППЫ", "ПОДГРУППА1"), "SO-AB");
  EXPECT_EQ(ini.ReadString("Nastr_Ob", "Dr_options1"), "0");
  // The file is Windows-1251 with CR LF.
  std::string raw = core::ReadFileBytes(home / kSettingsFileName);
  EXPECT_NE(raw.find("Tip_otStr3=\xCB\xCE\xC3\r\n"), std::string::npos);
}

// The correspondent window's "Поверх всех окон" is saved the moment it changes, alone: the
// other keys of the file stay as they were, whatever the window's session holds.
TEST(Settings, CorrespondentOnTopDefaultsOnAndIsSavedAlone) {
  fs::path home = TempHome("ontop");
  EXPECT_TRUE(ProgramSettings::Load(home).correspondent_on_top);
  {
    core::IniFile ini(home / kSettingsFileName);
    ini.WriteString("Nastr_Ob", "Dr_options1", "0");
    ini.Save();
  }
  ProgramSettings::SaveCorrespondentOnTop(home, false);
  core::IniFile ini(home / kSettingsFileName);
  EXPECT_EQ(ini.ReadString("DopOtchet", "DopOtchet_ChOnTop"), "0");
  EXPECT_EQ(ini.ReadString("Nastr_Ob", "Dr_options1"), "0");
  EXPECT_EQ(ini.ReadString("Nastr_Ob", "Dr_options2"), "");
  ProgramSettings back = ProgramSettings::Load(home);
  EXPECT_FALSE(back.correspondent_on_top);
  EXPECT_FALSE(back.dr_options1);
  ProgramSettings::SaveCorrespondentOnTop(home, true);
  EXPECT_TRUE(ProgramSettings::Load(home).correspondent_on_top);
}

TEST(Settings, ErrorsOnlyUnticksQrbAndOutOfRangeValuesAreClamped) {
  ProgramSettings s;
  s.ubn_all_or_error_qrb = true;
  s.SetUbnAllOrError(0);
  EXPECT_FALSE(s.ubn_all_or_error_qrb);

  core::IniFile ini = core::IniFile::FromText(
      "[Nastr_Ob]\nKolwoWhodNoLog=99\nDr_options1=false\n[Nastr_Mail]\nSendTime=5\n");
  ProgramSettings loaded = ProgramSettings::LoadFrom(ini);
  EXPECT_EQ(loaded.kolwo_whod_nolog, 20);
  EXPECT_EQ(loaded.send_time, 15);
  EXPECT_FALSE(loaded.dr_options1);
}

TEST(Settings, PasswordIsNeverWrittenButAnOldOneCanBeRead) {
  std::string scrambled;
  for (char c : std::string("secret")) {
    scrambled.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ kDefaultPasswordScramble));
  }
  core::IniFile ini = core::IniFile::FromText("[Online_CallBook]\nLogin=ua1abc\n");
  ini.WriteString("Online_CallBook", "Pass", core::Cp1251ToUtf8(scrambled));
  EXPECT_EQ(ReadStoredPassword(ini), "secret");

  ProgramSettings s = ProgramSettings::LoadFrom(ini);
  core::IniFile fresh;
  s.SaveTo(fresh);
  EXPECT_FALSE(fresh.ValueExists("Online_CallBook", "Pass"));
  EXPECT_EQ(fresh.ReadString("Online_CallBook", "Login"), "ua1abc");
  EraseStoredPassword(ini);
  EXPECT_FALSE(ini.ValueExists("Online_CallBook", "Pass"));
}

TEST(UserInfo, ValidationOrderAndSave) {
  UserInfo u;
  EXPECT_EQ(u.Validate(), "Введите свой позывной!");
  u.call = "ua3abc";
  EXPECT_EQ(u.Validate(), "Введите свое имя!");
  u.name = "Иван";
  EXPECT_EQ(u.Validate(), "Введите свой QTH!");
  u.qth = "Москва";
  EXPECT_EQ(u.Validate(), "");
  fs::path home = TempHome("user");
  EXPECT_FALSE(UserInfo::Exists(home));
  u.Save(home);
  UserInfo back = UserInfo::Load(home);
  EXPECT_EQ(back.call, "UA3ABC");
  EXPECT_EQ(back.name, "Иван");
  EXPECT_EQ(back.qth, "Москва");
}

}  // namespace
}  // namespace quillmar::app
