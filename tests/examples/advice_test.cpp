// qlm judge --advice on generated contests, held against what the generator says it did:
// the busted calls, the stations that sent no report, and a report whose clock is an hour
// off. The advice must leave every mark and result as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/text.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path SourceRoot() { return fs::path(QLM_FIXTURES).parent_path().parent_path(); }
const std::string kQlm = QLM_QLM_BINARY;
const std::string kGen = (fs::path(QLM_QLM_BINARY).parent_path() / "qlm-gen").string();

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Rows of a generator CSV as maps from the heading's names.
std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& file) {
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> lines = core::SplitLines(core::ReadFileBytes(file));
  if (lines.empty()) return rows;
  const std::vector<std::string> names = core::Split(lines[0], ',');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::vector<std::string> cells = core::Split(lines[i], ',');
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c) row[names[c]] = cells[c];
    rows.push_back(std::move(row));
  }
  return rows;
}

class AdviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = fs::temp_directory_path() / ("qlm_advice_" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    home_ = work_ / "home";
    ASSERT_EQ(
        RunShell("QLM='" + kQlm + "' bash '" + (SourceRoot() / "scripts/prepare-demo.sh").string() +
                 "' '" + home_.string() + "' >/dev/null"),
        0);
  }
  static void TearDownTestSuite() { fs::remove_all(work_); }

  // Judges a report folder of the HF demo's contest and returns the judging document.
  static json Judge(const fs::path& reports, const std::string& name, bool advice,
                    const std::string& out = "") {
    const fs::path doc = work_ / (name + ".json");
    EXPECT_EQ(RunShell("'" + kQlm + "' judge --home '" + home_.string() +
                       "' --contest QLM-HF-DEMO --reports '" + reports.string() + "' --json '" +
                       doc.string() + "'" + (advice ? " --advice" : "") +
                       (out.empty() ? "" : " --out '" + out + "'") + " --quiet 2>/dev/null"),
              0);
    return json::parse(core::ReadFileBytes(doc));
  }

  static fs::path work_;
  static fs::path home_;
};

fs::path AdviceTest::work_;
fs::path AdviceTest::home_;

TEST_F(AdviceTest, DemoAdviceFindsTheBustsAndTheAbsentStationsAndChangesNothing) {
  const fs::path reports = home_ / "reports/hf";
  const json plain = Judge(reports, "plain", false);
  const std::string out = (work_ / "out").string();
  const json doc = Judge(reports, "advice", true, out);
  ASSERT_TRUE(doc.contains("advice"));
  EXPECT_FALSE(plain.contains("advice"));

  // Marks, notes, points and results are the same with the advice on.
  for (const char* key : {"participants", "reports", "missing_reports", "error_stats", "results"}) {
    EXPECT_EQ(doc[key], plain[key]) << key;
  }
  EXPECT_TRUE(fs::exists(fs::path(out) / "review.html"));

  const json& advice = doc["advice"];
  std::map<std::pair<std::string, std::size_t>, const json*> busted;
  for (const json& b : advice["busted"]) {
    busted[{b["call"].get<std::string>(), b["row"].get<std::size_t>()}] = &b;
  }
  std::map<std::string, std::string> call_of_file;
  for (const json& r : doc["reports"]) call_of_file[r["file"]] = r["call"];

  // Every busted call of the generator changes one character: the true call must come first.
  int busts = 0;
  int first = 0;
  std::map<std::string, std::set<std::pair<std::string, std::size_t>>> busted_from;
  for (const auto& row : ReadCsv(reports / "_truth.csv")) {
    if (row.at("kind") != "busted_call") continue;
    const std::string file = core::AsciiUpper(row.at("file").substr(0, row.at("file").rfind('.')));
    const std::string call = call_of_file[file];
    const std::size_t line = std::stoul(row.at("row"));
    const std::string detail = row.at("detail");
    const std::string truth = detail.substr(0, detail.find('>'));
    ++busts;
    busted_from[truth].insert({call, line});
    auto it = busted.find({call, line});
    if (it == busted.end()) continue;
    EXPECT_EQ((*it->second)["logged"], detail.substr(detail.find('>') + 1));
    const json& candidates = (*it->second)["candidates"];
    if (!candidates.empty() && candidates[0] == truth) ++first;
  }
  ASSERT_GT(busts, 100);
  EXPECT_GE(first * 10, busts * 9) << first << " of " << busts;

  // Reverse logs: for each station without a report, exactly the lines logged with its call.
  std::map<std::string, const json*> reverse;
  for (const json& r : advice["reverse_logs"]) reverse[r["call"]] = &r;
  int absent = 0;
  for (const auto& station : ReadCsv(reports / "_stations.csv")) {
    if (station.at("submits") != "0") continue;
    const std::string call = station.at("call");
    std::set<std::pair<std::string, std::size_t>> expected;
    for (const json& r : doc["reports"]) {
      for (std::size_t k = 0; k < r["qsos"].size(); ++k) {
        if (r["qsos"][k][8] == call) expected.insert({r["call"], k + 1});
      }
    }
    if (expected.empty()) continue;
    ++absent;
    ASSERT_TRUE(reverse.count(call)) << call;
    std::set<std::pair<std::string, std::size_t>> listed;
    for (const json& q : (*reverse[call])["qsos"]) listed.insert({q[0], q[1].get<std::size_t>()});
    EXPECT_EQ(listed, expected) << call;
    // A line where the station's call was busted is not in its reverse log.
    for (const auto& ref : busted_from[call]) EXPECT_FALSE(listed.count(ref)) << call;
  }
  EXPECT_GE(absent, 3);
  EXPECT_TRUE(advice["clock"].empty()) << advice["clock"].dump();
}

TEST_F(AdviceTest, AReportAnHourOffIsFlaggedWithItsOffset) {
  const fs::path reports = work_ / "shifted";
  ASSERT_EQ(RunShell("'" + kGen + "' --out '" + reports.string() +
                     "' --seed 5 --reports 30 --qsos 120 --contest QLM-HF-DEMO"
                     " --start 2026-03-14T12:00 --hours 12 --ru-share 0.7 --dx-exch DX"
                     " --clock-shift 60 --quiet"),
            0);
  std::string shifted;
  for (const auto& row : ReadCsv(reports / "_truth.csv")) {
    if (row.at("kind") == "clock_shift") shifted = row.at("call");
  }
  ASSERT_FALSE(shifted.empty());
  const json doc = Judge(reports, "shifted", true);
  const json& clock = doc["advice"]["clock"];
  ASSERT_EQ(clock.size(), 1u) << clock.dump();
  EXPECT_EQ(clock[0]["call"], shifted);
  EXPECT_EQ(clock[0]["offset_minutes"], 60);
  EXPECT_GT(clock[0]["would_confirm"].get<int>(), 10);
}

}  // namespace
}  // namespace quillmar
