/*
 * Tests the band plan lookup and the SOption.ini settings record. Frequencies map to a band row or
 * -1. Loading fills defaults for missing keys and clamps out-of-range values, while saving keeps
 * sections it does not own and writes Windows-1251 with CR LF. EveryKey pairs each key of the key
 * table, in table order, with a non-default value and a check on the field it should set. FileOf
 * turns any subset of those pairs into INI text, so a test can load one key alone and compare
 * everything written back against the written defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/band_plan.h"
#include "app/settings.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::app {
namespace {

namespace fs = std::filesystem;

// Each call wipes and recreates the folder, so a test never sees files left by an earlier run with
// the same name and process id.
fs::path TempHome(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("qlm_app_" + name + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The band is a row index of BandPlanTable, or -1 when no row holds the frequency. 1799.9 lies
// just below row 0 while 1800.5 is inside it, 250000 reaches the last row 20, and leading or
// trailing spaces are trimmed before parsing.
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
  // An inner space, a comma as decimal separator and trailing letters all fail parsing.
  // BandOfFrequency throws on them, while BandOfFrequencyOrNone turns the same failure into -1.
  for (const char* bad : {"", "abc", "14 000", "14,025", "7000x"}) {
    EXPECT_THROW(BandOfFrequency(bad), BadFrequency) << bad;
    EXPECT_EQ(BandOfFrequencyOrNone(bad), -1) << bad;
  }
}

// Row indexes 0 to 20 match the highest band number 20 above, and row 0 is already data, not a
// heading.
TEST(BandPlan, TableHasTwentyOneRowsWithoutHeading) {
  core::Table t = BandPlanTable();
  EXPECT_EQ(t.RowCount(), 21u);
  EXPECT_EQ(t.Cell(3, 1), "10100");
  EXPECT_EQ(t.Cell(20, 2), "250000");
}

TEST(Settings, MissingFileAndKeysGiveDefaults) {
  fs::path home = TempHome("defaults");
  // Loading from an empty folder does not fail, and every field keeps its default.
  ProgramSettings s = ProgramSettings::Load(home);
  EXPECT_TRUE(s.remember_last_contest);
  EXPECT_FALSE(s.manual_judging);
  EXPECT_EQ(s.report_extensions[0], "LOG");
  EXPECT_EQ(s.report_extensions[1], "TXT");
  EXPECT_EQ(s.edi_name_mask, "CALL_yyyy_MM_dd_hh_mm_ss");
  EXPECT_EQ(s.smtp_port, 465);
  EXPECT_EQ(s.pop3_port, 995);
  EXPECT_EQ(s.diploma_jpeg_quality, 100);
  EXPECT_EQ(s.last_contest, "STANDART");
  EXPECT_FALSE(fs::exists(home / kSettingsFileName));  // loading creates nothing
}

TEST(Settings, SaveCreatesFileKeepsOtherSectionsAndRoundTrips) {
  fs::path home = TempHome("roundtrip");
  {
    // Sections outside the settings record are written first, one with a Cyrillic name, to show
    // that Save merges into the existing file instead of replacing it.
    core::IniFile ini(home / kSettingsFileName);
    ini.WriteString("SG", "wc0", "64");
    ini.WriteString("RDXC_Подгруппы", "Подгруппа1", "SO-AB");
    ini.Save();
  }
  ProgramSettings s;
  // ubn_with_qrb is set after SetUbnContent, because choosing kErrorsOnly clears it, as a later
  // test shows.
  s.SetUbnContent(UbnContent::kAllQsos);
  s.ubn_with_qrb = true;
  s.ubn_language = Language::kRussian;
  s.remember_last_contest = false;
  s.report_extensions[2] = "ЛОГ";
  s.missing_report_min_count = 3;
  // SetPop3Ssl(false) also changes the port: the loaded record has pop3_port 110 instead of the
  // default 995.
  s.SetPop3Ssl(false);
  s.last_contest = "RDXC";
  s.Save(home);

  ProgramSettings back = ProgramSettings::Load(home);
  EXPECT_EQ(back.ubn_content, UbnContent::kAllQsos);
  EXPECT_TRUE(back.ubn_with_qrb);
  EXPECT_EQ(back.ubn_language, Language::kRussian);
  EXPECT_FALSE(back.remember_last_contest);
  EXPECT_EQ(back.report_extensions[2], "ЛОГ");
  EXPECT_EQ(back.missing_report_min_count, 3);
  EXPECT_FALSE(back.pop3_ssl);
  EXPECT_EQ(back.pop3_port, 110);
  EXPECT_EQ(back.last_contest, "RDXC");

  core::IniFile ini(home / kSettingsFileName);
  EXPECT_EQ(ini.ReadString("SG", "wc0"), "64");
  // The section and key are given in upper case and still find the mixed-case entries, so lookups
  // ignore case, Cyrillic included.
  EXPECT_EQ(ini.ReadString("RDXC_ПОДГРУППЫ", "ПОДГРУППА1"), "SO-AB");
  // Dr_options1 is the key for remember_last_contest, and the false set above is stored as 0.
  EXPECT_EQ(ini.ReadString("Nastr_Ob", "Dr_options1"), "0");
  // The file is Windows-1251 with CR LF.
  std::string raw = core::ReadFileBytes(home / kSettingsFileName);
  // Tip_otStr3 is the key for report_extensions[2]; its value must appear as single-byte
  // Windows-1251 text ending in CR LF, not as UTF-8.
  EXPECT_NE(raw.find("Tip_otStr3=\xCB\xCE\xC3\r\n"), std::string::npos);
}

// Every key of SOption.ini with a value that is not its default, in the order the key
// table writes them, and what the value means in the record.
struct KeyCase {
  const char* section;
  const char* key;
  const char* value;
  // The check must fail on default settings, so every value in the list differs from its default
  // and a change can be seen.
  std::function<bool(const ProgramSettings&)> holds;
};

// The order must match ProgramSettingsKeys entry by entry, because the test compares the two by
// index.
std::vector<KeyCase> EveryKey() {
  using S = const ProgramSettings&;
  return {
      {"Nastr_Ob", "UBN_ALLorError", "1",
       [](S s) { return s.ubn_content == UbnContent::kAllQsos; }},
      {"Nastr_Ob", "Variant_UBN_L", "1", [](S s) { return s.ubn_language == Language::kRussian; }},
      {"Nastr_Ob", "UBN_ALLorErrorQRB", "1", [](S s) { return s.ubn_with_qrb; }},
      {"Nastr_Ob", "Message_Filtr", "1", [](S s) { return s.filter_messages; }},
      {"Nastr_Ob", "Metod_Open_Otchet", "1",
       [](S s) { return s.folder_layout == FolderLayout::kTree; }},
      {"Nastr_Ob", "Whod_CALL_PodGroup", "1",
       [](S s) { return s.subgroup_entry == SubgroupEntry::kSeveral; }},
      {"Nastr_Ob", "Dr_options1", "0", [](S s) { return !s.remember_last_contest; }},
      {"Nastr_Ob", "Dr_options2", "1", [](S s) { return s.manual_judging; }},
      {"Nastr_Ob", "QRB_max_korr", "1", [](S s) { return s.show_max_correspondent_qrb; }},
      {"Nastr_Ob", "DubleLoad", "1", [](S s) { return s.warn_duplicate_reports; }},
      {"Nastr_Ob", "Tip_otchetow", "1", [](S s) { return s.rename_report_extensions; }},
      {"Nastr_Ob", "Tip_otStr1", "A1", [](S s) { return s.report_extensions[0] == "A1"; }},
      {"Nastr_Ob", "Tip_otStr2", "A2", [](S s) { return s.report_extensions[1] == "A2"; }},
      {"Nastr_Ob", "Tip_otStr3", "A3", [](S s) { return s.report_extensions[2] == "A3"; }},
      {"Nastr_Ob", "Tip_otStr4", "A4", [](S s) { return s.report_extensions[3] == "A4"; }},
      {"Nastr_Ob", "Tip_otStr5", "A5", [](S s) { return s.report_extensions[4] == "A5"; }},
      {"Nastr_Ob", "AutoEDIConvert", "1", [](S s) { return s.convert_edi; }},
      {"Nastr_Ob", "AutoEDIConvert_EnMaska", "1", [](S s) { return s.edi_choose_by_mask; }},
      {"Nastr_Ob", "AutoEDIConvert_Maska", "CALL_yy",
       [](S s) { return s.edi_name_mask == "CALL_yy"; }},
      {"Nastr_Ob", "KolwoWhodNoLog", "7", [](S s) { return s.missing_report_min_count == 7; }},
      {"Nastr_Ob", "LastContest", "RDXC", [](S s) { return s.last_contest == "RDXC"; }},
      {"Nastr_Ob", "Obnowlenie_prog", "0", [](S s) { return !s.check_for_updates; }},
      {"Nastr_Mail", "SendSSL", "0", [](S s) { return !s.smtp_ssl; }},
      {"Nastr_Mail", "SendMetod", "1",
       [](S s) { return s.smtp_ssl_version == SslVersion::kSslV23; }},
      {"Nastr_Mail", "SendPort", "587", [](S s) { return s.smtp_port == 587; }},
      {"Nastr_Mail", "SendTime", "60", [](S s) { return s.send_pause_seconds == 60; }},
      {"Nastr_Mail", "RecMetod", "2", [](S s) { return s.pop3_ssl_version == SslVersion::kSslV3; }},
      {"Nastr_Mail", "RecPort", "110", [](S s) { return s.pop3_port == 110; }},
      {"Nastr_Mail", "RecSSL", "0", [](S s) { return !s.pop3_ssl; }},
      {"Online_CallBook", "Login", "ua1abc", [](S s) { return s.callbook_login == "ua1abc"; }},
      {"Online_CallBook", "Address", "http://127.0.0.1/x",
       [](S s) { return s.callbook_address == "http://127.0.0.1/x"; }},
      {"Nastr_CDiplom", "Format", "0", [](S s) { return s.diploma_format == DiplomaFormat::kBmp; }},
      {"Nastr_CDiplom", "Compress", "80", [](S s) { return s.diploma_jpeg_quality == 80; }},
      {"DopOtchet", "DopOtchet_ChOnTop", "0", [](S s) { return !s.correspondent_on_top; }},
  };
}

// Keys are written in case order, so ToText lists sections and keys in that order; a file built
// from every case is the exact text SaveTo must produce.
std::string FileOf(const std::vector<KeyCase>& cases) {
  core::IniFile ini;
  for (const KeyCase& c : cases) ini.WriteString(c.section, c.key, c.value);
  return ini.ToText();
}

TEST(Settings, EveryKeyReadsIntoItsOwnFieldAndIsWrittenBackAsItWas) {
  const std::vector<KeyCase> cases = EveryKey();
  const core::IniKeyTable<ProgramSettings>& table = ProgramSettingsKeys();
  // Equal sizes mean that no key in the table lacks a case.
  ASSERT_EQ(table.size(), cases.size());
  const ProgramSettings defaults;
  core::IniFile written_defaults;
  // The defaults are written once and give the expected value of every key that is not under test.
  defaults.SaveTo(written_defaults);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const KeyCase& c = cases[i];
    SCOPED_TRACE(c.key);
    EXPECT_EQ(table[i].section, c.section);
    EXPECT_EQ(table[i].key, c.key);
    // The key alone changes its own field and no other.
    ProgramSettings one = ProgramSettings::LoadFrom(core::IniFile::FromText(FileOf({c})));
    EXPECT_TRUE(c.holds(one));
    EXPECT_FALSE(c.holds(defaults));
    core::IniFile written;
    one.SaveTo(written);
    for (const KeyCase& other : cases) {
      // On writing, only the key under test may differ from its default; every other key must come
      // out as the defaults wrote it.
      std::string expected = &other == &c ? std::string(c.value)
                                          : written_defaults.ReadString(other.section, other.key);
      EXPECT_EQ(written.ReadString(other.section, other.key), expected) << other.key;
    }
  }
  // A file holding every key is written back byte for byte.
  const std::string text = FileOf(cases);
  ProgramSettings all = ProgramSettings::LoadFrom(core::IniFile::FromText(text));
  for (const KeyCase& c : cases) EXPECT_TRUE(c.holds(all)) << c.key;
  core::IniFile again;
  all.SaveTo(again);
  // Byte-for-byte equality also fixes the order of sections and keys and the line endings.
  EXPECT_EQ(again.ToText(), text);
}

TEST(Settings, AnInstantSettingIsWrittenAlone) {
  ProgramSettings s;
  s.last_contest = "RDXC";
  s.check_for_updates = false;
  s.manual_judging = true;
  core::IniFile ini;
  // SaveInstant writes just the named key; manual_judging was changed too but never appears.
  s.SaveInstant(ini, ProgramSettings::Instant::kLastContest);
  EXPECT_EQ(ini.ToText(), "[Nastr_Ob]\r\nLastContest=RDXC\r\n");
  s.SaveInstant(ini, ProgramSettings::Instant::kCheckForUpdates);
  EXPECT_EQ(ini.ToText(), "[Nastr_Ob]\r\nLastContest=RDXC\r\nObnowlenie_prog=0\r\n");
  // The correspondent window's "Поверх всех окон", on by default.
  EXPECT_TRUE(s.correspondent_on_top);
  s.correspondent_on_top = false;
  s.SaveInstant(ini, ProgramSettings::Instant::kCorrespondentOnTop);
  // A new section starts after a blank line, and the keys already written stay in place.
  EXPECT_EQ(ini.ToText(),
            "[Nastr_Ob]\r\nLastContest=RDXC\r\nObnowlenie_prog=0\r\n\r\n"
            "[DopOtchet]\r\nDopOtchet_ChOnTop=0\r\n");
}

TEST(Settings, ErrorsOnlyUnticksQrbAndOutOfRangeValuesAreClamped) {
  ProgramSettings s;
  s.ubn_with_qrb = true;
  // Choosing kErrorsOnly clears ubn_with_qrb even though it was set.
  s.SetUbnContent(UbnContent::kErrorsOnly);
  EXPECT_FALSE(s.ubn_with_qrb);

  // The text uses LF line endings and the word false for a flag, and both are accepted when
  // loading.
  core::IniFile ini = core::IniFile::FromText(
      "[Nastr_Ob]\nKolwoWhodNoLog=99\nDr_options1=false\n[Nastr_Mail]\nSendTime=5\n");
  ProgramSettings loaded = ProgramSettings::LoadFrom(ini);
  // Out-of-range values are clamped, not refused: 99 becomes the top of 0..20 and SendTime 5
  // becomes the bottom of 15..120.
  EXPECT_EQ(loaded.missing_report_min_count, 20);
  EXPECT_EQ(loaded.send_pause_seconds, 15);
  EXPECT_FALSE(loaded.remember_last_contest);
}

TEST(Settings, PasswordIsNeverWrittenButAnOldOneCanBeRead) {
  std::string scrambled;
  // This builds the old stored form: each byte is XORed with kDefaultPasswordScramble.
  for (char c : std::string("secret")) {
    scrambled.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ kDefaultPasswordScramble));
  }
  core::IniFile ini = core::IniFile::FromText("[Online_CallBook]\nLogin=ua1abc\n");
  // The scrambled bytes are stored as UTF-8 of their Windows-1251 reading, as an INI loaded from
  // disk would hold them.
  ini.WriteString("Online_CallBook", "Pass", core::Cp1251ToUtf8(scrambled));
  EXPECT_EQ(ReadStoredPassword(ini), "secret");

  // Loading and saving again drops Pass but keeps Login, so a saved file never carries the
  // password.
  ProgramSettings s = ProgramSettings::LoadFrom(ini);
  core::IniFile fresh;
  s.SaveTo(fresh);
  EXPECT_FALSE(fresh.ValueExists("Online_CallBook", "Pass"));
  EXPECT_EQ(fresh.ReadString("Online_CallBook", "Login"), "ua1abc");
  // EraseStoredPassword removes Pass from the INI held in memory.
  EraseStoredPassword(ini);
  EXPECT_FALSE(ini.ValueExists("Online_CallBook", "Pass"));
}

TEST(UserInfo, ValidationOrderAndSave) {
  UserInfo u;
  // Validate reports one missing field at a time, in the order call, name, QTH.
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
  // The call was set as ua3abc and comes back upper-cased, while the name and QTH keep their case.
  EXPECT_EQ(back.call, "UA3ABC");
  EXPECT_EQ(back.name, "Иван");
  EXPECT_EQ(back.qth, "Москва");
}

}  // namespace
}  // namespace quillmar::app
