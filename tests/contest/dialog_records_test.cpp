// The records the settings and contest windows edit: nothing is written until the judge
// saves, a value that cannot be right is refused with the field's name, and the saved dates
// reach the chosen contest at once.

#include <gtest/gtest.h>

#include "contest/choose.h"
#include "contest/conf_paths.h"
#include "contest/dates_form.h"
#include "contest/judging_form.h"
#include "contest/rules_document.h"
#include "contest/subgroup_widths.h"
#include "core/ini.h"
#include "test_util.h"

namespace quillmar::contest {
namespace {

namespace fs = std::filesystem;

// A contest of four tours of 60 minutes, chosen from a program folder.
class DatesFormTest : public ::testing::Test {
 protected:
  // Writes a container naming T4.cfg with four 60-minute tours, and a dates file with only day 1
  // set and OdnoStage=0.
  void SetUp() override {
    test::PutBytes(home_ / "CONF" / "T4.conf", test::ConfFromIni(
        "[ContestName]\nContest_name=Test four tours\nContest_name_cbr=T4\nName_cfg_file=T4.cfg\n"
        "[ContestTurs]\nKolwoTurs=4\nDlitelTur=60\n"));
    test::PutBytes(home_ / "CONF" / "T4.cfg",
                   "[T4_1]\r\nDay1=5\r\nMonth1=3\r\nYear1=2021\r\nHour1=6\r\nMinute1=0\r\n"
                   "[OdnoStage]\r\nOdnoStage=0\r\n[TableTimeTur]\r\nEnTimeTur=1\r\n");
  }
  // Chooses the contest by its cfg file name with an empty settings INI. Each call uses a new
  // prompter, so its messages are not kept.
  ContestSetup Choose() {
    core::RecordingPrompter prompter;
    return ChooseContest(home_.path(), "T4.cfg", core::IniFile(), prompter);
  }
  test::TempHome home_;
};

TEST_F(DatesFormTest, EditingWritesNothingUntilSavedAndSavingReachesTheChosenContest) {
  ContestSetup setup = Choose();
  const std::string cfg_before = test::GetBytes(home_ / "CONF" / "T4.cfg");

  // The form reads the file's dates and builds its tour table in memory: four tours from 06:00 on
  // 5 March.
  DatesForm form = LoadDatesForm(home_.path(), setup);
  ASSERT_TRUE(form.file_exists);
  ASSERT_EQ(form.tours.RowCount(), 5u);
  EXPECT_EQ(form.tours.Row(4), (std::vector<std::string>{"4", "05.03.2021 09:00", "05.03.2021 09:59"}));

  // The second day, rebuilt: tours 5 to 8 on 6 March. Still nothing on disk.
  form.dates.second_day = true;
  form.dates.day2 = 6, form.dates.month2 = 3, form.dates.year2 = 2021, form.dates.hour2 = 6;
  form.dates.minute2 = 0;
  // RebuildTours changes only form.tours. The unchanged cfg bytes and the absent T4.TTT check that
  // nothing reaches the disk.
  RebuildTours(form);
  ASSERT_EQ(form.tours.RowCount(), 9u);
  EXPECT_EQ(form.tours.Row(5), (std::vector<std::string>{"5", "06.03.2021 06:00", "06.03.2021 06:59"}));
  EXPECT_EQ(test::GetBytes(home_ / "CONF" / "T4.cfg"), cfg_before);
  EXPECT_FALSE(fs::exists(home_ / "CONF" / "T4.TTT"));

  // A day that does not exist is refused with the field's name, and nothing is written.
  DatesForm bad = form;
  bad.dates.day2 = 31, bad.dates.month2 = 2;
  // Validation runs before any write. The message names the field (day 2) and the impossible date,
  // and the file keeps its old bytes.
  EXPECT_EQ(SaveDatesForm(home_.path(), bad), "День 2: даты 31.02.2021 не существует");
  EXPECT_EQ(test::GetBytes(home_ / "CONF" / "T4.cfg"), cfg_before);

  // An empty string means the save succeeded: the cfg changes and T4.TTT holds the nine-row table.
  EXPECT_EQ(SaveDatesForm(home_.path(), form), "");
  EXPECT_NE(test::GetBytes(home_ / "CONF" / "T4.cfg"), cfg_before);
  EXPECT_EQ(LoadTourTable(home_ / "CONF" / "T4.TTT")->RowCount(), 9u);

  // The chosen contest still has the old dates until they are applied.
  EXPECT_FALSE(setup.derived.second_day);
  // ApplySavedDates reads the saved file into setup.derived, so the second day is now in force
  // there.
  ApplySavedDates(home_.path(), setup);
  EXPECT_TRUE(setup.derived.second_day);
  // Saved from the window for another contest of the selector, the chosen one stays.
  ContestSetup other = setup;
  other.hint = "OTHER.cfg";
  form.dates.hour2 = 7;
  EXPECT_EQ(SaveAndApplyDates(home_.path(), form, &other), "");
  // other's hint names a different cfg, so its s2 stays at 6*60 = 360 although the form now says
  // 07:00.
  EXPECT_EQ(other.derived.s2, 360);
  // For the chosen contest, s2 becomes 7*60 = 420. Tour 5 starts at 07:00 both in setup.tours and
  // in the saved T4.TTT.
  EXPECT_EQ(SaveAndApplyDates(home_.path(), form, &setup), "");
  EXPECT_EQ(setup.derived.day2_text, "6-3-2021");
  EXPECT_EQ(setup.derived.s2, 420);
  EXPECT_EQ(setup.tours.RowCount(), 9u);
  EXPECT_EQ(setup.tours.Cell(5, 1), "06.03.2021 07:00");
  EXPECT_EQ(LoadTourTable(home_ / "CONF" / "T4.TTT")->Cell(5, 1), "06.03.2021 07:00");
}

TEST_F(DatesFormTest, ManualToursComeFromTheTourFileAndAMissingFileIsOfferedForCreation) {
  // With auto_tours off, the manual table is saved as given. Choosing again reads it from the tour
  // file with the typed text unchanged.
  DatesForm form = LoadDatesForm(home_.path(), Choose());
  form.dates.auto_tours = false;
  form.tours = EmptyTourTable();
  AddManualTour(form.tours, "5.3.2021 6:00", "5.3.2021 6:30");
  ASSERT_EQ(SaveDatesForm(home_.path(), form), "");
  ContestSetup setup = Choose();
  ASSERT_EQ(setup.tours.RowCount(), 2u);
  EXPECT_EQ(setup.tours.Cell(1, 2), "5.3.2021 6:30");

  // Without the cfg, file_exists is false. CreateDatesForm writes a new file, marks it present and
  // leaves minute1 at 0.
  fs::remove(home_ / "CONF" / "T4.cfg");
  DatesForm missing = LoadDatesForm(home_.path(), setup);
  EXPECT_FALSE(missing.file_exists);
  CreateDatesForm(home_.path(), missing);
  EXPECT_TRUE(missing.file_exists);
  EXPECT_TRUE(fs::exists(home_ / "CONF" / "T4.cfg"));
  EXPECT_EQ(missing.dates.minute1, 0);

  DatesForm bad_days = missing;
  bad_days.dates.days_send_log = 91;
  // 91 lies outside 1 to 90 days, and the message names the field.
  EXPECT_EQ(SaveDatesForm(home_.path(), bad_days), "Срок отправки отчёта: от 1 до 90 дней");
  DatesForm bad_hour = missing;
  bad_hour.dates.hour1 = 24;
  // ValidateDates gives the same kind of message without saving: 24 lies outside hours 0 to 23.
  EXPECT_EQ(ValidateDates(bad_hour.dates), "День 1: часы от 0 до 23");
}

TEST(JudgingFormTest, ColumnMovesKeepEveryNameInExactlyOneList) {
  JudgingSettings s;
  const auto displayed = s.displayed_columns;
  ASSERT_EQ(s.displayed_columns.front(), "Занятое место");
  ASSERT_EQ(s.displayed_columns[1], "Позывной");

  // "Добавить - >" / "< - Удалить": to the end of the other list; nothing without a selection.
  const auto shown = ShowColumn(s, 0);
  // Available index 0 moves to the end of the displayed list, so its new index equals the old
  // displayed size, and the next available name becomes first.
  EXPECT_EQ(shown, displayed.size());
  EXPECT_EQ(s.displayed_columns.back(), "Выпол. разряд");
  EXPECT_EQ(s.available_columns.front(), "Год рождения");
  // An index past the available list gives a false result and moves nothing.
  EXPECT_FALSE(ShowColumn(s, 99));
  // The returned index is the last slot of the available list, where the hidden name lands.
  const auto hidden = HideColumn(s, 1);
  EXPECT_EQ(hidden, s.available_columns.size() - 1);
  EXPECT_EQ(s.available_columns.back(), "Позывной");
  // After both moves the two lists together still hold each result column exactly once.
  EXPECT_EQ(s.displayed_columns.size() + s.available_columns.size(), kResultColumnNames.size());

  // "Вверх" / "Вниз" swap with the neighbour; at either end nothing moves.
  JudgingSettings t;
  // Up at index 0 and down at the last index or past it give false. A successful move returns the
  // name's new index.
  EXPECT_FALSE(MoveColumnUp(t, 0));
  EXPECT_EQ(MoveColumnUp(t, 1), 0u);
  EXPECT_EQ(t.displayed_columns[0], "Позывной");
  EXPECT_EQ(t.displayed_columns[1], "Занятое место");
  const std::size_t last = t.displayed_columns.size() - 1;
  EXPECT_FALSE(MoveColumnDown(t, last));
  EXPECT_FALSE(MoveColumnDown(t, last + 5));
  // Moving the same pair down again restores the default order.
  EXPECT_EQ(MoveColumnDown(t, 0), 1u);
  EXPECT_EQ(t.displayed_columns, displayed);
}

TEST(JudgingFormTest, ExtraTableRowsFillOnlyTheCellsTheirItemsUse) {
  ExtraTableForm f;
  f.title = "Связи с областью";
  f.type = 0, f.type_dat_file = "cty_rus.dat", f.type_entry = "Московская область";
  f.type_call_file = "typed but not used.txt";
  f.members = 2, f.members_call_file = "members.txt";
  f.members_dat_file = "unused.dat";
  f.bands[0] = f.bands[1] = f.bands[9] = true;
  // A row has 16 cells. Type 0 keeps the dat file and entry and drops the call file. Members 2
  // keeps only the call file. Ticked bands 0, 1 and 9 join as 160m/80m/2m.
  EXPECT_EQ(BuildExtraTableRow(f),
            (std::vector<std::string>{"Связи с областью", "из БД (страны, области):", "0",
                                      "cty_rus.dat", "Московская область", "Кол-во QSO", "0",
                                      "Все *-*", "0", "", "", "из файла (позывные):", "2",
                                      "members.txt", "", "160m/80m/2m"}));

  ExtraTableForm g;
  // Type 1 keeps the call file and clears the entry, members 1 keeps the dat file and entry, and
  // search 1 is written as "1" at index 8.
  g.type = 1, g.type_call_file = "calls.txt", g.type_entry = "ignored";
  g.search = 1, g.search_text1 = "SO", g.search_text2 = "MO";
  g.members = 1, g.members_dat_file = "FO_RUS.dat", g.members_entry = "ЦФО";
  std::vector<std::string> row = BuildExtraTableRow(g);
  EXPECT_EQ(row[3], "calls.txt");
  EXPECT_EQ(row[4], "");
  EXPECT_EQ(row[8], "1");
  EXPECT_EQ(row[13], "FO_RUS.dat");
  EXPECT_EQ(row[14], "ЦФО");
  EXPECT_EQ(row[15], "");  // no band ticked

  JudgingSettings s;
  // Returns the new row's index. Row 0 is the heading.
  EXPECT_EQ(AddExtraTable(s, f), 1u);
  EXPECT_EQ(AddExtraTable(s, g), 2u);
  // Files are gathered row by row: row 1 gives cty_rus.dat and members.txt, and row 2 gives
  // FO_RUS.dat and calls.txt.
  ExtraTableFiles files = ExtraTableFilesOf(s.extra_tables);
  EXPECT_EQ(files.dat, (std::vector<std::string>{"cty_rus.dat", "FO_RUS.dat"}));
  EXPECT_EQ(files.conf, (std::vector<std::string>{"members.txt", "calls.txt"}));
  // Row 0 is the heading and row 3 does not exist, so neither is deleted. Deleting row 1 moves g's
  // row up to index 1.
  EXPECT_FALSE(DeleteExtraTable(s, 0));
  EXPECT_FALSE(DeleteExtraTable(s, 3));
  EXPECT_TRUE(DeleteExtraTable(s, 1));
  EXPECT_EQ(s.extra_tables.RowCount(), 2u);
  EXPECT_EQ(s.extra_tables.Cell(1, 3), "calls.txt");
}

TEST(SubgroupWidthsTest, DefaultsStoredValuesAndValuesNoColumnCanHave) {
  core::IniFile ini;
  // An empty INI gives the default widths.
  EXPECT_EQ(LoadSubgroupWidths(ini), kDefaultSubgroupWidths);
  ini.WriteInteger("SG", "wc0", 220);
  // A zero and a non-numeric width are not taken as they stand. The test expects 155 and 113 for
  // columns 5 and 6, and storing writes 155 back.
  ini.WriteInteger("SG", "wc5", 0);
  ini.WriteString("SG", "wc6", "wide");
  SubgroupColumnWidths w = LoadSubgroupWidths(ini);
  EXPECT_EQ(w[0], 220);
  EXPECT_EQ(w[5], 155);
  EXPECT_EQ(w[6], 113);
  w[11] = 321;
  // Widths are stored as SG/wcN for column N, and loading after a store returns the same array.
  StoreSubgroupWidths(ini, w);
  EXPECT_EQ(ini.ReadInteger("SG", "wc11", 0), 321);
  EXPECT_EQ(ini.ReadInteger("SG", "wc5", 0), 155);
  EXPECT_EQ(LoadSubgroupWidths(ini), w);

  NewSubgroup entry;
  entry.name = "SO";
  // A name alone counts as no criterion.
  EXPECT_FALSE(HasCriterion(entry));
  entry.criteria[3] = "";  // ticked with an empty value still counts
  EXPECT_TRUE(HasCriterion(entry));
}

TEST(RulesDocumentTest, FoundInsideTheProgramFolderOnly) {
  test::TempHome home;
  test::PutBytes(home / "CONF" / "Polozhenie.pdf", "%PDF");
  test::PutBytes(home / "docs" / "rules.txt", "rules");
  // Matching ignores case and accepts backslashes. A blank name gives kNotNamed and an absent file
  // gives kMissing. Any name that leaves the program folder gives kRefused, whether by parent
  // steps, an absolute path or a drive letter.
  struct Case {
    std::string name;
    RulesState state;
    std::string file;  // relative to home when found
  } cases[] = {
      {"", RulesState::kNotNamed, ""},
      {"  ", RulesState::kNotNamed, ""},
      {"polozhenie.PDF", RulesState::kFound, "CONF/Polozhenie.pdf"},
      {"docs\\rules.txt", RulesState::kFound, "docs/rules.txt"},
      {"absent.pdf", RulesState::kMissing, ""},
      {"../outside.pdf", RulesState::kRefused, ""},
      {"docs/../../etc/passwd", RulesState::kRefused, ""},
      {"/etc/passwd", RulesState::kRefused, ""},
      {"C:\\Rules\\a.doc", RulesState::kRefused, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RulesDocument doc = FindRulesDocument(home.path(), c.name);
    EXPECT_EQ(doc.state, c.state);
    if (!c.file.empty()) {
      EXPECT_EQ(doc.path, home / c.file);
    }
    // The problem text is empty exactly for the kFound cases.
    EXPECT_EQ(RulesDocumentProblem(doc).empty(), c.state == RulesState::kFound);
  }
  EXPECT_EQ(RulesDocumentProblem(FindRulesDocument(home.path(), "")),
            "Положение соревнований не указано в конфигурации");
}

}  // namespace
}  // namespace quillmar::contest
