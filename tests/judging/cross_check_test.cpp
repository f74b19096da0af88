/*
 * These tests cover the cross-check stage, which matches each station's QSO rows against the
 * correspondent's report and writes marks into the report table and its mirror. Each case builds a
 * Fixture from one of the contest texts, sets switches through config() or judging(), adds
 * reports, calls CrossCheckReports, then reads marks through Mark, MirrorMark and Marks, where row
 * 1 is the first QSO row. From the expectations, "++" means confirmed both ways, "+" means kept
 * for one side only, and an empty mark means unconfirmed. The out-of-period note, warnings for
 * unreadable cells and journal lines are checked as well.
 */
#include "judging/cross_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "contest/contest_config.h"
#include "judging/fixture.h"
#include "judging/run.h"

namespace quillmar::judging {
namespace {

using contest::ConfKey;
using test::Fixture;

using test::kAdditionalContest;
using test::kBothContest;
using test::kNoExchangeContest;

// Two stations, one QSO each way: how the rules and switches decide.
struct PairCase {
  const char* name;
  const char* contest;
  // This runs on the fresh fixture before either report is added.
  std::function<void(Fixture&)> setup;
  // Each row holds the frequency, mode, date, time, own call with its sent RST, serial and
  // exchange, then the correspondent's call with the RST, serial and exchange received. A "~"
  // leaves a cell empty, as RowCells shows.
  const char* a_row;
  const char* b_row;
  // These are the expected marks of row 1 in UA1A's table and in UA2B's table.
  const char* a_mark;
  const char* b_mark;
};

TEST(CrossCheckTest, PairsOfLogs) {
  auto none = [](Fixture&) {};
  // The first two cases bound the time tolerance in this contest: logs two minutes apart confirm,
  // and three minutes apart do not.
  const std::vector<PairCase> cases = {
      {"two minutes apart", test::kSerialContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
       "14010 CW 2021-03-05 1202 UA2B 599 7 ~ UA1A 599 1 ~", "++", "++"},
      {"three minutes apart", test::kSerialContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
       "14010 CW 2021-03-05 1203 UA2B 599 7 ~ UA1A 599 1 ~", "", ""},
      {"frequencies of one band", test::kSerialContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
       "14300 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~", "++", "++"},
      {"serial numbers as integers", test::kSerialContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 007 ~ UA2B 599 7 ~",
       "14010 CW 2021-03-05 1200 UA2B 599 07 ~ UA1A 599 7 ~", "++", "++"},
      {"serial copied wrongly", test::kSerialContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
       "14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 2 ~", "", ""},
      {"RST ignored with rule H", kBothContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 1 MO UA2B 579 7 SP",
       "14010 CW 2021-03-05 1200 UA2B 599 7 SP UA1A 559 1 MO", "++", "++"},
      {"RST compared with rule E", test::kSerialContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 579 7 ~",
       "14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~", "", ""},
      {"PH and FM with SSB_FM", test::kSerialContest,
       [](Fixture& f) { f.config().SetBool(ConfKey::kSSB_FM, true); },
       "144.3 PH 2021-03-05 1200 UA1A 59 1 ~ UA2B 59 7 ~",
       "144.3 FM 2021-03-05 1200 UA2B 59 7 ~ UA1A 59 1 ~", "++", "++"},
      {"PH and SSB never", test::kSerialContest,
       [](Fixture& f) { f.config().SetBool(ConfKey::kSSB_FM, true); },
       "14200 PH 2021-03-05 1200 UA1A 59 1 ~ UA2B 59 7 ~",
       "14200 SSB 2021-03-05 1200 UA2B 59 7 ~ UA1A 59 1 ~", "", ""},
      {"mode switch off", test::kSerialContest,
       [](Fixture& f) { f.judging().compare.mode = false; },
       "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
       "14010 PH 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~", "++", "++"},
      {"leading zeros kept apart", kAdditionalContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 ~ W007 UA2B 599 ~ AB1",
       "14010 CW 2021-03-05 1200 UA2B 599 ~ AB1 UA1A 599 ~ W7", "", ""},
      {"leading zeros dropped", kAdditionalContest,
       [](Fixture& f) { f.judging().ignore_leading_zeros = true; },
       "14010 CW 2021-03-05 1200 UA1A 599 ~ W007 UA2B 599 ~ AB1",
       "14010 CW 2021-03-05 1200 UA2B 599 ~ AB01 UA1A 599 ~ w7", "++", "++"},
      {"mixed exchange as integers", kAdditionalContest,
       [](Fixture& f) { f.config().SetBool(ConfKey::kPeremeshDopolnKontrNumb, true); },
       "14010 CW 2021-03-05 1200 UA1A 599 ~ 05 UA2B 599 ~ mo",
       "14010 CW 2021-03-05 1200 UA2B 599 ~ MO UA1A 599 ~ 5", "++", "++"},
      {"manual number or mixed, either agreeing", kAdditionalContest,
       [](Fixture& f) {
         // With both switches on, either reading may agree. Here 007 matches 7 as numbers, and 12
         // matches 12 as text.
         f.config().SetBool(ConfKey::kPeremeshDopolnKontrNumb, true);
         f.config().SetBool(ConfKey::kRuchKontrNumb, true);
       },
       "14010 CW 2021-03-05 1200 UA1A 599 ~ 007 UA2B 599 ~ 12",
       "14010 CW 2021-03-05 1200 UA2B 599 ~ 12 UA1A 599 ~ 7", "++", "++"},
      {"rule B: RST alone", kNoExchangeContest,
       [](Fixture& f) { f.judging().compare.serial = f.judging().compare.additional = false; },
       "14010 CW 2021-03-05 1200 UA1A 599 ~ ~ UA2B 579 ~ ~",
       "14010 CW 2021-03-05 1200 UA2B 579 ~ ~ UA1A 599 ~ ~", "++", "++"},
      {"no rule with the KN switch on", kNoExchangeContest, none,
       "14010 CW 2021-03-05 1200 UA1A 599 ~ ~ UA2B 579 ~ ~",
       "14010 CW 2021-03-05 1200 UA2B 579 ~ ~ UA1A 599 ~ ~", "", ""},
      {"own call equal to the correspondent", test::kSerialContest, none,
       "14010 CW 2021-03-05 1200 UA2B 599 1 ~ UA2B 599 1 ~",
       "14010 CW 2021-03-05 1200 UA2B 599 1 ~ UA2B 599 1 ~", "", ""},
      {"one side kept: serial received", test::kSerialContest,
       [](Fixture& f) { f.judging().unconfirmed_loss = contest::UnconfirmedLoss::kErringStation; },
       "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~",
       "14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 2 ~", "+", ""},
      {"one side kept: exchange received", kAdditionalContest,
       [](Fixture& f) { f.judging().unconfirmed_loss = contest::UnconfirmedLoss::kErringStation; },
       "14010 CW 2021-03-05 1200 UA1A 599 ~ MO UA2B 599 ~ SP",
       "14010 CW 2021-03-05 1200 UA2B 599 ~ SP UA1A 599 ~ MA", "+", ""},
      {"one side kept needs both halves", kBothContest,
       [](Fixture& f) { f.judging().unconfirmed_loss = contest::UnconfirmedLoss::kErringStation; },
       "14010 CW 2021-03-05 1200 UA1A 599 1 MO UA2B 599 7 SP",
       "14010 CW 2021-03-05 1200 UA2B 599 7 SP UA1A 599 2 MO", "+", ""},
  };
  // Each case gets its own fixture, so a switch set by one case's setup cannot reach the next.
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.contest);
    c.setup(f);
    f.AddReport("UA1A", {c.a_row});
    f.AddReport("UA2B", {c.b_row});
    CrossCheckReports(f.session());
    // A copying error on either side clears both marks, as "serial copied wrongly" shows. Under
    // kErringStation, the station that copied correctly keeps "+".
    EXPECT_EQ(f.Mark(0, 1), c.a_mark);
    EXPECT_EQ(f.Mark(1, 1), c.b_mark);
  }
}

// With kErringStation, the kept "+" appears in the report table while the mirror mark stays empty.
TEST(CrossCheckTest, KeptSerialIsMarkedInTheReportTableOnly) {
  Fixture f;
  f.judging().unconfirmed_loss = contest::UnconfirmedLoss::kErringStation;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 2 ~"});
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Mark(0, 1), "+");
  EXPECT_EQ(f.MirrorMark(0, 1), "");
}

// UA1A's 1200 row takes UA2B's first copy of b and its 1202 row the second copy, both within a
// minute. A row already used is not used again, and UA2B's 7010 row to UA3C stays unmarked.
TEST(CrossCheckTest, FirstFreeRowOfTheCorrespondentIsConfirmed) {
  Fixture f;
  const char* a = "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~";
  const char* b = "14010 CW 2021-03-05 1201 UA2B 599 7 ~ UA1A 599 1 ~";
  f.AddReport("UA1A", {a, "14010 CW 2021-03-05 1202 UA1A 599 1 ~ UA2B 599 7 ~"});
  f.AddReport("UA2B", {"7010 CW 2021-03-05 1200 UA2B 599 6 ~ UA3C 599 1 ~", b, b});
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Marks(0), (std::vector<std::string>{"++", "++"}));
  EXPECT_EQ(f.Marks(1), (std::vector<std::string>{"", "++", "++"}));
}

// The correspondent's matching row is a repeat: it neither confirms the QSO nor lets the
// station keep it for itself, whatever the language of the repeat note.
TEST(CrossCheckTest, RepeatRowOfTheCorrespondentKeepsNothing) {
  for (int russian : {0, 1}) {
    SCOPED_TRACE(russian ? "ru" : "en");
    Fixture f;
    f.session().settings.ubn_language = russian ? app::Language::kRussian : app::Language::kEnglish;
    f.judging().unconfirmed_loss = contest::UnconfirmedLoss::kErringStation;
    f.config().SetBool(ConfKey::kQSODrQSO, true);
    f.AddReport("UA1A", {"14010 CW 2021-03-05 1205 UA1A 599 1 ~ UA2B 599 8 ~"});
    f.AddReport("UA2B", {"7010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~",
                         "14010 CW 2021-03-05 1205 UA2B 599 8 ~ UA1A 599 1 ~"});
    // FindRepeats must run first, because it is what turns UA2B's second row into a repeat of its
    // first. With that row marked, the cross-check leaves UA1A's row empty in both the table and
    // the mirror, even under kErringStation.
    FindRepeats(f.session(), RepeatTiming::kBeforeJudging);
    CrossCheckReports(f.session());
    EXPECT_EQ(f.Mark(0, 1), "");
    EXPECT_EQ(f.MirrorMark(0, 1), "");
    // The repeat note's wording follows ubn_language, while the QSO number inside it stays the
    // same.
    EXPECT_EQ(f.Mark(1, 2), russian ? "Повтор [QSO:1]" : "Duplicate [QSO:1]");
  }
}

// UA2B's report is found although UA1A logged "ua2b" in lower case, but the calls must then agree
// exactly, so neither row is confirmed. No warning results.
TEST(CrossCheckTest, CorrespondentFoundIgnoringCaseButCallsCompareExactly) {
  Fixture f;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ ua2b 599 7 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~"});
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Mark(0, 1), "");
  EXPECT_EQ(f.Mark(1, 1), "");
  EXPECT_TRUE(f.session().warnings.empty());
}

// Both stations logged 1150, before the 12:00 start that the Fixture sets, and UA2B's matching row
// is its first.
TEST(CrossCheckTest, OutsideQsoMatchedWithTheFirstRow) {
  Fixture f;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1150 UA1A 599 1 ~ UA2B 599 7 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1150 UA2B 599 7 ~ UA1A 599 1 ~"});
  CrossCheckReports(f.session());
  // Confirmed with row 1 and then found outside; each side tells the other in turn.
  EXPECT_EQ(f.Mark(0, 1), "QSO за пределами соревнований!");
  EXPECT_EQ(f.Mark(1, 1), "QSO за пределами соревнований!");
  EXPECT_EQ(f.MirrorMark(0, 1), "У корреспондента QSO за пределами соревнований!");
  EXPECT_EQ(f.MirrorMark(1, 1), "QSO за пределами соревнований!");
  // Each side writes a participant journal line naming its correspondent.
  EXPECT_TRUE(
      f.JournalHas("- Участник: UA1A: №1 QSO за пределами соревнований!; корреспондент: UA2B"));
  EXPECT_TRUE(
      f.JournalHas("- Участник: UA2B: №1 QSO за пределами соревнований!; корреспондент: UA1A"));
}

// UA2B's matching row is its second, not its first. Both rows get the outside note, UA2B's mirror
// stays empty, and no participant line reaches the journal.
TEST(CrossCheckTest, OutsideQsoMatchedLaterStaysUnconfirmed) {
  Fixture f;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1150 UA1A 599 1 ~ UA2B 599 7 ~"});
  f.AddReport("UA2B", {"7010 CW 2021-03-05 1200 UA2B 599 6 ~ UA3C 599 1 ~",
                       "14010 CW 2021-03-05 1150 UA2B 599 7 ~ UA1A 599 1 ~"});
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Mark(0, 1), "QSO за пределами соревнований!");
  EXPECT_EQ(f.Marks(1), (std::vector<std::string>{"", "QSO за пределами соревнований!"}));
  EXPECT_EQ(f.MirrorMark(1, 1), "");
  for (const auto& line : f.session().journal.Lines()) EXPECT_NE(line.rfind("- Участник", 0), 0u);
}

TEST(CrossCheckTest, OutsideNoteGoesToTheRowConfirmedWithTheQso) {
  Fixture f;
  // UA2B, judged first, logged the QSO inside the period and confirmed it; UA1A logged it a
  // minute earlier, before the start.
  f.AddReport("UA2B", {"7010 CW 2021-03-05 1200 UA2B 599 6 ~ UA3C 599 1 ~",
                       "14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~"});
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1159 UA1A 599 1 ~ UA2B 599 7 ~"});
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Mark(1, 1), "QSO за пределами соревнований!");
  // Report 0 is UA2B, since it was added first. Its confirmed row keeps "++" in the table and gets
  // the correspondent note only in its mirror.
  EXPECT_EQ(f.Marks(0), (std::vector<std::string>{"", "++"}));
  EXPECT_EQ(f.MirrorMark(0, 1), "");
  EXPECT_EQ(f.MirrorMark(0, 2), "У корреспондента QSO за пределами соревнований!");
  EXPECT_TRUE(
      f.JournalHas("- Участник: UA1A: №1 QSO за пределами соревнований!; корреспондент: UA2B"));
}

// These cases place the first day's window at 1200 to 1359 on 2021-03-05. With a second day
// starting at 600, 1030 on 2021-03-06 is inside, while 0930 and 1200 are outside.
TEST(CrossCheckTest, PeriodTests) {
  struct Case {
    const char* name;
    // The value -1 leaves SetSecondDay uncalled. For 600, SetSecondDay sets hour 10 and minute 0
    // on 2021-03-06.
    int second_day_start;  // -1: no second day
    const char* date;
    const char* time;
    bool outside;
  };
  const std::vector<Case> cases = {
      {"first minute", -1, "2021-03-05", "1200", false},
      {"last minute", -1, "2021-03-05", "1359", false},
      {"after the end", -1, "2021-03-05", "1400", true},
      {"before the start", -1, "2021-03-05", "1159", true},
      {"not a contest day", -1, "2021-03-04", "1230", true},
      {"second day off", -1, "2021-03-06", "1230", true},
      {"second day inside", 600, "2021-03-06", "1030", false},
      {"second day before its start", 600, "2021-03-06", "0930", true},
      {"second day after its end", 600, "2021-03-06", "1200", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    if (c.second_day_start >= 0) f.SetSecondDay(c.second_day_start);
    // The correspondent sent no report: the test still runs once.
    f.AddReport("UA1A",
                {std::string("14010 CW ") + c.date + " " + c.time + " UA1A 599 1 ~ UA9Z 599 7 ~"});
    CrossCheckReports(f.session());
    EXPECT_EQ(f.Mark(0, 1), c.outside ? "QSO за пределами соревнований!" : "");
    // The mirror mark must equal the table mark, whether empty or not.
    EXPECT_EQ(f.MirrorMark(0, 1), f.Mark(0, 1));
  }
}

// 2021-03-07 is neither contest day, so both confirmed rows are outside. Each mirror gets the
// plain note rather than the correspondent note, and the journal gets no participant line.
TEST(CrossCheckTest, ConfirmedOnANonContestDayTellsNobody) {
  Fixture f;
  f.AddReport("UA1A", {"14010 CW 2021-03-07 1200 UA1A 599 1 ~ UA2B 599 7 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-07 1200 UA2B 599 7 ~ UA1A 599 1 ~"});
  CrossCheckReports(f.session());
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(f.Mark(i, 1), "QSO за пределами соревнований!");
    EXPECT_EQ(f.MirrorMark(i, 1), "QSO за пределами соревнований!");
  }
  for (const auto& line : f.session().journal.Lines()) EXPECT_NE(line.rfind("- Участник", 0), 0u);
}

// With kDlitelTur at -1, 2300 on the contest day is still inside, while 1100 is before the start
// and is marked outside.
TEST(CrossCheckTest, WithoutTourLengthThePeriodHasNoEnd) {
  Fixture f;
  f.config().SetInt(ConfKey::kDlitelTur, -1);
  f.AddReport("UA1A", {"14010 CW 2021-03-05 2300 UA1A 599 1 ~ UA9Z 599 7 ~",
                       "14010 CW 2021-03-05 1100 UA1A 599 2 ~ UA9Z 599 8 ~"});
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Marks(0), (std::vector<std::string>{"", "QSO за пределами соревнований!"}));
}

// UA1A's first row has an unreadable time and its third row an unreadable frequency. The time
// failure is warned twice, once from each report's pass over that row. No warning names the "14x"
// row, whose correspondent UA9Z sent no report. The stage still confirms UA1A's second row.
TEST(CrossCheckTest, UnreadableCellsAreWarnedAndTheStageGoesOn) {
  Fixture f;
  f.AddReport("UA1A", {"14010 CW 2021-03-05 12a0 UA1A 599 1 ~ UA2B 599 7 ~",
                       "14010 CW 2021-03-05 1210 UA1A 599 2 ~ UA2B 599 8 ~",
                       "14x CW 2021-03-05 1210 UA1A 599 3 ~ UA9Z 599 8 ~"});
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1210 UA2B 599 8 ~ UA1A 599 2 ~"});
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Marks(0), (std::vector<std::string>{"", "++", ""}));
  EXPECT_EQ(f.session().warnings,
            "ERROR: отчет UA1A, QSO: 1 - UA2B\n"
            "[ConvertError ошибка с сообщением : '12a0' is not a valid time]\n"
            "\n"
            "ERROR: отчет UA2B, QSO: 1 - UA1A\n"
            "[ConvertError ошибка с сообщением : '12a0' is not a valid time]\n");
  // warnings_to_show is expected to be set once warnings have been written.
  EXPECT_TRUE(f.session().warnings_to_show);
}

TEST(CrossCheckTest, UnreadableCorrespondentRowEndsTheSearchThere) {
  Fixture f;
  // UA2B's second row has the frequency "foo". The single warning is charged to UA1A's report and
  // QSO, since it was UA1A's search that read that row.
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1210 UA2B 599 8 ~ UA3C 599 2 ~",
                       "foo CW 2021-03-05 1210 UA2B 599 8 ~ UA3C 599 2 ~",
                       "14010 CW 2021-03-05 1210 UA2B 599 8 ~ UA1A 599 2 ~"});
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1210 UA1A 599 2 ~ UA2B 599 8 ~"});
  // Only UA1A's search reaches UA2B's unreadable row; UA2B's own pass confirms the QSO.
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Mark(1, 1), "++");
  EXPECT_EQ(f.session().warnings,
            "ERROR: отчет UA1A, QSO: 1 - UA2B\n"
            "[ConvertError ошибка с сообщением : 'foo' is not a valid floating point value]\n");
}

// The contest has neither serial nor exchange, and only the serial comparison is left on. The
// journal opens with 73 asterisks, then one line per switched-off comparison, then a line saying
// no QSO can be confirmed, and only after that the per-report line. This holds even for a report
// with no rows.
TEST(CrossCheckTest, JournalNamesSwitchesOffAndConfigurationsThatConfirmNothing) {
  Fixture f(kNoExchangeContest);
  f.judging().compare = {.serial = true, .additional = false, .mode = false, .rst = false};
  f.AddReport("UA1A", {});
  CrossCheckReports(f.session());
  const auto& lines = f.session().journal.Lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], std::string(73, '*'));
  EXPECT_EQ(lines[1], "Сравнение дополн. контрольного номера (DN)/Ручного номера ОТКЛЮЧЕНО!");
  EXPECT_EQ(lines[2], "Сравнение Вида модуляции ОТКЛЮЧЕНО! Смешанный режим");
  EXPECT_EQ(lines[3], "Сравнение RST ОТКЛЮЧЕНО!");
  EXPECT_NE(lines[4].find("ни одно QSO не может быть подтверждено"), std::string::npos);
  EXPECT_EQ(lines[5], "Проверка QSO в отчете UA1A на подтверждаемость...");
}

// The SWL subgroup has "0" band changes and "V" in its kSwl column. Its report R3A-1 is not
// examined at all, so its 1150 row gets no mark and no journal line.
TEST(CrossCheckTest, ListenersReportsAreNotExamined) {
  Fixture f;
  f.AddSubgroup("SWL", "0", "V");
  f.AddSubgroup("SO", "1", "");
  f.AddReport("R3A-1", {"14010 CW 2021-03-05 1150 UA1A 599 1 ~ UA2B 599 7 ~"}, "SWL");
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1230 UA1A 599 1 ~ UA2B 599 7 ~"}, "SO");
  CrossCheckReports(f.session());
  EXPECT_EQ(f.Mark(0, 1), "");
  EXPECT_FALSE(f.JournalHas("Проверка QSO в отчете R3A-1 на подтверждаемость..."));
  EXPECT_TRUE(f.JournalHas("Проверка QSO в отчете UA1A на подтверждаемость..."));
}

}  // namespace
}  // namespace quillmar::judging
