// The HF demo judged end to end by qlm, as the README's main job does, and held against the
// generator's list of the faults it put into the reports.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/files.h"
#include "core/text.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path SourceRoot() { return fs::path(QLM_FIXTURES).parent_path().parent_path(); }

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Fault {
  std::string report;  // report name: file name without extension, upper case
  std::size_t row;     // report-table row of the faulty QSO
  std::string kind;
};

std::vector<Fault> ReadFaults(const fs::path& truth) {
  std::vector<Fault> out;
  std::vector<std::string> lines = core::SplitLines(core::ReadFileBytes(truth));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = core::Split(lines[i], ',');
    if (cells.size() < 4) continue;
    std::string name = cells[0].substr(0, cells[0].rfind('.'));
    out.push_back({core::AsciiUpper(name), std::stoul(cells[2]), cells[3]});
  }
  return out;
}

class DemoJudgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("qlm_demo_judge_" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  void TearDown() override { fs::remove_all(work_); }
  fs::path work_;
};

TEST_F(DemoJudgeTest, EveryInjectedFaultIsFoundWhereTheGeneratorPutIt) {
  const std::string qlm = QLM_QLM_BINARY;
  const fs::path home = work_ / "home";
  ASSERT_EQ(RunShell("QLM='" + qlm + "' bash '" + (SourceRoot() / "scripts/prepare-demo.sh").string() +
                "' '" + home.string() + "' >/dev/null"),
            0);
  const fs::path doc_file = work_ / "judging.json";
  ASSERT_EQ(RunShell("'" + qlm + "' judge --home '" + home.string() +
                "' --contest QLM-HF-DEMO --reports '" + (home / "reports/hf").string() +
                "' --out '" + (work_ / "out").string() + "' --json '" + doc_file.string() +
                "' --quiet 2>/dev/null"),
            0);
  const json doc = json::parse(core::ReadFileBytes(doc_file));
  ASSERT_EQ(doc["format"], "quillmar-judging/1");
  EXPECT_EQ(doc["contest"]["cbr"], "QLM-HF-DEMO");
  EXPECT_TRUE(doc["not_loaded"].empty());
  EXPECT_TRUE(doc["unassigned"].empty());

  std::map<std::string, const json*> reports;
  for (const json& r : doc["reports"]) reports[r["file"].get<std::string>()] = &r;
  ASSERT_EQ(reports.size(), 50u);

  // Every unconfirmed QSO carries a description and points back at its report row.
  for (const json& r : doc["reports"]) {
    for (const json& u : r["unconfirmed"]) {
      const std::size_t row = u["row"].get<std::size_t>();
      ASSERT_GE(row, 1u);
      ASSERT_LE(row, r["qsos"].size());
      EXPECT_EQ(u["cells"][8], r["qsos"][row - 1][8]) << r["file"];
      EXPECT_NE(u["cells"][12], "") << r["file"] << " row " << row;
    }
  }

  // A fault the judging must see on the faulty side: the QSO is not confirmed there.
  const std::map<std::string, std::string> expected_mark_start = {
      {"dupe", "Duplicate [QSO:"},
      {"out_of_period", "QSO за пределами соревнований!"},
  };
  int checked = 0;
  for (const Fault& f : ReadFaults(home / "reports/hf/_truth.csv")) {
    auto it = reports.find(f.report);
    if (it == reports.end()) continue;
    const json& qsos = (*it->second)["qsos"];
    ASSERT_LE(f.row, qsos.size()) << f.report;
    const std::string mark = qsos[f.row - 1][12];
    SCOPED_TRACE(f.report + " row " + std::to_string(f.row) + " " + f.kind + ": " + mark);
    if (auto m = expected_mark_start.find(f.kind); m != expected_mark_start.end()) {
      EXPECT_EQ(mark.rfind(m->second, 0), 0u);
      ++checked;
    } else if (f.kind == "busted_call" || f.kind == "wrong_serial" || f.kind == "wrong_exch") {
      EXPECT_EQ(mark, "");
      ++checked;
    } else if (f.kind == "not_in_log") {
      EXPECT_NE(mark, "++");
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);

  // Published files are where the main job promises them.
  for (const char* name : {"results.html", "statistics.html", "claimed.html", "results.xlsx",
                           "ubn.xlsx", "judging.xlsx", "results.docx"}) {
    EXPECT_TRUE(fs::exists(work_ / "out" / name)) << name;
  }
  EXPECT_TRUE(fs::exists(work_ / "out" / "UBN" / "RV6LM.UBN"));
}

}  // namespace
}  // namespace quillmar
