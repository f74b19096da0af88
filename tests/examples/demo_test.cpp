// The bundled demo: scripts/prepare-demo.sh makes a program folder in which both demo
// contests load, every generated report is read as its logger wrote it, the participants
// fall into the subgroups of their categories and the statistics find their regions.
// What each report holds is known from the generator's _stations.csv beside the reports.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "contest/choose.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/temp_dir.h"
#include "core/text.h"
#include "intake/open_folder.h"
#include "intake/read_reports.h"
#include "intake/statistics.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;
using app::DistributionCol;
using app::ReportCol;

template <typename E>
std::size_t Col(E column) {
  return static_cast<std::size_t>(column);
}

fs::path SourceRoot() { return fs::path(QLM_FIXTURES).parent_path().parent_path(); }

// One row of the generator's _stations.csv, by column name.
using Station = std::map<std::string, std::string>;

std::vector<Station> ReadStations(const fs::path& report_folder) {
  std::vector<std::string> lines =
      core::SplitLines(core::test::GetBytes(report_folder / "_stations.csv"));
  std::vector<Station> out;
  if (lines.empty()) return out;
  const std::vector<std::string> names = core::Split(lines[0], ',');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<std::string> cells = core::Split(lines[i], ',');
    Station s;
    for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c) s[names[c]] = cells[c];
    out.push_back(std::move(s));
  }
  return out;
}

// The subgroup of the HF demo whose criteria a station's CATEGORY- lines meet.
std::string HfSubgroup(const Station& s) {
  if (s.at("operator") == "MULTI-OP") return "MO";
  if (s.at("band") != "ALL") return "SO-SB-" + s.at("band");
  if (s.at("mode") == "MIXED") return "SO-AB";
  return "SO-AB-" + s.at("mode");
}

// Region names of a CTY file by the code its header names as the primary prefix.
std::map<std::string, std::string> RegionNamesByCode(const fs::path& cty) {
  std::map<std::string, std::string> out;
  for (const std::string& line : intake::ReadCtyLines(cty)) {
    if (line.starts_with("    ")) continue;
    const std::vector<std::string> fields = core::Split(line, ':');
    if (fields.size() < 8) continue;
    out[std::string(core::Trim(fields[7]))] = fields[0];
  }
  return out;
}

class DemoTest : public ::testing::Test {
 protected:
  // Runs the preparation script, as a new user would, into a fresh folder.
  void Prepare(bool tree) {
    ASSERT_TRUE(fs::exists(QLM_QLM_BINARY)) << "build qlm first: " << QLM_QLM_BINARY;
    const std::string command = "QLM='" + std::string(QLM_QLM_BINARY) + "' bash '" +
                                (SourceRoot() / "scripts" / "prepare-demo.sh").string() + "' " +
                                (tree ? "--tree '" : "'") + home_.path().string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    session_ = std::make_unique<app::Session>(home_.path(), prompter_, progress_);
  }

  // Chooses a demo contest on a day of its year, so the dates file is in force.
  void Choose(std::string_view name_cfg_file, std::chrono::sys_days today) {
    contest::ChooseOptions options;
    options.remember_last = false;
    options.tree_folders = session_->settings.folder_layout == app::FolderLayout::kTree;
    options.now = today;
    session_->contest = contest::ChooseContest(
        home_.path(), name_cfg_file, core::IniFile(home_ / "SOption.ini"), prompter_, options);
    EXPECT_EQ(session_->contest->dates_check, contest::DatesCheck::kOk);
    EXPECT_FALSE(session_->contest->subgroup_editor_wanted);
    EXPECT_TRUE(prompter_.entries().empty());
  }

  // Every submitting station's report is loaded whole, and the columns of its first QSO
  // line sit where the template puts them, whatever the logger's layout and encoding.
  void ExpectEveryReportRead(const std::vector<Station>& stations) {
    const app::Session& s = *session_;
    EXPECT_TRUE(s.not_loaded.empty()) << s.not_loaded.front();
    std::size_t submitted = 0;
    for (const Station& st : stations) {
      if (st.at("submits") != "1") continue;
      ++submitted;
      SCOPED_TRACE(st.at("call") + " (" + st.at("logger") + ", " + st.at("encoding") + ")");
      const int i = s.FindParticipant(st.at("call"));
      ASSERT_GE(i, 0);
      const core::Table& t = s.reports[static_cast<std::size_t>(i)]->table;
      EXPECT_EQ(std::to_string(t.DataRowCount()), st.at("qso_lines"));
      if (t.DataRowCount() == 0) continue;
      EXPECT_EQ(t.Cell(1, ReportCol::kOwnCall), st.at("call"));
      EXPECT_EQ(t.Cell(1, ReportCol::kSentExch), st.at("exch"));
    }
    EXPECT_EQ(s.participants.size(), submitted);
  }

  core::test::TempDir home_;
  core::RecordingPrompter prompter_;
  core::Progress progress_;
  std::unique_ptr<app::Session> session_;
};

TEST_F(DemoTest, HfContestLoadsIntoItsSubgroupsWithRegions) {
  ASSERT_NO_FATAL_FAILURE(Prepare(false));
  Choose("QLM_HF_DEMO.cfg", std::chrono::sys_days{std::chrono::year{2026} / 3 / 14});
  const fs::path reports = home_ / "reports" / "hf";
  ASSERT_EQ(intake::OpenFolder(*session_, reports), intake::OpenStatus::kRead);
  const std::vector<Station> stations = ReadStations(reports);
  ExpectEveryReportRead(stations);
  const app::Session& s = *session_;

  EXPECT_TRUE(s.unassigned.empty());
  std::set<std::string> loggers;
  for (const Station& st : stations) {
    if (st.at("submits") != "1") continue;
    loggers.insert(st.at("logger").empty() ? "Не определено" : st.at("logger"));
    const std::size_t row = s.distribution.FindInColumn(Col(DistributionCol::kCall), st.at("call"));
    ASSERT_NE(row, core::Table::npos) << st.at("call");
    EXPECT_EQ(s.distribution.Cell(row, DistributionCol::kSubgroup), HfSubgroup(st))
        << st.at("call");
  }
  // The demo shows every logger the generator imitates, with its encoding and layout.
  EXPECT_EQ(s.software.DataRowCount(), loggers.size());
  EXPECT_GE(loggers.size(), 9u);

  // Every participant has a country; a Russian one the region its exchange names, unless
  // his call's letters belong to no region (then the journal says so).
  const std::map<std::string, std::string> regions =
      RegionNamesByCode(home_ / "DAT" / "cty_rus.dat");
  int russians = 0;
  int placed = 0;
  for (const Station& st : stations) {
    if (st.at("submits") != "1") continue;
    const std::string& call = st.at("call");
    EXPECT_FALSE(intake::FindCallArea(s, 2, call).empty()) << call;
    if (st.at("exch") == "DX") continue;
    ++russians;
    const std::string area = intake::FindCallArea(s, 0, call);
    if (s.stat_regions.FindInColumn(Col(intake::StatCol::kName), area) == core::Table::npos) {
      EXPECT_TRUE(std::count(s.journal.Lines().begin(), s.journal.Lines().end(),
                             "*Область [RUS] для " + call + " не определена!"))
          << call;
      continue;
    }
    ++placed;
    ASSERT_TRUE(regions.contains(st.at("exch"))) << st.at("exch");
    EXPECT_EQ(area, regions.at(st.at("exch"))) << call;
  }
  EXPECT_GT(placed, russians * 3 / 4);
}

TEST_F(DemoTest, VhfContestLoadsFromItsFolderTree) {
  ASSERT_NO_FATAL_FAILURE(Prepare(true));
  ASSERT_EQ(session_->settings.folder_layout, app::FolderLayout::kTree);
  Choose("QLM_VHF_DEMO.cfg", std::chrono::sys_days{std::chrono::year{2026} / 6 / 6});
  const fs::path reports = home_ / "reports" / "vhf";
  ASSERT_EQ(intake::OpenFolder(*session_, reports), intake::OpenStatus::kReadyToRead);
  EXPECT_TRUE(session_->filter_configured);
  intake::ReadReports(*session_);
  const std::vector<Station> stations = ReadStations(reports);
  ExpectEveryReportRead(stations);
  for (const Station& st : stations) {
    if (st.at("submits") != "1") continue;
    const int i = session_->FindParticipant(st.at("call"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(session_->reports[static_cast<std::size_t>(i)]->subfolder, st.at("category"));
  }
}

}  // namespace
}  // namespace quillmar
