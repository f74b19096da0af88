/*
 * Tests MarkUnconfirmed, mostly after CrossCheckReports, by reading the notes left in the
 * unconfirmed tables, the missing-reports table, the credit lists, journal lines and run warnings.
 * The two-report description cases vary one field of UA2B's row against UA1A's fixed row, each in
 * English and Russian. The last test checks SortDescendingBySwaps against the reference selection
 * sort on random tables.
 */
#include "judging/unconfirmed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "judging/fixture.h"
#include "judging/missing_reports.h"
#include "judging/reference.h"
#include "judging/run.h"

namespace quillmar::judging {
namespace {

using test::Fixture;

// UA1A's QSO row 1 against UA2B's row 2 (UA2B's row 1 and UA1A's row 2 confirm each other,
// so the reference numbers are the report-table rows, not the unconfirmed-table rows).
struct DescriptionCase {
  const char* name;
  const char* contest;
  // UA2B's second row, the one set against UA1A's row 1.
  const char* b_row;
  // UA1A's expected note in English; the next field is the same note in Russian.
  const char* a_note;
  const char* a_note_ru;
  // UA2B's expected note, checked in English only.
  const char* b_note;
};

// UA1A's row 1, also used alone by later tests.
constexpr const char* kARow = "14010 CW 2021-03-05 1200 UA1A 599 1 MO UA2B 599 7 SP";

void Judge(Fixture& f, const char* b_row) {
  // The second rows of both reports (21010 at 1210, serials 2 and 8) match each other, leaving
  // only the varied pair unconfirmed.
  f.AddReport("UA1A", {kARow, "21010 CW 2021-03-05 1210 UA1A 599 2 MO UA2B 599 8 SP"});
  f.AddReport("UA2B", {"21010 CW 2021-03-05 1210 UA2B 599 8 SP UA1A 599 2 MO", b_row});
  // The cross-check runs before the marking, as in every test here that has both.
  CrossCheckReports(f.session());
  MarkUnconfirmed(f.session());
}

TEST(UnconfirmedTest, Descriptions) {
  // In the serial case, UA2B logs 2 received where UA1A sent 1, so UA1A's note blames the partner
  // (2/1) and UA2B's names a receive error. Band and time both differing give NotInLog instead of
  // a description. The row dated a day later is marked outside the contest rather than described.
  const std::vector<DescriptionCase> cases = {
      {"band", test::kSerialContest, "7010 CW 2021-03-05 1200 UA2B 599 7 SP UA1A 599 1 MO",
       "[UA2B QSO:2], Freq (14010/7010)", "[UA2B QSO:2], Неверный диапазон (14010/7010)",
       "[UA1A QSO:1], Freq (7010/14010)"},
      {"mode", test::kSerialContest, "14010 PH 2021-03-05 1200 UA2B 599 7 SP UA1A 599 1 MO",
       "[UA2B QSO:2], Mode (CW/PH)", "[UA2B QSO:2], Неверная модуляция (CW/PH)",
       "[UA1A QSO:1], Mode (PH/CW)"},
      {"date", test::kSerialContest, "14010 CW 2021-03-06 1200 UA2B 599 7 SP UA1A 599 1 MO",
       "[UA2B QSO:2], Date (2021-03-05/2021-03-06)",
       "[UA2B QSO:2], Неверная дата (2021-03-05/2021-03-06)", "QSO за пределами соревнований!"},
      {"time", test::kSerialContest, "14010 CW 2021-03-05 1205 UA2B 599 7 SP UA1A 599 1 MO",
       "[UA2B QSO:2], Time (1200/1205)", "[UA2B QSO:2], Ошибка во времени (1200/1205)",
       "[UA1A QSO:1], Time (1205/1200)"},
      {"serial", test::kSerialContest, "14010 CW 2021-03-05 1200 UA2B 599 7 SP UA1A 599 2 MO",
       "[UA2B QSO:2], Partner error (2/1)",
       "[UA2B QSO:2], Корреспондентом неверно принят рапорт (KN) (2/1)",
       "[UA1A QSO:1], Receive error (2/1)"},
      {"additional", test::kAdditionalContest,
       "14010 CW 2021-03-05 1200 UA2B 599 7 SP UA1A 599 1 MA",
       "[UA2B QSO:2], Partner error (MA/MO)",
       "[UA2B QSO:2], Корреспондентом неверно принят рапорт (DN) (MA/MO)",
       "[UA1A QSO:1], Receive error (MA/MO)"},
      {"serial of both", test::kBothContest, "14010 CW 2021-03-05 1200 UA2B 599 9 SP UA1A 599 1 MO",
       "[UA2B QSO:2], Receive error (7/9)", "[UA2B QSO:2], Неверно принят рапорт (KN) (7/9)",
       "[UA1A QSO:1], Partner error (7/9)"},
      {"additional of both", test::kBothContest,
       "14010 CW 2021-03-05 1200 UA2B 599 7 SA UA1A 599 1 MO",
       "[UA2B QSO:2], Receive error (SP/SA)", "[UA2B QSO:2], Неверно принят рапорт (DN) (SP/SA)",
       "[UA1A QSO:1], Partner error (SP/SA)"},
      {"call copied wrongly", test::kSerialContest,
       "14010 CW 2021-03-05 1200 UA2B 599 7 SP UA1X 599 1 MO",
       "[UA2B QSO:2], Partner bad callsign (UA1X/UA1A)",
       "[UA2B QSO:2], Корреспондентом неверно принят позывной (UA1X/UA1A)",
       "[UA1A QSO:1], BadCallsign (UA1X/UA1A)"},
      {"two fields", test::kSerialContest, "7010 CW 2021-03-05 1205 UA2B 599 7 SP UA1A 599 1 MO",
       "NotInLog [UA2B]", "Неизвестное QSO/Более 2 ошибок в логе [UA2B]", "NotInLog [UA1A]"},
      {"no exchange to describe", test::kNoExchangeContest,
       "14010 CW 2021-03-05 1205 UA2B 599 7 SP UA1A 599 1 MO", "NotInLog [UA2B]",
       "Неизвестное QSO/Более 2 ошибок в логе [UA2B]", "NotInLog [UA1A]"},
  };
  for (const DescriptionCase& c : cases) {
    for (int russian : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (russian ? " (ru)" : ""));
      Fixture f(c.contest);
      f.session().settings.ubn_language =
          russian ? app::Language::kRussian : app::Language::kEnglish;
      // Without an exchange only rules A and B confirm the pair that numbers the rows.
      if (c.contest == test::kNoExchangeContest) {
        f.judging().compare.serial = f.judging().compare.additional = false;
      }
      Judge(f, c.b_row);
      // Exactly one note for UA1A.
      ASSERT_EQ(f.Notes(0).size(), 1u);
      EXPECT_EQ(f.Note(0, 1), russian ? c.a_note_ru : c.a_note);
      // The scratch table's first cell holds the report row of the first note: 1 here, and 2 in
      // later tests where report row 2 carries it.
      EXPECT_EQ(f.report(0).scratch.CellText(1, 0), "1");
      if (!russian) {
        EXPECT_EQ(f.Notes(1), std::vector<std::string>{c.b_note});
      }
      // A call copied wrongly names a station without a report, yet is no NoLog.
      EXPECT_EQ(f.session().missing_reports.RowCount(), 1u);
    }
  }
}

TEST(UnconfirmedTest, CorrespondentWithNothingUnconfirmedGivesNotInLog) {
  Fixture f;
  f.AddReport("UA1A", {kARow});
  // UA2B's only row is confirmed with UA3C, leaving nothing to pair with UA1A's QSO. UA1A gets
  // NotInLog, and UA2B gets no note.
  f.AddReport("UA2B", {"21010 CW 2021-03-05 1210 UA2B 599 8 SP UA3C 599 2 MO"});
  f.AddReport("UA3C", {"21010 CW 2021-03-05 1210 UA3C 599 2 MO UA2B 599 8 SP"});
  CrossCheckReports(f.session());
  MarkUnconfirmed(f.session());
  EXPECT_EQ(f.Notes(0), std::vector<std::string>{"NotInLog [UA2B]"});
  EXPECT_TRUE(f.Notes(1).empty());
}

TEST(UnconfirmedTest, MissingReportsAndCreditLists) {
  Fixture f;
  f.judging().no_report_points = true;
  // A points credit needs the call in 2 reports; a mults credit (below) needs 3.
  f.judging().no_report_points_reports = 2;
  f.judging().no_report_mults = true;
  f.judging().no_report_mults_reports = 3;
  // "R3A" stands inside "UR3A": both still count as reports of their own.
  f.AddReport("UR3A", {"14010 CW 2021-03-05 1200 UR3A 599 1 ~ UA9Z 599 1 ~",
                       "14010 CW 2021-03-05 1210 UR3A 599 2 ~ UA7X 599 1 ~",
                       "7010 CW 2021-03-05 1220 UR3A 599 3 ~ UA9Z 599 2 ~",
                       "3510 CW 2021-03-05 1230 UR3A 599 4 ~ UA9Z 599 3 ~"});
  f.AddReport("R3A", {"14010 CW 2021-03-05 1200 R3A 599 1 ~ UA7X 599 2 ~",
                      "14010 CW 2021-03-05 1210 R3A 599 2 ~ UA9Z 599 4 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1200 UA2B 599 1 ~ UA6W 599 1 ~"});
  CrossCheckReports(f.session());
  MarkUnconfirmed(f.session());
  const core::Table& m = f.session().missing_reports;
  ASSERT_EQ(m.RowCount(), 4u);
  // Header row.
  EXPECT_EQ(m.Row(0),
            (std::vector<std::string>{"Позывной", "QSO", "В отчетах", "В отчетах участников"}));
  // UA9Z is logged 4 times in 2 reports (3 by UR3A, 1 by R3A), and the rows run by QSO count. Each
  // listed report is followed by ", ".
  EXPECT_EQ(m.Row(1), (std::vector<std::string>{"UA9Z", "4", "2", "UR3A, R3A, "}));
  EXPECT_EQ(m.Row(2), (std::vector<std::string>{"UA7X", "2", "2", "UR3A, R3A, "}));
  EXPECT_EQ(m.Row(3), (std::vector<std::string>{"UA6W", "1", "1", "UA2B, "}));
  EXPECT_EQ(f.Notes(2), std::vector<std::string>{"NoLog UA6W"});
  // UA9Z and UA7X each appear in 2 reports. None reaches 3, so the mults list is empty.
  EXPECT_EQ(f.session().points_credit, (std::vector<std::string>{"UA9Z", "UA7X"}));
  EXPECT_TRUE(f.session().mults_credit.empty());
}

TEST(UnconfirmedTest, RareMissingCallsAreDroppedButKeepTheirNote) {
  Fixture f;
  // With a minimum of 2, UA8Y's single QSO keeps it out of the table, while UA9Z's two QSOs keep
  // it in.
  f.session().settings.missing_report_min_count = 2;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA9Z 599 1 ~",
                       "7010 CW 2021-03-05 1210 UA1A 599 2 ~ UA9Z 599 2 ~",
                       "7010 CW 2021-03-05 1220 UA1A 599 3 ~ UA8Y 599 2 ~"});
  CrossCheckReports(f.session());
  MarkUnconfirmed(f.session());
  const core::Table& m = f.session().missing_reports;
  ASSERT_EQ(m.RowCount(), 2u);
  EXPECT_EQ(m.Row(1), (std::vector<std::string>{"UA9Z", "2", "1", "UA1A, "}));
  EXPECT_EQ(f.Note(0, 3), "NoLog UA8Y");
}

TEST(UnconfirmedTest, RussianTextsAndRepeatNotesLeftAlone) {
  Fixture f;
  f.session().settings.ubn_language = app::Language::kRussian;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA9Z 599 1 ~",
                       "14010 CW 2021-03-05 1201 UA1A 599 2 ~ UA2B 599 5 ~",
                       "14010 CW 2021-03-05 1210 UA1A 599 3 ~ UA2B 599 6 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1210 UA2B 599 6 ~ UA1A 599 4 ~"});
  // Repeats are found before the cross-check here.
  FindRepeats(f.session(), RepeatTiming::kBeforeJudging);
  CrossCheckReports(f.session());
  MarkUnconfirmed(f.session());
  // UA9Z has no report, and UA2B has nothing at 1201. Row 3 keeps its repeat note of row 2 rather
  // than getting a description.
  EXPECT_EQ(f.Notes(0), (std::vector<std::string>{"Нет отчета UA9Z",
                                                  "Неизвестное QSO/Более 2 ошибок в логе [UA2B]",
                                                  "Повтор [QSO:2]"}));
  // UA2B's row is still described against UA1A's repeated row 3: it received 4 where 3 was sent.
  EXPECT_EQ(f.Notes(1), std::vector<std::string>{"[UA1A QSO:3], Неверно принят рапорт (KN) (4/3)"});
}

TEST(UnconfirmedTest, ListenersRowsGetOnlyNotInLog) {
  Fixture f;
  f.AddSubgroup("SWL", "0", "V");
  f.AddReport("R3A-1",
              {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
               "14010 CW 2021-03-05 1210 UA1A 599 1 ~ UA9Z 599 7 ~"},
              "SWL");
  f.report(0).table.SetCell(1, app::ReportCol::kMark, "+");
  f.report(0).table.SetCell(2, app::ReportCol::kMark, "UA9Z is not cfm");
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1300 UA1A 599 1 ~ R3A-1 599 7 ~"});
  // The marking runs without a cross-check, on the hand-set listener marks.
  MarkUnconfirmed(f.session());
  // The listener's free-text mark stays as its note; its "+" row gets none.
  EXPECT_EQ(f.Notes(0), std::vector<std::string>{"UA9Z is not cfm"});
  EXPECT_EQ(f.report(0).scratch.CellText(1, 0), "2");
  // UA1A's QSO with the listener gets NotInLog.
  EXPECT_EQ(f.Notes(1), std::vector<std::string>{"NotInLog [R3A-1]"});
}

TEST(UnconfirmedTest, RowsKeptForOneSideLeaveTheTable) {
  Fixture f;
  // With kErringStation, UA1A's row 1, misreceived by UA2B, leaves UA1A's table. Only UA9Z's NoLog
  // remains and scratch points at report row 2, while UA2B keeps its receive-error note.
  f.judging().unconfirmed_loss = contest::UnconfirmedLoss::kErringStation;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
                       "14010 CW 2021-03-05 1210 UA1A 599 2 ~ UA9Z 599 7 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 2 ~"});
  CrossCheckReports(f.session());
  MarkUnconfirmed(f.session());
  EXPECT_EQ(f.Notes(0), std::vector<std::string>{"NoLog UA9Z"});
  EXPECT_EQ(f.report(0).scratch.CellText(1, 0), "2");
  EXPECT_EQ(f.Notes(1), std::vector<std::string>{"[UA1A QSO:1], Receive error (2/1)"});
}

TEST(UnconfirmedTest, UnreadableRowSkipsOnlyThatPairWithJournalAndWarningLines) {
  Fixture f;
  f.AddReport("UA1A", {kARow, "21010 CW 2021-03-05 1210 UA1A 599 2 MO UA3C 599 5 SP"});
  // The time "12a0" cannot be converted.
  f.AddReport("UA2B", {"14010 CW 2021-03-05 12a0 UA2B 599 7 ~ UA1A 599 1 ~"});
  f.AddReport("UA3C", {"21010 CW 2021-03-05 1210 UA3C 599 5 SP UA1A 599 9 MO"});
  CrossCheckReports(f.session());
  MarkUnconfirmed(f.session());
  // Three numbered journal lines follow: the error, the pair being described, and the raw row,
  // with its "~" fields shown empty.
  EXPECT_TRUE(f.JournalHas(
      "1.!!!*Проверка отчета \"UA1A\" прерван ошибкой: ConvertError '12a0' is not a valid "
      "time. *!!!"));
  EXPECT_TRUE(f.JournalHas(
      "2.!!!*Описание ошибки: \"UA1A\" QSO в UBN № 1, при поиске корр. \"UA2B\" - QSO в UBN "
      "№ 1. *!!!"));
  EXPECT_TRUE(
      f.JournalHas("3.!!!*Строка QSO: 14010 CW 2021-03-05 12a0 UA2B 599 7  UA1A 599 1 . *!!!"));
  // The pair is left undescribed; the report's next QSO still gets its description.
  const std::vector<std::string> notes = f.Notes(0);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "NotInLog [UA2B]");
  EXPECT_TRUE(notes[1].starts_with("[UA3C QSO:1], ")) << notes[1];
  // A run warning names the report, the QSO and the correspondent.
  const std::vector<std::string>& warnings = f.session().run_warnings;
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "ERROR: отчет UA1A, QSO: 1 - UA2B"),
            warnings.end());
}

TEST(UnconfirmedTest, SortBySwapsIsTheSelectionSort) {
  // A fixed seed makes the 200 rounds repeat exactly.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    // The table starts with one row of two columns, which the reference never moves.
    core::Table a(1, 2);
    // Between 0 and 39 added rows with values 0 to 5, so ties are common. The second column tells
    // rows apart, so equal values must end in the same order.
    std::size_t rows = rng() % 40;
    for (std::size_t r = 0; r < rows; ++r) {
      a.AppendRow({std::to_string(rng() % 6), "row" + std::to_string(r)});
    }
    core::Table b = a;
    SortDescendingBySwaps(a, 0);
    test::LiteralSelectionSort(b, 0);
    // Every row is compared, row 0 included.
    for (std::size_t r = 0; r < a.RowCount(); ++r) ASSERT_EQ(a.Row(r), b.Row(r)) << round;
  }
}

}  // namespace
}  // namespace quillmar::judging
