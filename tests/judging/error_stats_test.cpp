/*
 * These tests cover BuildErrorStatistics, which reads the notes in every report's unconfirmed
 * table and builds the error_stats table with one row per error kind. AddNotes gives a report's
 * unconfirmed table its heading and appends one row per note. The expected rows show the kind cut
 * from the note text, the error count, the number and names of the reports holding it, and an
 * empty percent cell, all in the language set by ubn_language.
 */
#include "judging/error_stats.h"

#include <gtest/gtest.h>

#include "judging/fixture.h"

namespace quillmar::judging {
namespace {

using test::Fixture;

// Only the note column of each appended row is filled.
void AddNotes(Fixture& f, std::size_t report, const std::vector<std::string>& notes) {
  core::Table& u = f.report(report).unconfirmed;
  app::SetUnconfirmedHeading(u);
  for (const std::string& note : notes) {
    std::size_t row = u.AppendRow();
    u.SetCell(row, app::UnconfirmedCol::kNote, note);
  }
}

TEST(ErrorStatsTest, KindsCountedOverReports) {
  Fixture f;
  f.AddReport("UA1A", {});
  f.AddReport("UA2B", {});
  f.AddReport("R3A", {});
  AddNotes(f, 0,
           {"[UA2B QSO:1], Time (1200/1205)", "[UA2B QSO:2], Time (1210/1215)",
            "[UA2B QSO:3], Time (1220/1225)", "NoLog UA9Z", "Duplicate [QSO:2]",
            "QSO за пределами соревнований!", "JumpBand [5>4]"});
  AddNotes(f, 1,
           {"[UA1A QSO:4], Time (1230/1235)", "[UA1A QSO:1], Partner error (2/1)",
            "[UA1A QSO:2], Partner error (MA/MO)", "NotInLog [UA1A]"});
  AddNotes(f, 2, {"[UA1A QSO:5], Partner error (7/9)"});
  BuildErrorStatistics(f.session());
  const core::Table& t = f.session().error_stats;
  // Time appears four times in two reports and comes first. The NoLog, outside-period and JumpBand
  // notes add no kind, which leaves four kinds under the heading.
  ASSERT_EQ(t.RowCount(), 5u);
  EXPECT_EQ(t.Row(0), (std::vector<std::string>{"№", "Тип ошибки", "%", "Кол-во ошибок",
                                                "Кол-во отчетов", "В отчетах"}));
  // The report names follow report order, UA1A before UA2B, not the order of their counts.
  EXPECT_EQ(t.Row(1), (std::vector<std::string>{"1", "Time ", "", "4", "2", "UA1A, UA2B"}));
  EXPECT_EQ(t.Row(2), (std::vector<std::string>{"2", "Partner error ", "", "3", "2", "UA2B, R3A"}));
  // "Partner error " was swapped up past "Duplicate ", which now stands before "NotInLog ".
  EXPECT_EQ(t.Row(3), (std::vector<std::string>{"3", "Duplicate ", "", "1", "1", "UA1A"}));
  EXPECT_EQ(t.Row(4), (std::vector<std::string>{"4", "NotInLog ", "", "1", "1", "UA2B"}));
  EXPECT_TRUE(f.JournalHas("Формирование статистики ошибок (по отчетам)..."));
  EXPECT_TRUE(f.JournalHas("Статистика ошибок (по отчетам) сформирована."));
}

TEST(ErrorStatsTest, RussianKinds) {
  Fixture f;
  f.session().settings.ubn_language = app::Language::kRussian;
  f.AddReport("UA1A", {});
  AddNotes(f, 0,
           {"[UA2B QSO:1], Корреспондентом неверно принят позывной (UA1X/UA1A)",
            "[UA2B QSO:2], Неверно принят рапорт (KN) (7/9)",
            "[UA2B QSO:3], Неверно принят рапорт (DN) (SP/SA)", "Повтор [QSO:1]",
            "Неизвестное QSO/Более 2 ошибок в логе [UA2B]", "Нет отчета UA9Z"});
  BuildErrorStatistics(f.session());
  const core::Table& t = f.session().error_stats;
  ASSERT_EQ(t.RowCount(), 5u);
  // The notes marked (KN) and (DN) count as one kind with two errors, because the bracketed part
  // is cut off with the rest of the note. The note about a missing report adds no row.
  EXPECT_EQ(t.CellText(1, ErrorStatsCol::kKind), "Неверно принят рапорт ");
  EXPECT_EQ(t.CellText(1, ErrorStatsCol::kErrors), "2");
  EXPECT_EQ(t.CellText(2, ErrorStatsCol::kKind), "Корреспондентом неверно принят позывной ");
  EXPECT_EQ(t.CellText(3, ErrorStatsCol::kKind), "Повтор ");
  EXPECT_EQ(t.CellText(4, ErrorStatsCol::kKind), "Неизвестное QSO/Более 2 ошибок в логе ");
}

// A report holding only NoLog notes adds no row, so the table has just its heading.
TEST(ErrorStatsTest, NoLogNotesLeaveTheTableEmpty) {
  Fixture f;
  f.AddReport("UA1A", {});
  AddNotes(f, 0, {"NoLog UA9Z", "NoLog UA8Y"});
  BuildErrorStatistics(f.session());
  EXPECT_EQ(f.session().error_stats.RowCount(), 1u);
}

}  // namespace
}  // namespace quillmar::judging
