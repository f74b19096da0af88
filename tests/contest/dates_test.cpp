/*
 * Tests for contest dates: building the tour table from the start dates, tour count and tour
 * length, finding the tour a minute falls in, tour files on disk, the dates file, and the derived
 * texts and report deadline. A tour table has a heading row, then one row per tour holding its
 * number, start and end. TourLocator is built from such a table and answers by minute stamp.
 * LoadDates and SaveDates round-trip the dates file, and RefreshDerivedDates reads the file
 * straight into display values.
 */
#include "contest/dates.h"

#include <gtest/gtest.h>

#include "core/ini.h"
#include "test_util.h"

namespace quillmar::contest {
namespace {

// The contest starts 5 March 2021 at 06:00, and day 2 starts 6 March at 06:00. The day-2 fields
// are filled even when second_day is false, so a test can turn on the flag alone.
ContestDates March2021(bool second_day) {
  ContestDates d;
  d.day1 = 5, d.month1 = 3, d.year1 = 2021, d.hour1 = 6, d.minute1 = 0;
  d.day2 = 6, d.month2 = 3, d.year2 = 2021, d.hour2 = 6, d.minute2 = 0;
  d.second_day = second_day;
  return d;
}

// Dereferences the optional stamp, so only dates that exist may be passed.
std::int64_t At(int day, int hour, int minute) { return *MinuteStamp(2021, 3, day, hour, minute); }

TEST(DatesTest, AutomaticTourTableAndTourOfAQso) {
  // Four 60-minute tours from 06:00 give a heading plus four rows. Each tour ends one minute
  // before the next begins, so tour 4 runs 09:00 to 09:59.
  core::Table one_day = BuildTourTable(March2021(false), 4, 60);
  ASSERT_EQ(one_day.RowCount(), 5u);
  EXPECT_EQ(one_day.Row(0), (std::vector<std::string>{"№ тура", "Начало", "Конец"}));
  EXPECT_EQ(one_day.Row(1), (std::vector<std::string>{"1", "05.03.2021 06:00", "05.03.2021 06:59"}));
  EXPECT_EQ(one_day.Row(4), (std::vector<std::string>{"4", "05.03.2021 09:00", "05.03.2021 09:59"}));

  TourLocator tours(one_day);
  // 07:59 is the last minute of tour 2, which runs 07:00 to 07:59.
  EXPECT_EQ(tours.TourOf(At(5, 7, 59)), "2");
  EXPECT_EQ(tours.TourOf(At(5, 9, 59)), "4");  // the end minute belongs to the tour
  // Minutes after the last tour or before the first lie in no tour and give an empty string.
  EXPECT_EQ(tours.TourOf(At(5, 10, 0)), "");
  EXPECT_EQ(tours.TourOf(At(5, 5, 59)), "");

  // With the second day, the same four tours repeat from the day-2 start and are numbered 5 to 8,
  // giving nine rows.
  core::Table two_days = BuildTourTable(March2021(true), 4, 60);
  ASSERT_EQ(two_days.RowCount(), 9u);
  EXPECT_EQ(two_days.Row(5), (std::vector<std::string>{"5", "06.03.2021 06:00", "06.03.2021 06:59"}));
  EXPECT_EQ(two_days.Row(8), (std::vector<std::string>{"8", "06.03.2021 09:00", "06.03.2021 09:59"}));
  EXPECT_EQ(TourLocator(two_days).TourOf(At(6, 7, 30)), "6");

  // Tours running over midnight keep their true dates.
  ContestDates late = March2021(false);
  // The start is 23:30 and tours are 45 minutes. Tour 2 therefore starts at 23:30 + 45 = 00:15 and
  // ends at 00:59, on 6 March.
  late.hour1 = 23, late.minute1 = 30;
  EXPECT_EQ(BuildTourTable(late, 2, 45).Row(2),
            (std::vector<std::string>{"2", "06.03.2021 00:15", "06.03.2021 00:59"}));
}

TEST(DatesTest, NoTourLengthGivesNoTours) {
  // A length of -1 or a count of 0 leaves only the heading, while a date that does not exist, 31
  // February, throws.
  EXPECT_EQ(BuildTourTable(March2021(true), 1, -1).RowCount(), 1u);
  EXPECT_EQ(BuildTourTable(March2021(true), 0, 60).RowCount(), 1u);
  ContestDates bad = March2021(false);
  bad.day1 = 31, bad.month1 = 2;
  EXPECT_THROW(BuildTourTable(bad, 1, 60), DatesError);
}

TEST(DatesTest, LastRowHoldingTheTimeWinsAndOddRowsHoldNothing) {
  core::Table t = EmptyTourTable();
  // Manual times may omit leading zeros. Tour 2 (07:00 to 07:30) lies inside tour 1 (06:00 to
  // 08:00).
  AddManualTour(t, "5.3.2021 6:00", "5.3.2021 8:00");
  AddManualTour(t, "05.03.2021 07:00", "05.03.2021 07:30");
  // An unparsable start still adds a row numbered 3, but that row never matches a minute.
  AddManualTour(t, "not a time", "05.03.2021 07:30");
  EXPECT_EQ(t.Cell(1, 0), "1");
  EXPECT_EQ(t.Cell(3, 0), "3");
  TourLocator tours(t);
  // 07:15 lies in both tours and the later row wins, while 07:45 lies only in tour 1.
  EXPECT_EQ(tours.TourOf(At(5, 7, 15)), "2");
  EXPECT_EQ(tours.TourOf(At(5, 7, 45)), "1");
}

TEST(DatesTest, TourFileKeepsWholeRowsOnly) {
  test::TempHome home;
  std::string lines;
  // Thirteen one-cell lines go into a three-column table: four whole rows use 12 cells, and cell12
  // is dropped.
  for (int i = 0; i < 13; ++i) lines += "cell" + std::to_string(i) + "\r\n";
  test::PutBytes(home / "A.TTT", lines);
  auto t = LoadTourTable(home / "A.TTT");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->RowCount(), 4u);
  EXPECT_EQ(t->Row(3), (std::vector<std::string>{"cell9", "cell10", "cell11"}));
  // A missing file gives an empty result, not an empty table.
  EXPECT_FALSE(LoadTourTable(home / "missing.TTT"));

  core::Table built = BuildTourTable(March2021(false), 2, 30);
  SaveTourTable(home / "B.TTT", built);
  // The heading is stored in Windows-1251 ("№" is 0xB9), one cell per line.
  EXPECT_EQ(test::GetBytes(home / "B.TTT").substr(0, 10), "\xB9 \xF2\xF3\xF0\xE0\r\n\xCD\xE0");
  // The saved table reads back cell for cell, heading included.
  EXPECT_EQ(LoadTourTable(home / "B.TTT")->Row(2), built.Row(2));
  EXPECT_EQ(LoadTourTable(home / "B.TTT")->Row(0), built.Row(0));
}

TEST(DatesTest, CreateLoadAndSaveTheDatesFile) {
  test::TempHome home;
  auto path = home / "CONF" / "RDXC.cfg";
  ASSERT_TRUE(CreateDatesFile(path, "RDXC", true));
  EXPECT_FALSE(CreateDatesFile(path, "RDXC", false));  // never overwritten
  core::IniFile created(path);
  EXPECT_TRUE(created.ValueExists("RDXC_1", "Year1"));
  EXPECT_EQ(created.ReadString("RDXC_2", "Minute2", "x"), "");
  EXPECT_EQ(created.ReadString("OdnoStage", "OdnoStage"), "1");
  EXPECT_TRUE(created.ValueExists("E-mail_Menedger", "E-mail_Menedger"));

  // Empty values read as the defaults.
  ContestDates d = LoadDates(path, "RDXC");
  EXPECT_EQ(d.day1, 1);
  EXPECT_EQ(d.year1, 2014);
  EXPECT_EQ(d.day2, 2);
  EXPECT_TRUE(d.second_day);
  EXPECT_EQ(d.days_send_log, 14);
  EXPECT_TRUE(d.auto_tours);

  ContestDates saved = March2021(true);
  saved.days_send_log = 30;
  saved.auto_tours = false;
  SaveDates(path, "RDXC", saved);
  ContestDates back = LoadDates(path, "RDXC");
  EXPECT_EQ(back.day2, 6);
  EXPECT_EQ(back.hour1, 6);
  EXPECT_EQ(back.days_send_log, 30);
  EXPECT_FALSE(back.auto_tours);

  // Switching the second day off keeps the old day-2 section in the file.
  ContestDates one_day = saved;
  one_day.second_day = false;
  one_day.day2 = 20;
  SaveDates(path, "RDXC", one_day);
  core::IniFile after(path);
  // Day 2 in the file is still 6, not 20. OdnoStage now reads false, where the created file held 1
  // and loaded as second_day true.
  EXPECT_EQ(after.ReadInteger("RDXC_2", "Day2", 0), 6);
  EXPECT_FALSE(after.ReadBool("OdnoStage", "OdnoStage", true));
  EXPECT_TRUE(after.ValueExists("E-mail_Menedger", "E-mail_Menedger"));
}

TEST(DatesTest, DerivedValuesAndTheRefresh) {
  // The date texts are day-month-year without leading zeros, and s1 is the day-1 start in minutes:
  // 6*60 + 0 = 360.
  DerivedDates d = Derive(March2021(true));
  EXPECT_EQ(d.day1_text, "5-3-2021");
  EXPECT_EQ(d.s1, 360);
  EXPECT_EQ(d.day2_text, "6-3-2021");

  test::TempHome home;
  auto path = home / "X.cfg";
  // With no file there is no result.
  EXPECT_FALSE(RefreshDerivedDates(path, "X"));
  test::PutBytes(path,
                 "[X_1]\r\nDay1=15\r\nMonth1=10\r\nHour1=23\r\nMinute1=5\r\n"
                 "[X_2]\r\nDay2=16\r\nMonth2=10\r\nYear2=2021\r\n[OdnoStage]\r\nOdnoStage=0\r\n");
  // Year1 is absent, so kMissingYear is used. s1 = 23*60 + 5 = 1385. OdnoStage=0 turns off
  // second_day even though X_2 holds a date.
  auto refreshed = RefreshDerivedDates(path, "X");
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(refreshed->day1_text, "15-10-" + std::to_string(kMissingYear));
  EXPECT_EQ(refreshed->s1, 23 * 60 + 5);
  EXPECT_FALSE(refreshed->second_day);
  EXPECT_EQ(refreshed->day2_text, "");  // no day 2 is in force
}

TEST(DatesTest, ReportDeadlineCountsFromTheLastDay) {
  ContestDates d = March2021(false);
  d.days_send_log = 30;
  // The deadline is days_send_log days after the last contest day: 5 March + 30 = 4 April.
  EXPECT_EQ(FormatDate(ReportDeadline(d)), "04.04.2021");
  d.second_day = true;
  // With day 2 on, the count starts from 6 March: 6 March + 30 = 5 April.
  EXPECT_EQ(FormatDate(ReportDeadline(d)), "05.04.2021");
  d.days_send_log = 14;
  d.day2 = 25, d.month2 = 12;
  // 25 December + 14 = 8 January, rolling into the next year.
  EXPECT_EQ(FormatDate(ReportDeadline(d)), "08.01.2022");
}

}  // namespace
}  // namespace quillmar::contest
