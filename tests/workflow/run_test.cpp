// The judging run over the HF demo as the desktop program starts it: the stages in their
// one order with a start and an end told for each, the manual stages giving the run's
// document, and a run stopped anywhere leaving the session as the reading left it.

#include "workflow/run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "contest/choose.h"
#include "contest/contest_config.h"
#include "contest/contest_list.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "output/judging_document.h"
#include "workflow/workflow.h"

#include "demo_home.h"

namespace quillmar::workflow {
namespace {

namespace fs = std::filesystem;

// Tells the stages' starts and ends, counts the reports the stages report, and says "stop"
// from the `stop_at`-th report on (never when 0), as a judge pressing "Стоп" does.
class RecordingProgress : public core::Progress {
 public:
  void SetStage(std::string_view name) override { events.push_back("+" + std::string(name)); }
  void FinishStage(std::string_view name) override { events.push_back("-" + std::string(name)); }
  void SetPosition(std::size_t) override { ++reports; }
  void ProcessPending() override { ++reports; }
  bool Cancelled() const override { return stop_now || (stop_at > 0 && reports >= stop_at); }
  bool Stoppable() const override { return true; }

  std::vector<std::string> events;
  std::atomic<std::size_t> reports{0};
  std::size_t stop_at = 0;
  bool stop_now = false;
};

using test::RunShell;
using test::SourceRoot;

// The judging document with the durations of the journal taken out (they differ from run
// to run).
std::string Document(const app::Session& s) {
  std::ostringstream out;
  output::WriteJudgingDocument(out, s);
  static const std::regex duration(R"((Время операции - [^:]*): [^"]*)");
  return std::regex_replace(out.str(), duration, "$1");
}

bool SameCommands(const app::RunCommands& a, const app::RunCommands& b) {
  return a.check_reports == b.check_reports && a.run == b.run && a.stage_menu == b.stage_menu &&
         a.stages == b.stages && a.repair_contest == b.repair_contest &&
         a.claimed_results == b.claimed_results;
}

class RunTest : public test::DemoHomeSuite {
 protected:

  // A session that opened and read the HF demo, ready for "НАЧАТЬ  СУДЕЙСТВО" (or, with
  // manual judging, for stage 1).
  std::unique_ptr<app::Session> Read(core::Progress& progress, bool manual = false) {
    auto session = ChosenDemo(prompter_, progress);
    session->settings.manual_judging = manual;
    EXPECT_EQ(OpenAndRead(*session, Home() / "reports/hf"), intake::OpenStatus::kRead);
    return session;
  }

  core::RecordingPrompter prompter_;
};

TEST_F(RunTest, StagesStartAndEndInTheirOrder) {
  const std::vector<std::string> checking = {"Проверка на подтверждаемость QSO",
                                             "Проверка отчетов SWL"};
  const std::vector<std::string> repeats = {"Поиск повторных QSO", "Поиск повторных QSO (SWL)"};
  for (bool after : {false, true}) {
    for (int band_changes : {0, 3}) {
      SCOPED_TRACE(std::to_string(after) + "/" + std::to_string(band_changes));
      RecordingProgress progress;
      auto s = Read(progress);
      s->contest->judging.repeats_after_cross_check = after;
      s->contest->config.SetInt(contest::ConfKey::kKolwoPerehods, band_changes);
      progress.events.clear();
      ASSERT_EQ(RunJudging(*s), RunOutcome::kDone);

      std::vector<std::string> order;
      if (!after) order = repeats;
      order.insert(order.end(), checking.begin(), checking.end());
      if (after) order.insert(order.end(), repeats.begin(), repeats.end());
      if (band_changes) order.push_back("Проверка переходов");
      order.insert(order.end(), {"Формирование UBN таблиц", "Статистика ошибок",
                                 "Подсчет очков/множителей"});
      std::vector<std::string> expected;
      for (const std::string& name : order) {
        expected.push_back("+" + name);
        expected.push_back("-" + name);
      }
      EXPECT_EQ(progress.events, expected);
      EXPECT_GT(progress.reports, 0u);
      // The run owns its timing: it ended with the duration line of the whole judging.
      EXPECT_FALSE(s->timing());
      const auto& lines = s->journal.Lines();
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[lines.size() - 2].rfind("*** Время операции - Проведение судейства: ", 0),
                0u);
      EXPECT_TRUE(s->award_commands);
      EXPECT_FALSE(s->commands.run);
      EXPECT_EQ(RunJudging(*s), RunOutcome::kRefused);
    }
  }
}

TEST_F(RunTest, ManualStagesGiveTheRunsDocument) {
  core::Progress quiet;
  auto whole = Read(quiet);
  ASSERT_EQ(RunJudging(*whole), RunOutcome::kDone);
  auto staged = Read(quiet, true);
  app::RunCommands& c = staged->commands;
  EXPECT_EQ(RunJudging(*staged), RunOutcome::kRefused);
  EXPECT_EQ(RunStage2(*staged), RunOutcome::kRefused);
  ASSERT_EQ(RunStage1(*staged), RunOutcome::kDone);
  EXPECT_EQ(c.stages, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(RunStage1(*staged), RunOutcome::kRefused);
  ASSERT_EQ(RunStage2(*staged), RunOutcome::kDone);
  ASSERT_EQ(RunStage3(*staged), RunOutcome::kDone);
  EXPECT_EQ(c.stages, (std::array<bool, 3>{false, false, false}));
  EXPECT_FALSE(c.stage_menu);
  EXPECT_FALSE(staged->timing());
  EXPECT_EQ(Document(*staged), Document(*whole));
}

TEST_F(RunTest, AStoppedRunLeavesTheSessionAsRead) {
  core::Progress quiet;
  auto judged = Read(quiet);
  ASSERT_EQ(RunJudging(*judged), RunOutcome::kDone);
  const std::string judged_document = Document(*judged);

  // How many reports a whole run reports, to stop in the first stage, in the middle and in
  // the result building.
  RecordingProgress counting;
  auto counted = Read(counting);
  counting.reports = 0;
  ASSERT_EQ(RunJudging(*counted), RunOutcome::kDone);
  const std::size_t total = counting.reports;
  ASSERT_GT(total, 10u);

  for (std::size_t stop_at : {std::size_t{0}, std::size_t{1}, total / 3, 2 * total / 3, total}) {
    SCOPED_TRACE(stop_at);
    RecordingProgress progress;
    auto s = Read(progress);
    const std::string read_document = Document(*s);
    const app::RunCommands read_commands = s->commands;
    const long long read_seconds = s->accumulated_seconds;
    progress.events.clear();
    progress.reports = 0;
    progress.stop_at = stop_at;
    progress.stop_now = stop_at == 0;
    ASSERT_EQ(RunJudging(*s), RunOutcome::kCancelled);
    // Asked before the first stage, the run starts none; else every stage begun is told
    // as ended.
    EXPECT_EQ(progress.events.empty(), stop_at == 0);
    ASSERT_EQ(progress.events.size() % 2, 0u);
    for (std::size_t k = 0; k < progress.events.size(); k += 2) {
      EXPECT_EQ(progress.events[k + 1], "-" + progress.events[k].substr(1));
    }
    EXPECT_EQ(Document(*s), read_document);
    EXPECT_TRUE(SameCommands(s->commands, read_commands));
    EXPECT_TRUE(s->results.empty());
    EXPECT_FALSE(s->award_commands);
    EXPECT_FALSE(s->timing());
    EXPECT_EQ(s->accumulated_seconds, read_seconds);
    EXPECT_EQ(&s->progress(), &progress);

    // Run again, the stopped run leaves no trace in what it gives.
    progress.stop_at = 0;
    progress.stop_now = false;
    ASSERT_EQ(RunJudging(*s), RunOutcome::kDone);
    EXPECT_EQ(Document(*s), judged_document);
  }
}

// A batch run's progress cannot be stopped: it is never asked, and nothing is copied.
TEST_F(RunTest, AProgressThatCannotStopIsNotAsked) {
  class Unstoppable : public core::Progress {
   public:
    bool Cancelled() const override { return stop; }
    bool stop = false;
  } progress;
  auto s = Read(progress);
  progress.stop = true;
  ASSERT_EQ(RunJudging(*s), RunOutcome::kDone);
  EXPECT_FALSE(s->results.empty());
}

TEST_F(RunTest, AStoppedStageLeavesTheStagesBefore) {
  core::Progress quiet;
  auto whole = Read(quiet);
  ASSERT_EQ(RunJudging(*whole), RunOutcome::kDone);

  RecordingProgress progress;
  auto s = Read(progress, true);
  ASSERT_EQ(RunStage1(*s), RunOutcome::kDone);
  const std::string after_stage1 = Document(*s);
  const app::RunCommands commands = s->commands;
  progress.reports = 0;
  progress.stop_at = 5;
  ASSERT_EQ(RunStage2(*s), RunOutcome::kCancelled);
  EXPECT_EQ(Document(*s), after_stage1);
  EXPECT_TRUE(SameCommands(s->commands, commands));
  progress.stop_at = 0;
  ASSERT_EQ(RunStage2(*s), RunOutcome::kDone);
  ASSERT_EQ(RunStage3(*s), RunOutcome::kDone);
  EXPECT_EQ(Document(*s), Document(*whole));
}

}  // namespace
}  // namespace quillmar::workflow
