/*
 * Checks how a QsoVerdict becomes mark text. MarkText renders each verdict in English and Russian
 * and takes listener calls from the heard row. SetVerdict writes the table and its mirror, while
 * SetMirrorVerdict touches only the mirror. A repeat written in English still feeds the error
 * statistics after the language turns Russian.
 */
#include "judging/marks.h"

#include <gtest/gtest.h>

#include "judging/error_stats.h"
#include "judging/fixture.h"
#include "judging/run.h"

namespace quillmar::judging {
namespace {

using app::QsoVerdict;
using app::Verdict;

// The heard row's own call is A and its partner is B, so listener verdicts name UA1A or UA2B.
TEST(MarkTextTest, EveryVerdictInBothLanguages) {
  core::Table heard;
  app::SetReportHeading(heard);
  const std::size_t row = heard.AppendRow();
  heard.SetCell(row, app::ReportCol::kOwnCall, "UA1A");
  heard.SetCell(row, app::ReportCol::kCall, "UA2B");
  struct Case {
    QsoVerdict verdict;
    std::string english;
    std::string russian;
  };
  // Only repeats and missing listener reports change wording with the language. The default
  // verdict writes nothing, and Repeat and BandJump print their numbers in brackets.
  const Case cases[] = {
      {{}, "", ""},
      {{Verdict::kConfirmedBoth}, "++", "++"},
      {{Verdict::kConfirmedOne}, "+", "+"},
      {QsoVerdict::Repeat(12), "Duplicate [QSO:12]", "Повтор [QSO:12]"},
      {{Verdict::kOutside}, "QSO за пределами соревнований!", "QSO за пределами соревнований!"},
      {{Verdict::kPartnerOutside}, "У корреспондента QSO за пределами соревнований!",
       "У корреспондента QSO за пределами соревнований!"},
      {QsoVerdict::BandJump(5, 4), "JumpBand [5>4]", "JumpBand [5>4]"},
      {{Verdict::kFiltered}, "Снято фильтром", "Снято фильтром"},
      {{Verdict::kFilteredFolder}, "- Снято фильтром", "- Снято фильтром"},
      {{Verdict::kFilteredClaimed}, "---", "---"},
      {{Verdict::kListenerNoLogA}, "NoLog UA1A", "Нет отчета UA1A"},
      {{Verdict::kListenerNoLogB}, "NoLog UA2B", "Нет отчета UA2B"},
      {{Verdict::kListenerUnconfirmedA}, "UA1A is not cfm", "UA1A is not cfm"},
      {{Verdict::kListenerUnconfirmedB}, "UA2B is not cfm", "UA2B is not cfm"},
      {{Verdict::kListenerUnconfirmed}, "QSO is not cfm", "QSO is not cfm"},
      {{Verdict::kListenerRepeat}, "Duplicate [UA1A/UA2B]", "Повтор [UA1A/UA2B]"},
      {{Verdict::kListenerRepeatNext}, "Duplicate []", "Повтор []"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(MarkText(c.verdict, Language::kEnglish, heard, row), c.english);
    EXPECT_EQ(MarkText(c.verdict, Language::kRussian, heard, row), c.russian);
  }
}

// SetVerdict stores the verdict and writes the same text into both the table and the mirror;
// SetMirrorVerdict changes the mirror verdict alone.
TEST(MarkTextTest, SettingAVerdictWritesBothTablesOrOne) {
  app::Report report;
  app::SetReportHeading(report.table);
  report.table.AppendRow();
  SetVerdict(report, 1, QsoVerdict::Repeat(3), Language::kRussian);
  EXPECT_EQ(report.VerdictAt(1), QsoVerdict::Repeat(3));
  EXPECT_EQ(report.table.Cell(1, app::ReportCol::kMark), "Повтор [QSO:3]");
  EXPECT_EQ(report.mirror.Cell(1, app::ReportCol::kMark), "Повтор [QSO:3]");
  SetMirrorVerdict(report, 1, {Verdict::kPartnerOutside}, Language::kRussian);
  EXPECT_TRUE(report.VerdictAt(1).Repeat());
  EXPECT_TRUE(report.MirrorVerdictAt(1).Is(Verdict::kPartnerOutside));
  // The table cell keeps the repeat text after the mirror verdict changes.
  EXPECT_EQ(report.table.Cell(1, app::ReportCol::kMark), "Повтор [QSO:3]");
  // A row never judged has no verdict.
  EXPECT_TRUE(report.VerdictAt(7).Is(Verdict::kNone));
}

// The marks are written in the language chosen when they were set; a judge who switches
// the language between the manual stages still has his repeats counted as repeats.
TEST(MarkTextTest, ARepeatCountsAfterTheLanguageChanged) {
  // UA1A logs UA2B twice, 30 minutes apart, and UA2B logs it once, so row 2 is a repeat of QSO 1
  // written in English.
  test::Fixture f;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
                       "14010 CW 2021-03-05 1230 UA1A 599 2 ~ UA2B 599 8 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~"});
  FindRepeats(f.session(), RepeatTiming::kBeforeJudging);
  CrossCheckReports(f.session());
  ASSERT_EQ(f.Mark(0, 2), "Duplicate [QSO:1]");
  // The language changes only after the repeat mark was written.
  f.session().settings.ubn_language = app::Language::kRussian;
  MarkUnconfirmed(f.session());
  BuildErrorStatistics(f.session());
  EXPECT_EQ(f.Note(0, 1), "Duplicate [QSO:1]");
  const core::Table& t = f.session().error_stats;
  ASSERT_EQ(t.RowCount(), 2u);
  // The statistics row is worded in Russian, with a trailing space, yet it counts the
  // English-worded repeat.
  EXPECT_EQ(t.CellText(1, ErrorStatsCol::kKind), "Повтор ");
  EXPECT_EQ(t.CellText(1, ErrorStatsCol::kErrors), "1");
}

}  // namespace
}  // namespace quillmar::judging
