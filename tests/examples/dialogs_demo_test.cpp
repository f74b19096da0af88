// The HF demo through the dates window's and the archive's engine operations: saved dates
// reach the next run of the same session, and a contest carried to an empty program folder
// judges the demo to the same document.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/session.h"
#include "contest/choose.h"
#include "contest/dates_form.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/temp_dir.h"
#include "core/text.h"
#include "judging/marks.h"
#include "workflow/workflow.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;
using app::ReportCol;

fs::path SourceRoot() { return fs::path(QLM_FIXTURES).parent_path().parent_path(); }

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

void PrepareDemo(const fs::path& home) {
  ASSERT_TRUE(fs::exists(QLM_QLM_BINARY)) << "build qlm first";
  ASSERT_EQ(Shell("QLM=" + Q(QLM_QLM_BINARY) + " bash " + Q(SourceRoot() / "scripts" / "prepare-demo.sh") +
                " " + Q(home) + " >/dev/null"),
            0);
}

// (report, row, time) of every QSO the run marked outside the contest.
std::set<std::pair<std::string, std::string>> OutsideQsos(const app::Session& s, int* at_twelve) {
  std::set<std::pair<std::string, std::string>> out;
  *at_twelve = 0;
  for (const auto& report : s.reports) {
    for (std::size_t r = 1; r < report->table.RowCount(); ++r) {
      if (report->table.Cell(r, ReportCol::kMark).find(judging::kOutsideNote) == std::string_view::npos) {
        continue;
      }
      out.emplace(report->name, std::to_string(r));
      if (report->table.Cell(r, ReportCol::kTime).starts_with("12")) ++*at_twelve;
    }
  }
  return out;
}

TEST(DialogsDemoTest, SavedDatesChangeWhichQsosTheNextRunMarksOutsideTheContest) {
  core::test::TempDir home;
  PrepareDemo(home.path());
  core::RecordingPrompter prompter(false);
  core::Progress progress;
  app::Session session(home.path(), prompter, progress);
  contest::ChooseOptions options;
  options.remember_last = false;
  options.now = std::chrono::sys_days{std::chrono::year{2026} / 3 / 14};
  session.contest = contest::ChooseContest(home.path(), "QLM_HF_DEMO.cfg",
                                           core::IniFile(home / "SOption.ini"), prompter, options);
  const fs::path reports = home / "reports" / "hf";

  ASSERT_EQ(workflow::OpenAndRead(session, reports), intake::OpenStatus::kRead);
  ASSERT_EQ(workflow::JudgeAll(session), workflow::RunOutcome::kDone);
  int before_twelve = 0;
  const auto before = OutsideQsos(session, &before_twelve);
  EXPECT_EQ(before_twelve, 0);

  // The judge moves the start an hour later in the dates window and saves; the contest is
  // not chosen again.
  contest::DatesForm form = contest::LoadDatesForm(home.path(), *session.contest);
  form.dates.hour1 = 13;
  contest::RebuildTours(form);
  ASSERT_EQ(contest::SaveDatesForm(home.path(), form), "");
  contest::ApplySavedDates(home.path(), *session.contest);

  ASSERT_EQ(workflow::OpenAndRead(session, reports), intake::OpenStatus::kRead);
  ASSERT_EQ(workflow::JudgeAll(session), workflow::RunOutcome::kDone);
  int after_twelve = 0;
  const auto after = OutsideQsos(session, &after_twelve);
  EXPECT_GT(after_twelve, 0);
  EXPECT_GT(after.size(), before.size());
}

TEST(DialogsDemoTest, ExportedContestJudgesTheDemoAlikeInAnEmptyProgramFolder) {
  core::test::TempDir work;
  const fs::path source = work / "source", target = work / "target", zip = work / "hf.zip";
  PrepareDemo(source);
  const std::string qlm = Q(QLM_QLM_BINARY);
  ASSERT_EQ(Shell(qlm + " contest export --home " + Q(source) + " QLM-HF-DEMO " + Q(zip) + " >/dev/null"), 0);
  ASSERT_EQ(Shell(qlm + " contest import --home " + Q(target) + " " + Q(zip) + " >/dev/null 2>&1"), 0);

  // The judge's own program settings are no part of a contest: the target takes the
  // source's, without its subgroup definitions, which must come from the archive.
  core::IniFile settings(source / "SOption.ini");
  core::IniFile imported(target / "SOption.ini");
  for (const auto& [key, value] : settings.SectionValues("Nastr_Ob")) {
    imported.WriteString("Nastr_Ob", key, value);
  }
  imported.Save();
  ASSERT_TRUE(imported.SectionExists("Podgroup_Contest_QLM-HF-DEMO"));

  auto judge = [&](const fs::path& home, const fs::path& json) {
    return Shell(qlm + " judge --quiet --home " + Q(home) + " --contest QLM-HF-DEMO --reports " +
               Q(source / "reports" / "hf") + " --json " + Q(json) + " >/dev/null 2>&1");
  };
  ASSERT_EQ(judge(source, work / "a.json"), 0);
  ASSERT_EQ(judge(target, work / "b.json"), 0);
  // The journal's timing lines are the only lines that may differ.
  auto untimed = [](const fs::path& json) {
    std::string out;
    for (const std::string& line : core::SplitLines(core::ReadFileBytes(json))) {
      if (line.find("*** Время операции") == std::string::npos) out += line + "\n";
    }
    return out;
  };
  const std::string a = untimed(work / "a.json");
  EXPECT_GT(a.size(), 100000u);
  EXPECT_TRUE(a == untimed(work / "b.json")) << "the judging documents differ";

  // A second import asks, qlm answers no and says so; nothing changes.
  const std::string sud = core::ReadFileBytes(target / "CONF" / "QLM_HF_DEMO.sud");
  core::WriteFileAtomic(target / "CONF" / "QLM_HF_DEMO.sud", sud + "\r\n");
  EXPECT_EQ(Shell(qlm + " contest import --home " + Q(target) + " " + Q(zip) + " 2>" + Q(work / "err") +
                " >/dev/null"),
            3);
  const std::string err = core::ReadFileBytes(work / "err");
  EXPECT_NE(err.find("(no)"), std::string::npos) << err;
  EXPECT_NE(err.find("--yes"), std::string::npos) << err;
  EXPECT_EQ(core::ReadFileBytes(target / "CONF" / "QLM_HF_DEMO.sud"), sud + "\r\n");
  EXPECT_EQ(Shell(qlm + " contest import --yes --home " + Q(target) + " " + Q(zip) + " >/dev/null 2>&1"), 0);
  EXPECT_EQ(core::ReadFileBytes(target / "CONF" / "QLM_HF_DEMO.sud"), sud);
}

}  // namespace
}  // namespace quillmar
