// The look-ups the report windows make while the judge reviews QSOs: the report a tree node
// names, the mark either table shows, and the review aids found by report and row.

#include "workflow/qso_review.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/prompter.h"

namespace quillmar::workflow {
namespace {

using app::ReportCol;

class ReviewSession : public ::testing::Test {
 protected:
  ReviewSession() : session_(::testing::TempDir(), prompter_, progress_) {}

  // A report with one row per correspondent, every row marked `mark`.
  std::size_t Add(const std::string& name, const std::string& call, const std::string& sub,
                  const std::vector<std::string>& correspondents, const std::string& mark = "") {
    auto report = std::make_unique<app::Report>();
    report->name = name;
    report->call = call;
    report->subfolder = sub;
    app::SetReportHeading(report->table);
    for (const std::string& c : correspondents) {
      const std::size_t row = report->table.AppendRow();
      report->table.SetCell(row, ReportCol::kOwnCall, call);
      report->table.SetCell(row, ReportCol::kCall, c);
      report->table.SetCell(row, ReportCol::kMark, mark);
      report->mirror.SetCell(row, ReportCol::kMark, mark);
    }
    session_.reports.push_back(std::move(report));
    session_.participants.push_back(call);
    return session_.reports.size() - 1;
  }

  core::RecordingPrompter prompter_;
  core::Progress progress_;
  app::Session session_;
};

TEST_F(ReviewSession, TreeNodeFindsItsFileBeforeACall) {
  Add("UA1ABC", "UA1ABC", "SO", {"RA3X/P"});
  Add("RA3X_P", "RA3X/P", "MO", {"UA1ABC"});
  // The same file name in a second sub-folder: another entry of the same station.
  Add("UA1ABC", "UA1ABC", "MO", {"RA3X/P"});
  struct Case {
    const char* subfolder;
    const char* name;
    int report;
  };
  const Case cases[] = {
      {"", "ua1abc", 0},      {"SO", "UA1ABC", 0},    {"MO", "UA1ABC", 2},
      {"MO", " RA3X_P ", 1},  {"", "ra3x/p", 1},      {"SO", "RA3X_P", -1},
      {"", "R9ZZ", -1},       {"", "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindReportOfFile(session_, c.subfolder, c.name), c.report)
        << "'" << c.subfolder << "' '" << c.name << "'";
  }
}

TEST_F(ReviewSession, MarkOfEitherTableAndOfRowsThatDoNotExist) {
  Add("UA1ABC", "UA1ABC", "", {"RA3X", "R9ZZ"}, "++");
  session_.reports[0]->mirror.SetCell(2, ReportCol::kMark,
                                      "У корреспондента QSO за пределами соревнований!");
  EXPECT_EQ(MarkAt(session_, 0, 1, ReportView::kReport), "++");
  EXPECT_EQ(MarkAt(session_, 0, 1, ReportView::kMirror), "++");
  EXPECT_EQ(MarkAt(session_, 0, 2, ReportView::kReport), "++");
  EXPECT_EQ(MarkAt(session_, 0, 2, ReportView::kMirror),
            "У корреспондента QSO за пределами соревнований!");
  EXPECT_EQ(MarkAt(session_, 0, 0, ReportView::kReport), "");  // the heading row
  EXPECT_EQ(MarkAt(session_, 0, 3, ReportView::kReport), "");
  EXPECT_EQ(MarkAt(session_, 1, 1, ReportView::kMirror), "");
}

TEST_F(ReviewSession, AdviceIsFoundByReportAndRow) {
  Add("UA1ABC", "UA1ABC", "", {"RA3X_P", "RA3XX", " R9ZZ ", "R9ZZ"});
  Add("RA3X_P", "RA3X/P", "", {"UA1ABC", "RA3XX", "UA1ABC"});
  scoring::Advice advice;
  advice.busted.push_back({"UA1ABC", 2, "RA3XX", {"RA3X/P", "RA3XY"}});
  advice.busted.push_back({"RA3X/P", 2, "RA3XX", {"RA3X"}});
  advice.busted.push_back({"NOBODY", 1, "X", {"Y"}});  // a report no longer loaded
  advice.uniques = {"R9ZZ"};
  advice.clock.push_back({"RA3X/P", 60, 12, 9});
  const QsoAdvice index(session_, std::move(advice));

  const scoring::BustAdvice* bust = index.Bust(0, 2);
  ASSERT_NE(bust, nullptr);
  EXPECT_EQ(bust->candidates.front(), "RA3X/P");
  ASSERT_NE(index.Bust(1, 2), nullptr);
  EXPECT_EQ(index.Bust(1, 2)->candidates.front(), "RA3X");
  EXPECT_EQ(index.Bust(0, 1), nullptr);
  EXPECT_EQ(index.Bust(1, 1), nullptr);
  EXPECT_EQ(index.Bust(2, 1), nullptr);

  // Both rows that log the unique call, blanks around it or not; no row of the other report.
  EXPECT_TRUE(index.IsUnique(0, 3));
  EXPECT_TRUE(index.IsUnique(0, 4));
  EXPECT_FALSE(index.IsUnique(0, 2));
  EXPECT_FALSE(index.IsUnique(1, 3));

  ASSERT_NE(index.Clock(1), nullptr);
  EXPECT_EQ(index.Clock(1)->offset_minutes, 60);
  EXPECT_EQ(index.Clock(1)->would_confirm, 9);
  EXPECT_EQ(index.Clock(0), nullptr);

  const QsoAdvice none;
  EXPECT_EQ(none.Bust(0, 2), nullptr);
  EXPECT_FALSE(none.IsUnique(0, 3));
  EXPECT_EQ(none.Clock(1), nullptr);
}

}  // namespace
}  // namespace quillmar::workflow
