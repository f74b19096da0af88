/*
 * Tests RunJudging and the three manual stages using hooks that write journal lines, then reads
 * the order of stages back from the journal through Stages. Checks cover stage order under the
 * repeats-after-cross-check and band-change settings, and the flags a run leaves in
 * session.commands. They also cover refusal of a second run, and equal tables from manual stages
 * and one run.
 */
#include "judging/run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "contest/contest_config.h"
#include "judging/fixture.h"

namespace quillmar::judging {
namespace {

using contest::ConfKey;
using test::Fixture;

// The hooks write what they are called with into the journal, so the order of stages can be
// read from one list.
StageHooks RecordingHooks() {
  StageHooks h;
  h.listener_repeats = [](app::Session& s, RepeatTiming t) {
    s.journal.Line(t == RepeatTiming::kBeforeJudging ? "hook: SWL repeats before"
                                                     : "hook: SWL repeats after");
  };
  h.listener_check = [](app::Session& s) { s.journal.Line("hook: SWL check"); };
  h.build_results = [](app::Session& s) {
    s.journal.Line("hook: results");
    // The recording results hook also ends the judging timing.
    FinishJudgingTiming(s);
  };
  h.show_rank_groups = [](app::Session& s) { s.journal.Line("hook: ranks"); };
  return h;
}

// The stage each journal line opens, in order.
std::vector<std::string> Stages(const app::Session& s) {
  // The prefix that opens each stage. A "hook: " line is named by the text after the prefix.
  const std::vector<std::pair<std::string, std::string>> openers = {
      {"Проверка повторных QSO для ", "repeats"},
      {"Проверка QSO в отчете ", "cross-check"},
      {"Проверка переходов с диапазона", "band changes"},
      {"Установка описания", "marking"},
      {"Формирование статистики ошибок", "error statistics"},
      {"hook: ", ""},
      {"*** Время операции - Проведение судейства: ", "timing"},
  };
  std::vector<std::string> out;
  for (const std::string& line : s.journal.Lines()) {
    for (const auto& [head, name] : openers) {
      // rfind from position 0 only matches when the line starts with head.
      if (line.rfind(head, 0) != 0) continue;
      std::string stage = name.empty() ? line.substr(head.size()) : name;
      // Consecutive lines of one stage collapse into one entry, so a stage that writes a line per
      // report appears once.
      if (out.empty() || out.back() != stage) out.push_back(stage);
    }
  }
  return out;
}

void AddTwoReports(Fixture& f) {
  f.AddSubgroup("SO", "1", "");
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~"}, "SO");
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~"}, "SO");
}

TEST(RunTest, StagesInOrderWithRepeatsBeforeOrAfterJudging) {
  // Four runs: repeats before or after the cross-check, with band changes off (0) or limited to 2.
  for (bool after : {false, true}) {
    for (int band_changes : {0, 2}) {
      SCOPED_TRACE(std::to_string(after) + "/" + std::to_string(band_changes));
      Fixture f;
      f.judging().repeats_after_cross_check = after;
      f.config().SetInt(ConfKey::kKolwoPerehods, band_changes);
      AddTwoReports(f);
      ASSERT_TRUE(RunJudging(f.session(), RecordingHooks()));
      std::vector<std::string> expected;
      // Repeats come before the cross-check or after the listeners' check. The band-change stage
      // appears only with a nonzero limit.
      if (!after) expected = {"repeats", "SWL repeats before"};
      expected.insert(expected.end(), {"cross-check", "SWL check"});
      if (after) expected.insert(expected.end(), {"repeats", "SWL repeats after"});
      if (band_changes) expected.push_back("band changes");
      expected.insert(expected.end(), {"marking", "error statistics", "results", "timing"});
      EXPECT_EQ(Stages(f.session()), expected);
      // UA1A's QSO is confirmed by both reports.
      EXPECT_EQ(f.Mark(0, 1), "++");
      EXPECT_FALSE(f.session().timing());
      EXPECT_FALSE(f.session().commands.run);
      EXPECT_TRUE(f.session().award_commands);
      // The run cannot be repeated without reading the reports again.
      EXPECT_FALSE(RunJudging(f.session(), RecordingHooks()));
    }
  }
}

TEST(RunTest, WithoutResultsTheRunStillEndsItsTiming) {
  Fixture f;
  AddTwoReports(f);
  // Default hooks have no results step, yet the timing line still closes the run. The error
  // statistics hold a single row, since the two QSOs match.
  ASSERT_TRUE(RunJudging(f.session(), StageHooks()));
  EXPECT_EQ(Stages(f.session()).back(), "timing");
  EXPECT_FALSE(f.session().timing());
  EXPECT_EQ(f.session().error_stats.RowCount(), 1u);
}

TEST(RunTest, RankGroupsShownWhenTheRankColumnIsDisplayed) {
  Fixture f;
  AddTwoReports(f);
  StageHooks hooks = RecordingHooks();
  hooks.build_results = [](app::Session& s) {
    // Only the first of the 15 result columns is set, to 3, and that alone makes the run call the
    // ranks hook.
    s.result_columns.assign(15, -1);
    s.result_columns[0] = 3;  // "Выпол. разряд"
  };
  ASSERT_TRUE(RunJudging(f.session(), hooks));
  EXPECT_TRUE(f.JournalHas("hook: ranks"));
}

TEST(RunTest, ManualStagesOneAfterTheOther) {
  Fixture f;
  f.session().settings.manual_judging = true;
  f.config().SetInt(ConfKey::kKolwoPerehods, 2);
  AddTwoReports(f);
  app::RunCommands& c = f.session().commands;
  StageHooks hooks = RecordingHooks();
  // In manual mode the run command is off and the stage menu on. The whole run is refused, and
  // stages 2 and 3 are refused before stage 1.
  EXPECT_FALSE(c.run);
  EXPECT_TRUE(c.stage_menu);
  EXPECT_FALSE(RunJudging(f.session(), hooks));
  EXPECT_FALSE(RunStage2(f.session()));
  EXPECT_FALSE(RunStage3(f.session(), hooks));

  ASSERT_TRUE(RunStage1(f.session(), hooks));
  // After stage 1 the flags read false, true, false, and stage 1 cannot run again.
  EXPECT_EQ(c.stages, (std::array<bool, 3>{false, true, false}));
  EXPECT_FALSE(RunStage1(f.session(), hooks));
  ASSERT_TRUE(RunStage2(f.session()));
  EXPECT_EQ(c.stages, (std::array<bool, 3>{false, true, true}));
  ASSERT_TRUE(RunStage3(f.session(), hooks));
  // After stage 3 every flag is false and the stage menu is closed.
  EXPECT_EQ(c.stages, (std::array<bool, 3>{false, false, false}));
  EXPECT_FALSE(c.stage_menu);
  EXPECT_TRUE(f.session().award_commands);
  // The three stages together are the whole run: the listeners' checks, the band changes
  // and the error statistics included.
  EXPECT_EQ(Stages(f.session()),
            (std::vector<std::string>{"repeats", "SWL repeats before", "cross-check", "SWL check",
                                      "band changes", "marking", "error statistics", "results",
                                      "timing"}));
  EXPECT_FALSE(f.session().timing());
}

// The tables of a run, without the journal (its timing lines differ from run to run).
std::string Tables(const app::Session& s) {
  std::string all = test::Snapshot(s);
  // Everything of the snapshot before its journal section.
  return all.substr(0, all.find("== journal"));
}

TEST(RunTest, ManualStagesLeaveTheTablesOfTheRun) {
  // Index 0 holds the tables of one run, index 1 those of the three manual stages.
  std::string tables[2];
  for (bool manual : {false, true}) {
    Fixture f;
    f.session().settings.manual_judging = manual;
    f.config().SetInt(ConfKey::kKolwoPerehods, 1);
    f.AddSubgroup("SO", "1", "");
    // UA1A changes band three times, one more than allowed: a band-change mark and an
    // error-statistics row appear only when the marking part has run.
    f.AddReport("UA1A",
                {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 1 ~",
                 "7010 CW 2021-03-05 1201 UA1A 599 2 ~ UA2B 599 2 ~",
                 "14010 CW 2021-03-05 1202 UA1A 599 3 ~ UA3C 599 1 ~",
                 "7010 CW 2021-03-05 1203 UA1A 599 4 ~ UA3C 599 9 ~"},
                "SO");
    f.AddReport("UA2B",
                {"14010 CW 2021-03-05 1200 UA2B 599 1 ~ UA1A 599 1 ~",
                 "7010 CW 2021-03-05 1201 UA2B 599 2 ~ UA1A 599 2 ~"},
                "SO");
    f.AddReport("UA3C",
                {"14010 CW 2021-03-05 1202 UA3C 599 1 ~ UA1A 599 3 ~",
                 "7010 CW 2021-03-05 1203 UA3C 599 2 ~ UA1A 599 4 ~"},
                "SO");
    StageHooks hooks = RecordingHooks();
    if (manual) {
      ASSERT_TRUE(RunStage1(f.session(), hooks));
      ASSERT_TRUE(RunStage2(f.session()));
      ASSERT_TRUE(RunStage3(f.session(), hooks));
    } else {
      ASSERT_TRUE(RunJudging(f.session(), hooks));
    }
    EXPECT_TRUE(f.JournalHas("Проверка переходов с диапазона на диапазон для UA1A"));
    EXPECT_GT(f.session().error_stats.RowCount(), 1u);
    tables[manual ? 1 : 0] = Tables(f.session());
  }
  // Both ways must leave identical tables.
  EXPECT_EQ(tables[0], tables[1]);
}

}  // namespace
}  // namespace quillmar::judging
