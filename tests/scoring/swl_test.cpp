/*
 * Tests how listener (SWL) reports are checked against the two stations' own logs, how repeated
 * observations in a listener report are marked, and how a listener's points are counted. The
 * Listening helper sets up a single 60-minute tour, logs one QSO in both station reports, then
 * adds one listener row and runs Distribute and CheckSwlReports. It returns the mark left on that
 * row. SwlRepeatTest builds a listener report from pairs of calls and preset marks before
 * FindSwlRepeats runs.
 */
#include "scoring/swl.h"

#include <gtest/gtest.h>

#include "judging/marks.h"
#include "results_fixture.h"

namespace quillmar::scoring::rtest {
namespace {

using V = std::vector<std::string>;

// UA1A and UA2B worked each other at 12:30 (serial numbers 5 and 7, both "++"); the
// listener R1SWL heard them. The contest runs one tour of 60 minutes from 12:00.
class Listening {
 public:
  Listening() {
    w.config().SetBool(ConfKey::kKontrNumb, true);
    w.config().SetBool(ConfKey::kNoDopolnKontrNumb, true);
    w.config().SetInt(ConfKey::kKolwoTurs, 1);
    w.config().SetInt(ConfKey::kDlitelTur, 60);
    w.session.contest->derived.day1_text = "13-1-2024";
    // s1 is in minutes: 12 * 60 = 720, which is 12:00. With one tour of 60 minutes the contest
    // ends at 13:00.
    w.session.contest->derived.s1 = 12 * 60;
    w.AddSubgroup("SOAB");
    w.AddSubgroup("SWL", "", "", true);
  }
  // The two stations' logs, B's logged at `b_time`.
  void Stations(const std::string& time = "1230", const std::string& b_time = "1230") {
    Q a;
    a.call = "UA2B";
    a.sent_nr = "5";
    a.rcvd_nr = "7";
    a.time = time;
    w.AddReport("UA1A", {a});
    Q b;
    b.call = "UA1A";
    b.sent_nr = "7";
    b.rcvd_nr = "5";
    b.time = b_time;
    w.AddReport("UA2B", {b});
  }
  std::string Heard(const std::string& a_nr, const std::string& b_nr,
                    const std::string& time = "1231", const std::string& a = "UA1A") {
    Q q;
    q.own = a;
    q.sent_nr = a_nr;
    q.call = "UA2B";
    q.rcvd_nr = b_nr;
    q.time = time;
    q.mark = "";
    // The report goes into the SWL subgroup. Its single observation is data row 1, which is the
    // mark read back below.
    std::size_t i = w.AddReport("R1SWL", {q}, {"SWL"});
    w.Distribute();
    CheckSwlReports(w.session);
    return w.Report(i).table.CellText(1, ReportCol::kMark);
  }
  World w;
};

TEST(SwlCheckTest, HeardQsos) {
  struct Case {
    const char* name;
    const char* a_time;  // when A and B logged the QSO
    const char* b_time;
    const char* a_nr;  // what the listener copied
    const char* b_nr;
    const char* time;
    const char* a;
    const char* mark;
  };
  // In the wrongly-copied-B cases, the "+" comes only when B's own log has the QSO at the heard
  // time. When B logged it at 13:00, the same copy gives "UA2B is not cfm". A listener time of
  // 12:45 lies 15 minutes from both logs and confirms nothing.
  const std::vector<Case> cases = {
      {"both stations copied", "1230", "1230", "5", "7", "1231", "UA1A", "++"},
      {"B left empty", "1230", "1230", "5", "", "1231", "UA1A", "+"},
      {"B copied wrongly, found in B's report", "1230", "1230", "5", "8", "1231", "UA1A", "+"},
      {"B copied wrongly, not in B's report", "1230", "1300", "5", "8", "1231", "UA1A",
       "UA2B is not cfm"},
      {"A copied wrongly", "1230", "1230", "9", "7", "1231", "UA1A", "UA1A is not cfm"},
      {"neither station has it", "1230", "1230", "5", "7", "1245", "UA1A", "QSO is not cfm"},
      {"a station without a report", "1230", "1230", "5", "7", "1231", "UA9NONE", "NoLog UA9NONE"},
      {"S1 + N·T is inside for listeners", "1300", "1300", "5", "7", "1300", "UA1A", "++"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listening t;
    t.Stations(c.a_time, c.b_time);
    EXPECT_EQ(t.Heard(c.a_nr, c.b_nr, c.time, c.a), c.mark);
  }
}

// 13:01 is one minute past the tour's end at 13:00. Three places get the notice: the listener's
// row, the mirror of UA1A's report (index 0) and the journal line.
TEST(SwlCheckTest, AnOutsideObservationTellsTheStation) {
  Listening t;
  World& w = t.w;
  t.Stations("1300", "1300");
  EXPECT_EQ(t.Heard("5", "7", "1301"), "QSO за пределами соревнований!");
  EXPECT_EQ(w.Report(0).mirror.Cell(1, ReportCol::kMark),
            "У корреспондента QSO за пределами соревнований!");
  EXPECT_TRUE(w.JournalHas("- Участник: R1SWL: №1 QSO за пределами соревнований!;"));
}

TEST(SwlCheckTest, AnUnreadableTimeIsWarnedAndTheRowLeftAlone) {
  Listening t;
  World& w = t.w;
  t.Stations();
  // "12:3" is not a readable time. The row keeps its empty mark, and the warning text names the
  // report, row and both calls.
  EXPECT_EQ(t.Heard("5", "7", "12:3"), "");
  EXPECT_NE(w.session.warnings.find("ERROR: отчет R1SWL, QSO: 1 - UA1A/UA2B"), std::string::npos);
  EXPECT_TRUE(w.session.warnings_to_show);
}

class SwlRepeatTest : public ::testing::Test {
 protected:
  std::size_t Listener(const std::vector<std::pair<std::string, std::string>>& heard,
                       const V& marks = {}) {
    w.AddSubgroup("SWL", "", "", true);
    std::vector<Q> rows;
    for (std::size_t k = 0; k < heard.size(); ++k) {
      Q q;
      q.own = heard[k].first;
      q.call = heard[k].second;
      // Rows past the end of marks start with an empty mark.
      q.mark = k < marks.size() ? marks[k] : "";
      rows.push_back(q);
    }
    std::size_t i = w.AddReport("R1SWL", rows, {"SWL"});
    w.Distribute();
    return i;
  }
  World w;
};

TEST_F(SwlRepeatTest, TheQuotaOfAHeardCall) {
  // With a quota of 5, UA1A's sixth observation is the first over it. Only that row is marked, and
  // it names both calls.
  w.judging().swl_quota = 5;
  std::size_t i = Listener({{"UA1A", "UA2B"},
                            {"UA1A", "UA3C"},
                            {"UA1A", "UA4D"},
                            {"UA1A", "UA5E"},
                            {"UA1A", "UA6F"},
                            {"UA1A", "UA7G"}});
  FindSwlRepeats(w.session, judging::RepeatTiming::kBeforeJudging);
  EXPECT_EQ(World::Marks(w.Report(i).table), (V{"", "", "", "", "", "Duplicate [UA1A/UA7G]"}));
  EXPECT_TRUE(w.JournalHas("Проверка повторных QSO для SWL: R1SWL"));
}

TEST_F(SwlRepeatTest, BothCallsHeardBefore) {
  w.session.settings.ubn_language = app::Language::kRussian;
  // The third row hears the first pair in reverse order. Both of its calls were already heard, so
  // it counts as a repeat, and the mark uses the Russian word the language setting selects.
  std::size_t i = Listener({{"UA1A", "UA2B"}, {"UA3C", "UA4D"}, {"UA2B", "UA1A"}});
  FindSwlRepeats(w.session, judging::RepeatTiming::kBeforeJudging);
  EXPECT_EQ(World::Marks(w.Report(i).table), (V{"", "", "Повтор [UA2B/UA1A]"}));
}

TEST_F(SwlRepeatTest, ConsecutiveRule) {
  w.config().SetBool(ConfKey::kQSODrQSO, true);
  w.config().SetBool(ConfKey::kRaznBands, true);
  std::size_t i = Listener({{"UA1A", "UA2B"}, {"UA3C", "UA2B"}, {"UA3C", "UA5E"}});
  FindSwlRepeats(w.session, judging::RepeatTiming::kBeforeJudging);
  // Rows 2 and 3 each share a call with the row just before them: UA2B and UA3C. Both are marked
  // with empty brackets, while row 1 stays clear.
  EXPECT_EQ(World::Marks(w.Report(i).table), (V{"", "Duplicate []", "Duplicate []"}));
}

TEST_F(SwlRepeatTest, AfterJudgingOnlyConfirmedObservationsCount) {
  // After judging, the unconfirmed row 1 is not counted. The "+" of row 3 repeats the "++" of row
  // 2 and is the one marked.
  std::size_t i = Listener({{"UA1A", "UA2B"}, {"UA1A", "UA2B"}, {"UA1A", "UA2B"}},
                           {"QSO is not cfm", "++", "+"});
  FindSwlRepeats(w.session, judging::RepeatTiming::kAfterJudging);
  EXPECT_EQ(World::Marks(w.Report(i).table), (V{"QSO is not cfm", "++", "Duplicate [UA1A/UA2B]"}));
}

TEST(SwlPointsTest, ClaimedAndConfirmedPoints) {
  struct Case {
    const char* name;
    bool serial, additional;
    const char* claimed;
  };
  // Rows: "++" with both parts copied, "+" with B's parts empty, unmarked with both copied.
  for (const Case& c : std::vector<Case>{{"serial numbers", true, false, "7"},
                                         {"additional exchange", false, true, "7"},
                                         {"both", true, true, "7"},
                                         {"neither", false, false, "0"}}) {
    SCOPED_TRACE(c.name);
    World w;
    w.config().SetBool(ConfKey::kKontrNumb, c.serial);
    w.config().SetBool(ConfKey::kNoDopolnKontrNumb, !c.additional);
    // Confirmed points trace as 3 for the "++" row plus 1 for the "+" row, giving 4. Claimed
    // points are 3 + 1 + 3 = 7 whenever either exchange kind is checked, and "0" when neither is.
    w.judging().swl_points_two_way = 3;
    w.judging().swl_points_one_way = 1;
    std::vector<Q> rows(3);
    // The chained assignment copies "1" into the received number and exchange of rows 0 and 2. Row
    // 1's stay empty.
    rows[0].rcvd_nr = rows[0].rcvd_exch = rows[2].rcvd_nr = rows[2].rcvd_exch = "1";
    rows[1].mark = "+";
    rows[2].mark = "";
    w.AddReport("R1SWL", rows, {});
    EXPECT_EQ(SwlPoints(w.session, 0, Pass::kClaimed), c.claimed);
    EXPECT_EQ(SwlPoints(w.session, 0, Pass::kConfirmed), "4");
    const core::Table& t = w.Report(0).table;
    EXPECT_EQ(t.CellText(1, ReportCol::kPoints), "3");
    EXPECT_EQ(t.CellText(2, ReportCol::kPoints), "1");
    EXPECT_EQ(t.CellText(3, ReportCol::kPoints), c.serial || c.additional ? "3" : "0");
  }
}

}  // namespace
}  // namespace quillmar::scoring::rtest
