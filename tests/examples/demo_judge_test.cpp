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

// Two reports of the demo that worked each other, judged apart with one time cell broken,
// and with a prefix list the contest's country-table points cannot use.
TEST_F(DemoJudgeTest, WarningsAndAnUnusablePrefixListAreNeverASilentSuccess) {
  const std::string qlm = QLM_QLM_BINARY;
  const fs::path home = work_ / "home";
  const std::string prepare = (SourceRoot() / "scripts/prepare-demo.sh").string();
  ASSERT_EQ(RunShell("QLM='" + qlm + "' bash '" + prepare + "' '" + home.string() + "' >/dev/null"),
            0);
  const fs::path reports = work_ / "pair";
  fs::create_directories(reports);
  for (const char* name : {"AB9BZ.cbr", "EA1V.cbr"}) {
    fs::copy_file(home / "reports/hf" / name, reports / name);
  }
  std::string text = core::ReadFileBytes(reports / "EA1V.cbr");
  const std::size_t at = text.find(" 1520 EA1V ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 5, " 15x0");
  core::WriteFileAtomic(reports / "EA1V.cbr", text);

  const fs::path doc_file = work_ / "pair.json";
  const fs::path err_file = work_ / "pair.err";
  const std::string judge = "'" + qlm + "' judge --home '" + home.string() +
                            "' --contest QLM-HF-DEMO --reports '" + reports.string() +
                            "' --json '" + doc_file.string() + "' --quiet 2>'" +
                            err_file.string() + "'";
  EXPECT_EQ(RunShell(judge), 4);
  const std::string err = core::ReadFileBytes(err_file);
  EXPECT_NE(err.find("qlm: ERROR: отчет AB9BZ, QSO: "), std::string::npos) << err;
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(core::ReadFileBytes(doc_file));
  ASSERT_TRUE(doc.contains("warnings"));
  bool listed = false;
  for (const auto& line : doc["warnings"]) {
    listed = listed || line.get<std::string>().starts_with("ERROR: отчет AB9BZ, QSO: ");
  }
  EXPECT_TRUE(listed) << doc["warnings"].dump();
  // The document's fields stay in their order; the warnings come last.
  EXPECT_EQ(std::prev(doc.end()).key(), "warnings");

  // The desktop's manual-judging preference changes nothing in a batch judgement.
  std::string settings = core::ReadFileBytes(home / "SOption.ini");
  const std::size_t manual = settings.find("Dr_options2=0");
  ASSERT_NE(manual, std::string::npos);
  settings[manual + 12] = '1';
  core::WriteFileAtomic(home / "SOption.ini", settings);
  EXPECT_EQ(RunShell(judge), 4);
  const nlohmann::ordered_json manual_doc =
      nlohmann::ordered_json::parse(core::ReadFileBytes(doc_file));
  for (const char* field : {"reports", "distribution", "error_stats", "results", "warnings"}) {
    EXPECT_EQ(manual_doc[field], doc[field]) << field;
  }

  // A prefix list too short to hold an entry: said before scoring, and status 3.
  core::WriteFileAtomic(home / "Prefix.lst", "short\r\n");
  EXPECT_EQ(RunShell(judge), 3);
  const std::string prefix_err = core::ReadFileBytes(err_file);
  EXPECT_NE(prefix_err.find((home / "Prefix.lst").string()), std::string::npos) << prefix_err;
}

}  // namespace
}  // namespace quillmar
