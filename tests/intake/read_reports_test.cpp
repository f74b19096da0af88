/*
 * Runs OpenFolder and ReadReports over small report folders and checks the session state they
 * leave. That state covers which files load, participants, the not-loaded list, the path and
 * distribution tables, software statistics, tour numbers, journal lines and prompts. Each test
 * picks the default test contest through UseContest, writes Cabrillo texts with the shared helper,
 * then opens the report folder. A flat folder with two or more reports is read at once. A tree
 * layout stops at kReadyToRead, and ReadReports is then called by hand.
 */
#include "intake/read_reports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "contest/dates.h"
#include "contest/subgroups.h"
#include "intake/open_folder.h"
#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// One QSO on 3500 CW from own to UA9XX. Time and date can be overridden to place a QSO in a tour
// or to give it a malformed field.
std::string Qso(std::string_view own, std::string_view time = "1901",
                std::string_view date = "2024-03-21") {
  return "QSO: 3500 CW " + std::string(date) + " " + std::string(time) + " " + std::string(own) +
         " 599 001 AD UA9XX 599 002 AL";
}

class ReadReportsTest : public test::IntakeTest {};

// Seven files cover each outcome: a duplicate call, a missing CALLSIGN with and without QSOs, a
// header call differing from the QSO call, another contest, and a broken QSO line.
TEST_F(ReadReportsTest, FlatFolderLoadsAndListsWhatItCannot) {
  UseContest({});
  session().settings.warn_duplicate_reports = true;
  PutReport("UA1ABC.cbr", test::Cabrillo("TEST-CUP", "UA1ABC", {Qso("UA1ABC"), Qso("UA1ABC")},
                                         "CREATED-BY: N1MM Logger+\r\n"));
  PutReport("UA2XYZ.cbr",
            test::Cabrillo("TEST-CUP", "", {Qso("UA2XYZ")}, "CREATED-BY: N1MM Logger+\r\n"));
  PutReport("DUP.cbr",
            test::Cabrillo("TEST-CUP", "UA1ABC", {Qso("UA1ABC")}, "CREATED-BY: aLog\r\n"));
  PutReport("EMPTY.cbr", test::Cabrillo("TEST-CUP", "", {}));
  PutReport("MISM.cbr", test::Cabrillo("TEST-CUP", "R1AA", {Qso("R1AB")}));
  PutReport("WRONG.cbr", test::Cabrillo("OTHER", "R2AA", {Qso("R2AA")}));
  PutReport("BAD.cbr", test::Cabrillo("TEST-CUP", "R3AA", {Qso("R3AA"), "QSO: 3500 CW 2024"}));

  EXPECT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  app::Session& s = session();
  // Report names are the file names without extension, sorted.
  EXPECT_THAT(s.report_files,
              ElementsAre("BAD", "DUP", "EMPTY", "MISM", "UA1ABC", "UA2XYZ", "WRONG"));
  // Participants follow the loaded reports in name order. EMPTY has no CALLSIGN line and no QSOs,
  // so its call is blank. MISM keeps its header call R1AA although its QSO says R1AB. UA2XYZ lacks
  // the header line and still gets its call.
  EXPECT_THAT(s.participants, ElementsAre("UA1ABC", "", "R1AA", "UA1ABC", "UA2XYZ"));
  EXPECT_THAT(s.not_loaded, ElementsAre("BAD", "WRONG"));
  // BAD and WRONG are not loaded, so five of the seven reports remain to judge.
  EXPECT_EQ(s.to_judge, 5);
  EXPECT_TRUE(s.commands.repair_contest);
  ASSERT_EQ(s.reports.size(), 5u);
  EXPECT_EQ(s.reports[3]->name, "UA1ABC");
  // Three rows are the heading plus UA1ABC's two QSOs. The mirror table holds the same cells as
  // the report table.
  EXPECT_EQ(s.reports[3]->table.RowCount(), 3u);
  EXPECT_EQ(s.reports[3]->mirror.Cell(2, app::ReportCol::kCall), "UA9XX");

  // The heading plus one row for each of the seven files. A report that did not load keeps a blank
  // second column.
  ASSERT_EQ(s.report_paths.RowCount(), 8u);
  EXPECT_THAT(s.report_paths.Row(1), ElementsAre("BAD.cbr", ""));
  EXPECT_THAT(s.report_paths.Row(6), ElementsAre("UA2XYZ.cbr", "UA2XYZ"));
  EXPECT_THAT(s.report_paths.Row(7), ElementsAre("WRONG.cbr", ""));

  for (const char* line : {
           "Отчет BAD не соответствует формату ЕРМАК!",
           "Разделение отчета DUP [] прошло успешно!",
           "!* В отчете EMPTY отсутствует строка \"CALLSIGN\"!",
           "* В отчете MISM не соответствует строка \"CALLSIGN\"!",
           "!* Отчет UA1ABC уже загружен в программу (ДУБЛЬ) в подгруппе []!",
           "!* В отчете UA2XYZ отсутствует строка \"CALLSIGN\"!",
           "Отчет WRONG не соответствует данным соревнованиям! Строка \"CONTEST: \"",
           "Распределение участников по подгруппам...",
       }) {
    EXPECT_TRUE(JournalHas(line)) << line;
  }
  EXPECT_FALSE(JournalHas("Разделение отчета BAD [] прошло успешно!"));
  EXPECT_FALSE(JournalHas("* В отчете UA1ABC не соответствует строка \"CALLSIGN\"!"));
  EXPECT_FALSE(JournalHas("* В отчете EMPTY не соответствует строка \"CALLSIGN\"!"));
  // The timing line for the report check must be framed by separator lines on both sides.
  auto duration = std::find_if(Journal().begin(), Journal().end(), [](const std::string& l) {
    return l.starts_with("*** Время операции - Проверка отчетов: ");
  });
  ASSERT_NE(duration, Journal().end());
  EXPECT_EQ(*(duration - 1), core::SeparatorLine());
  EXPECT_EQ(*(duration + 1), core::SeparatorLine());

  // The heading plus three groups by CREATED-BY value. Reports without that header share the third
  // group, and each row lists its reports and their count.
  EXPECT_EQ(s.software.RowCount(), 4u);
  EXPECT_THAT(s.software.Row(1), ElementsAre("aLog", "DUP", "1"));
  EXPECT_THAT(s.software.Row(2), ElementsAre("N1MM Logger+", "UA1ABC, UA2XYZ", "2"));
  EXPECT_THAT(s.software.Row(3), ElementsAre("Не определено", "EMPTY, MISM", "2"));

  // The missing-CALLSIGN box, and the missing country file stopping only the statistics.
  std::vector<std::string> texts;
  // Prompt title and text are joined with '|' so one Contains check can match both.
  for (const auto& e : prompter_.entries()) texts.push_back(e.title + "|" + e.text);
  EXPECT_THAT(texts, ::testing::Contains("Разбор строк...|!* В отчете EMPTY отсутствует строка "
                                         "\"CALLSIGN\"!"));
  // The home folder has no country file, so a prompt names it, yet the run command is still
  // enabled.
  EXPECT_THAT(texts, ::testing::Contains(HasSubstr("wl_cty.dat")));
  EXPECT_TRUE(s.commands.run);
}

// A CALLSIGN header with an empty value counts as missing: the call is taken from the first QSO,
// and only the missing-line journal entry appears.
TEST_F(ReadReportsTest, EmptyCallsignLineGivesWayToTheFirstQso) {
  UseContest({});
  PutReport("BLANK.cbr", test::Cabrillo("TEST-CUP", "", {Qso("R1BL")}, "CALLSIGN: \r\n"));
  PutReport("FULL.cbr", test::Cabrillo("TEST-CUP", "R1FU", {Qso("R1FU")}));
  ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  const app::Session& s = session();
  EXPECT_THAT(s.participants, ElementsAre("R1BL", "R1FU"));
  EXPECT_THAT(s.report_paths.Row(1), ElementsAre("BLANK.cbr", "R1BL"));
  EXPECT_TRUE(JournalHas("!* В отчете BLANK отсутствует строка \"CALLSIGN\"!"));
  EXPECT_FALSE(JournalHas("* В отчете BLANK не соответствует строка \"CALLSIGN\"!"));
}

// The two tours share 19:29. Expected tours, in QSO order: 1900 is tour 1. 1929 is tour 2 because
// the later tour wins a shared end. 1959 is tour 2 because ends are inclusive. 2000 and 1859 fall
// outside both, and the bad time "19x5" and the unpadded date get no tour.
TEST_F(ReadReportsTest, ToursIncludeBothEndsAndTheLastTourWins) {
  UseContest({});
  core::Table tours = contest::EmptyTourTable();
  contest::AddManualTour(tours, "21.03.2024 19:00", "21.03.2024 19:29");
  contest::AddManualTour(tours, "21.03.2024 19:29", "21.03.2024 19:59");
  session().contest->tours = tours;
  PutReport("A.cbr", test::Cabrillo("TEST-CUP", "R1A",
                                    {Qso("R1A", "1900"), Qso("R1A", "1929"), Qso("R1A", "1959"),
                                     Qso("R1A", "2000"), Qso("R1A", "19x5"),
                                     Qso("R1A", "1910", "2024-3-21"), Qso("R1A", "1859")}));
  PutReport("B.cbr", test::Cabrillo("TEST-CUP", "R1B", {Qso("R1B")}));
  ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  const app::Report& a = *session().reports[0];
  std::vector<std::string> got;
  for (std::size_t r = 1; r < a.table.RowCount(); ++r) {
    got.emplace_back(a.table.Cell(r, app::ReportCol::kTour));
    EXPECT_EQ(a.mirror.Cell(r, app::ReportCol::kTour), got.back());
  }
  EXPECT_THAT(got, ElementsAre("1", "2", "2", "", "", "", ""));
  EXPECT_TRUE(JournalHas("Определение времени тура в отчете R1A"));
}

// The tree layout lists subfolders sorted and reports grouped by subfolder, MO before SO. Before
// reading, the distribution has a row for each of the five files and the subgroups come from the
// folder names. After reading, only the loaded reports keep distribution rows.
TEST_F(ReadReportsTest, FolderTreeKeepsDistributionRowsInStepWithParticipants) {
  UseContest({});
  session().settings.folder_layout = app::FolderLayout::kTree;
  test::PutBytes(reports_ / "SO" / "A.cbr", test::Cabrillo("TEST-CUP", "R1A", {Qso("R1A")}));
  test::PutBytes(reports_ / "SO" / "B.cbr", test::Cabrillo("OTHER", "R1B", {Qso("R1B")}));
  test::PutBytes(reports_ / "MO" / "C.cbr", test::Cabrillo("TEST-CUP", "R1C", {"QSO: 3500 CW"}));
  test::PutBytes(reports_ / "MO" / "D.cbr", test::Cabrillo("TEST-CUP", "R1D", {Qso("R1D")}));
  test::PutBytes(reports_ / "MO" / "E.cbr", test::Cabrillo("TEST-CUP", "R1E", {Qso("R1E")}));

  // A tree folder is scanned but not read, and the check-reports command is left for the user.
  ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kReadyToRead);
  app::Session& s = session();
  EXPECT_TRUE(s.commands.check_reports);
  EXPECT_THAT(s.subfolders, ElementsAre("MO", "SO"));
  EXPECT_THAT(s.report_files, ElementsAre("C", "D", "E", "A", "B"));
  ASSERT_EQ(s.report_tree.size(), 2u);
  EXPECT_THAT(s.report_tree[1].reports, ElementsAre("A", "B"));
  EXPECT_EQ(s.distribution.RowCount(), 6u);
  EXPECT_THAT(s.distribution.Row(4), ElementsAre("A", "SO", ""));
  EXPECT_EQ(s.contest->subgroups.RowCount(), 3u);
  EXPECT_EQ(s.contest->subgroups.Cell(2, contest::SubgroupCol::kName), "SO");

  // E is removed between the scan and the read, so it is listed but cannot be opened.
  std::filesystem::remove(reports_ / "MO" / "E.cbr");
  ReadReports(s);
  EXPECT_THAT(s.participants, ElementsAre("R1D", "R1A"));
  EXPECT_THAT(s.not_loaded, ElementsAre("C", "E", "B"));
  ASSERT_EQ(s.distribution.RowCount(), 3u);
  EXPECT_THAT(s.distribution.Row(1), ElementsAre("D", "MO", ""));
  EXPECT_THAT(s.distribution.Row(2), ElementsAre("A", "SO", ""));
  EXPECT_EQ(s.reports[1]->subfolder, "SO");
  EXPECT_TRUE(JournalHas("Отчет C [подгруппа: MO] не соответствует формату ЕРМАК!"));
  EXPECT_TRUE(JournalHas("Отчет E [MO] невозможно прочитать! Файл не найден."));
  // Only the report that could not be read is left out by an error: the run's warnings say
  // so (qlm judge then exits 4); a report of another contest or format is no fault of the run.
  EXPECT_THAT(s.run_warnings, ElementsAre("Отчет E [MO] невозможно прочитать! Файл не найден."));
  EXPECT_TRUE(
      JournalHas("Отчет B [SO] не соответствует данным соревнованиям! Строка \"CONTEST: \""));
  EXPECT_TRUE(JournalHas("Разделение отчета A [SO] прошло успешно!"));
  EXPECT_FALSE(JournalHas("Распределение участников по подгруппам..."));
  EXPECT_FALSE(s.commands.check_reports);
  EXPECT_TRUE(s.commands.run);
}

// With manual judging the run command stays off and the stage menu offers only the first of three
// stages.
TEST_F(ReadReportsTest, ManualJudgingOffersTheFirstStageOnly) {
  UseContest({});
  session().settings.manual_judging = true;
  PutReport("A.cbr", test::Cabrillo("TEST-CUP", "R1A", {Qso("R1A")}));
  PutReport("B.cbr", test::Cabrillo("TEST-CUP", "R1B", {Qso("R1B")}));
  ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  EXPECT_FALSE(session().commands.run);
  EXPECT_TRUE(session().commands.stage_menu);
  EXPECT_THAT(session().commands.stages, ElementsAre(true, false, false));
}

// A single report is scanned and listed, but the folder is too small to read, so no participants
// appear.
TEST_F(ReadReportsTest, OneReportIsListedButNotRead) {
  UseContest({});
  PutReport("A.cbr", test::Cabrillo("TEST-CUP", "R1A", {Qso("R1A")}));
  EXPECT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kTooFew);
  EXPECT_THAT(session().report_files, ElementsAre("A"));
  EXPECT_TRUE(session().participants.empty());
}

}  // namespace
}  // namespace quillmar::intake
