// The dates window may show a contest of the menu other than the chosen one: its tour
// values come from that contest's own container, and the chosen contest is left alone.

#include <gtest/gtest.h>

#include "contest/contest_list.h"
#include "contest/dates_form.h"
#include "test_util.h"

namespace quillmar::contest {
namespace {

TEST(DatesFormEntryTest, AnotherContestOfTheMenuBringsItsOwnTours) {
  test::TempHome home;
  test::PutBytes(home / "CONF" / "T4.conf", test::ConfFromIni(
      "[ContestName]\nContest_name=Four tours\nContest_name_cbr=T4\nName_cfg_file=T4.cfg\n"
      "[ContestTurs]\nKolwoTurs=4\nDlitelTur=60\n"));
  test::PutBytes(home / "CONF" / "T1.conf", test::ConfFromIni(
      "[ContestName]\nContest_name=No tour length\nContest_name_cbr=T1\nName_cfg_file=T1.cfg\n"));
  test::PutBytes(home / "CONF" / "T4.cfg",
                 "[T4_1]\r\nDay1=5\r\nMonth1=3\r\nYear1=2021\r\nHour1=6\r\nMinute1=0\r\n"
                 "[OdnoStage]\r\nOdnoStage=1\r\n[T4_2]\r\nDay2=6\r\nMonth2=3\r\nYear2=2021\r\n"
                 "Hour2=6\r\nMinute2=0\r\n[TableTimeTur]\r\nEnTimeTur=1\r\n");
  const std::vector<ContestEntry> entries = ListContests(home.path());
  ASSERT_EQ(entries.size(), 2u);
  const ContestEntry& four = entries[0].contest_name_cbr == "T4" ? entries[0] : entries[1];
  const ContestEntry& one = entries[0].contest_name_cbr == "T4" ? entries[1] : entries[0];

  DatesForm form = LoadDatesForm(home.path(), four);
  EXPECT_EQ(form.tour_count, 4);
  EXPECT_EQ(form.tour_minutes, 60);
  ASSERT_EQ(form.tours.RowCount(), 9u);  // heading, four tours on each day
  EXPECT_EQ(form.tours.Row(8), (std::vector<std::string>{"8", "06.03.2021 09:00", "06.03.2021 09:59"}));

  // Without DlitelTur (-1) and without a dates file: "Отсутствует", no tours.
  DatesForm missing = LoadDatesForm(home.path(), one);
  EXPECT_FALSE(missing.file_exists);
  EXPECT_EQ(missing.tour_minutes, -1);
  EXPECT_EQ(missing.tours.DataRowCount(), 0u);

  test::PutBytes(home / "CONF" / "T1.conf", std::string(4096, 'x'));
  EXPECT_THROW(LoadDatesForm(home.path(), one), ConfFormatError);
}

}  // namespace
}  // namespace quillmar::contest
