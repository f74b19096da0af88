/*
 * Tests the advice pass, which reads the session's reports and suggests corrections without
 * changing them: busted calls with ranked candidates, calls heard only once, stations whose clock
 * is off, and reverse logs for calls that sent no report. The one-edit comparison and the
 * known-calls reader are checked alone first. The fixture then builds three reports whose calls
 * and times give each kind of advice one expected answer.
 */
#include "scoring/advice.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "results_fixture.h"

namespace quillmar::scoring {
namespace {

using rtest::Q;
using rtest::World;

// Band and mode default to 14000 and CW, so lines given only a call and a time differ by time
// alone.
Q Line(const char* call, const char* mark, const char* time, const char* band = "14000",
       const char* mode = "CW") {
  Q q;
  q.call = call;
  q.mark = mark;
  q.time = time;
  q.band = band;
  q.mode = mode;
  return q;
}

// One edit is a changed, missing or added character, or two neighbours swapped; equal calls, two
// changes or a wider swap are not.
TEST(Advice, OneEditIsOneChangedMissingExtraOrSwappedCharacter) {
  struct Case {
    const char* a;
    const char* b;
    bool one;
  };
  const Case cases[] = {
      {"UA1ABC", "UA1ABD", true},  {"UA1ABC", "UA1AB", true},   {"UA1ABC", "UA1AABC", true},
      {"UA1ABC", "AU1ABC", true},  {"UA1ABC", "UA1ACB", true},  {"UA1ABC", "XA1ABC", true},
      {"UA1ABC", "UA1ABC", false}, {"UA1ABC", "UA1BAD", false}, {"UA1ABC", "UA1A", false},
      {"UA1ABC", "UA1CBA", false}, {"UA1ABC", "RA1ABD", false}, {"", "A", true},
  };
  // Each pair runs in both orders, so the answer must not depend on which call comes first.
  for (const Case& c : cases) {
    EXPECT_EQ(IsOneEdit(c.a, c.b), c.one) << c.a << " " << c.b;
    EXPECT_EQ(IsOneEdit(c.b, c.a), c.one) << c.b << " " << c.a;
  }
}

TEST(Advice, MasterScpSkipsCommentsAndBlankLines) {
  rtest::TempFolder dir;
  const auto file = dir.path() / "MASTER.SCP";
  // Comment line, CRLF and LF endings, an empty line and a padded call: only the three calls come
  // back, trimmed, in file order.
  core::WriteFileAtomic(file, "# made up\r\nUA1ABC\r\n\r\n  K1XX  \nRA3D\n");
  EXPECT_EQ(ReadMasterScp(file), (std::vector<std::string>{"UA1ABC", "K1XX", "RA3D"}));
  // A file that does not exist reads as an empty list, not an error.
  EXPECT_TRUE(ReadMasterScp(dir.path() / "none").empty());
}

// UA1A, UA2B and UA2C report; R5AA sends no report but all three logged it. UA1A logged UA2B as
// UA2X at 12:00; UA2B has UA1A at 12:01 on the same band, UA2C never worked UA1A. UA2C's clock is
// an hour fast.
class AdviceWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // With two minutes' tolerance UA1A's 12:00 and UA2B's 12:01 agree, while UA2C's 13:10 and
    // 13:30 are each 60 minutes past 12:10 and 12:30.
    w_.judging().time_tolerance_minutes = 2;
    w_.AddReport("UA1A", {Line("UA2X", "", "1200"), Line("R5AA", "", "1205"),
                          Line("UA2C", "", "1210"), Line("RZ9ZZ", "", "1215")});
    w_.AddReport("UA2B", {Line("UA1A", "", "1201"), Line("R5AA", "", "1203"),
                          Line("UA2C", "", "1230"), Line("R5AA", "", "1240", "7000")});
    w_.AddReport("UA2C", {Line("UA1A", "", "1310"), Line("UA2B", "", "1330"),
                          Line("UA1A", "++", "1400", "14000", "PH"), Line("R5AA", "", "1320")});
    core::Table& missing = w_.session.missing_reports;
    missing.Resize(3, 4);
    missing.SetRow(0, {"Позывной", "QSO", "В отчетах", "В отчетах участников"});
    missing.SetRow(1, {"R5AA", "4", "3", "UA1A, UA2B, UA2C"});
    missing.SetRow(2, {"UA2X", "1", "1", "UA1A"});
    // UA2Z is one edit from UA2X; UA2C has exactly the two offset pairs required.
    options_.known_calls = {"UA2Z", "UA2B", "R5AX"};
    options_.min_clock_pairs = 2;
  }

  World w_;
  AdviceOptions options_;
};

TEST_F(AdviceWorld, RanksCandidatesByWhoLoggedThisStation) {
  Advice advice = BuildAdvice(w_.session, options_);
  const BustAdvice* bust = nullptr;
  for (const auto& b : advice.busted) {
    if (b.logged == "UA2X") bust = &b;
  }
  ASSERT_NE(bust, nullptr);
  EXPECT_EQ(bust->call, "UA1A");
  // Row 1 is UA1A's first QSO line; row 0 of a report table is its heading.
  EXPECT_EQ(bust->row, 1u);
  // UA2B logged UA1A then; UA2C logged UA1A but not then; UA2Z is only known on the air.
  EXPECT_EQ(bust->candidates, (std::vector<std::string>{"UA2B", "UA2C", "UA2Z"}));
  for (const auto& b : advice.busted) {
    EXPECT_NE(b.logged, "UA2C") << "a participant's call is no bust";
  }
}

TEST_F(AdviceWorld, UniquesClockAndReverseLogs) {
  Advice advice = BuildAdvice(w_.session, options_);
  EXPECT_EQ(advice.uniques, (std::vector<std::string>{"RZ9ZZ", "UA2X"}));

  ASSERT_EQ(advice.clock.size(), 1u);
  EXPECT_EQ(advice.clock[0].call, "UA2C");
  EXPECT_EQ(advice.clock[0].offset_minutes, 60);
  EXPECT_EQ(advice.clock[0].pairs, 2);
  EXPECT_EQ(advice.clock[0].would_confirm, 2);

  // UA2X is advised as a bust of UA2B, so it gets no reverse log.
  ASSERT_EQ(advice.reverse_logs.size(), 1u);
  EXPECT_EQ(advice.reverse_logs[0].call, "R5AA");
  using QsoRef = std::pair<std::string, std::size_t>;
  // Pairs are reporter and row: every line logging R5AA is listed, UA2B's second one on 7000
  // included.
  EXPECT_EQ(advice.reverse_logs[0].qsos,
            (std::vector<QsoRef>{{"UA1A", 2}, {"UA2B", 2}, {"UA2B", 4}, {"UA2C", 4}}));
}

TEST_F(AdviceWorld, ListenersLinesAreNoQsos) {
  // UA9SWL reports only in SWL; its UA2Q and R5AA lines add no bust, no unique and no fifth
  // reverse-log QSO.
  w_.AddSubgroup("SOAB");
  w_.AddSubgroup("SWL", "", "", true);
  w_.AddReport("UA9SWL", {Line("UA2Q", "", "1200"), Line("R5AA", "", "1201")}, {"SWL"});
  w_.Distribute();
  Advice advice = BuildAdvice(w_.session, options_);
  for (const auto& b : advice.busted) EXPECT_NE(b.call, "UA9SWL");
  EXPECT_EQ(std::count(advice.uniques.begin(), advice.uniques.end(), "UA2Q"), 0);
  ASSERT_EQ(advice.reverse_logs.size(), 1u);
  EXPECT_EQ(advice.reverse_logs[0].qsos.size(), 4u);
}

TEST_F(AdviceWorld, ChangesNoCell) {
  // Every row of every report, heading included, is copied before the build and compared after it.
  std::vector<std::vector<std::vector<std::string>>> before;
  for (const auto& r : w_.session.reports) {
    before.emplace_back();
    for (std::size_t row = 0; row < r->table.RowCount(); ++row)
      before.back().push_back(r->table.Row(row));
  }
  BuildAdvice(w_.session, options_);
  for (std::size_t i = 0; i < before.size(); ++i) {
    for (std::size_t row = 0; row < before[i].size(); ++row) {
      EXPECT_EQ(w_.session.reports[i]->table.Row(row), before[i][row]);
    }
  }
}

}  // namespace
}  // namespace quillmar::scoring
