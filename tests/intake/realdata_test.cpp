// Real reports from public contest-log collections: read without a crash, every report
// either loaded or not loaded with its reason in the journal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>

#include "core/encoding.h"
#include "intake/cabrillo_reader.h"
#include "intake/line_text.h"
#include "intake/open_folder.h"
#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

namespace fs = std::filesystem;

// Real data lives under the QLM_REALDATA directory, in its cabrillo folder.
fs::path RealSet(std::string_view name) { return fs::path(QLM_REALDATA) / "cabrillo" / name; }

struct RealSetCase {
  const char* folder;
  test::ContestSpec contest;
  // The fewest reports the set must load for the case to pass.
  std::size_t min_loaded;
};

class RealDataTest : public test::IntakeTest {
 protected:
  // Copies the set's files (not its sub-folders) into the report folder and opens it.
  void OpenCopy(const RealSetCase& c) {
    // The subgroup block is named after each spec's cbr, so it matches that set's contest.
    UseContest(c.contest, "[Podgroup_Contest_" + c.contest.cbr +
                              "]\nOb_k=2\n1Par0=SO\n1Par2=SINGLE-OP\n2Par0=CW\n2Par4=CW\n"
                              "[Nastr_Ob]\nTip_otchetow=1\n");
    // The report folder is emptied first because one fixture serves every set in the loop.
    for (const auto& e : fs::directory_iterator(reports_.path())) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(RealSet(c.folder))) {
      if (e.is_regular_file()) fs::copy_file(e.path(), reports_.path() / e.path().filename());
    }
    // The system country file is copied when present; without it only the statistics stop.
    const fs::path cty = "/usr/share/hamradio-files/cty.dat";
    if (fs::exists(cty)) test::PutBytes(home_ / "DAT" / "wl_cty.dat", test::GetBytes(cty));
    test::PutBytes(home_ / "DAT" / "cty_rus.dat", test::GetBytes(test::Fixture("DAT/cty_rus.dat")));
    ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  }
};

TEST_F(RealDataTest, SameContestSets) {
  test::ContestSpec ntc;
  ntc.cbr = "NTC-QP";
  ntc.bands = "B80=1\nB40=1\nB20=1\n";
  test::ContestSpec lz;
  lz.cbr = "LZ-OPEN-DOMESTIC";
  // This template has no mRS or RST tokens, so the LZ and EP sets are read without reports.
  lz.tmpl = "QSO: *f MD YEAR-MO-DA TIME myC* mNu mD CAL Num Dp";
  lz.bands = "B80=1\n";
  test::ContestSpec ep = lz;
  ep.cbr = "EP CHRISTMAS CONTEST";
  ep.bands = "B80=1\nB40=1\n";
  const RealSetCase sets[] = {
      {"ntc-qp-2024-03", ntc, 20},
      {"lzlogchecker-plovdiv2017", lz, 15},
      {"lzlogchecker-ep2016", ep, 4},
  };
  for (const RealSetCase& c : sets) {
    SCOPED_TRACE(c.folder);
    // GTEST_SKIP on a missing set ends the whole test, including any later sets.
    if (!fs::exists(RealSet(c.folder))) GTEST_SKIP() << "no real data";
    OpenCopy(c);
    const app::Session& s = session();
    // Every listed file must end up either loaded or in not_loaded.
    EXPECT_EQ(s.reports.size() + s.not_loaded.size(), s.report_files.size());
    EXPECT_GE(s.reports.size(), c.min_loaded);
    std::cout << c.folder << ": " << s.report_files.size() << " reports, " << s.reports.size()
              << " loaded, " << s.not_loaded.size() << " not loaded, " << s.skipped_files.size()
              << " skipped files, " << s.stat_countries.DataRowCount() << " countries\n";
    // Each report left out must have a journal line that starts with its name as the reason.
    for (const std::string& name : s.not_loaded) {
      auto reason = std::find_if(Journal().begin(), Journal().end(), [&](const std::string& l) {
        return l.starts_with("Отчет " + name + " ");
      });
      ASSERT_NE(reason, Journal().end()) << name;
      std::cout << "  " << *reason << "\n";
    }
    // Every QSO row of a loaded report must carry a band.
    for (const auto& report : s.reports) {
      for (std::size_t r = 1; r < report->table.RowCount(); ++r) {
        ASSERT_FALSE(report->table.Cell(r, app::ReportCol::kBand).empty()) << report->name;
      }
    }
  }
}

// Every report of the collection, read against its own CONTEST line with the usual
// template: no crash, and most split as the template says.
TEST(RealDataSweepTest, EveryReportReadsAgainstItsOwnContestLine) {
  // Each file in the tree is read against its own CONTEST line with the full standard template, so
  // no contest folder or container is needed.
  const fs::path root = fs::path(QLM_REALDATA) / "cabrillo";
  if (!fs::exists(root)) GTEST_SKIP() << "no real data";
  int loaded = 0, format_errors = 0, no_contest = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string text = core::ReadTextFile(e.path());
    std::string contest_name;
    // The last CONTEST line in the file wins. Its value is the text after the nine-character
    // prefix, with trailing blanks trimmed.
    for (std::string_view line : LineViews(text)) {
      if (line.starts_with("CONTEST: "))
        contest_name = std::string(TrimRightBlanks(line.substr(9)));
    }
    if (contest_name.empty()) {
      ++no_contest;
      continue;
    }
    // The config is set up directly with only the contest name, the template count and the
    // template text.
    contest::ContestConfig config;
    config.SetText(contest::ConfKey::kContest_name_cbr, contest_name);
    config.SetInt(contest::ConfKey::kWTochKratTelo, 1);
    config.SetText(contest::ConfKey::kTeloString,
                   "QSO: *f MD YEAR-MO-DA TIME myC* mRS mNu mD CAL RST Num Dp");
    contest::JudgingSettings judging;
    CabrilloReader reader(config, judging);
    ReportReading r = reader.ReadText(text);
    // Only loaded reports and format errors are counted; other statuses are neither counted nor
    // printed.
    if (r.status == ReportStatus::kLoaded) ++loaded;
    if (r.status == ReportStatus::kFormatError) {
      ++format_errors;
      std::cout << "  format error: " << e.path().lexically_relative(root).string() << "\n";
    }
  }
  std::cout << "sweep: " << loaded << " loaded, " << format_errors << " format errors, "
            << no_contest << " without a usable CONTEST line\n";
  EXPECT_GT(loaded, 100);
}

}  // namespace
}  // namespace quillmar::intake
