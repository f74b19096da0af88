/*
 * Tests FindRepeats and CheckBandChanges on fixtures built from Row lines. The checks cover the
 * mark column, its mirror copy, and the journal and distribution texts. Each table-driven case
 * gets a fresh Fixture, which is configured before its reports are added and the stage runs.
 */
#include "judging/repeats.h"

#include <gtest/gtest.h>

#include <functional>

#include "contest/contest_config.h"
#include "core/text.h"
#include "judging/fixture.h"
#include "judging/run.h"

namespace quillmar::judging {
namespace {

using contest::ConfKey;
using test::Fixture;

// Builds one report line around a fixed date and UA1A's fixed sent exchange. Cases therefore
// differ only in frequency, mode, time, call and tour, the fields a repeat check looks at.
std::string Row(const char* freq, const char* mode, const char* time, const char* call,
                const char* tour = "1") {
  return std::string(freq) + " " + mode + " 2021-03-05 " + time + " UA1A 599 1 ~ " + call +
         " 599 1 ~ " + tour;
}

struct RepeatCase {
  const char* name;
  std::function<void(contest::ContestConfig&)> setup;
  std::vector<std::string> rows;
  // The expected mark of each row in order, empty where the stage writes none.
  std::vector<std::string> marks;
};

TEST(RepeatsTest, RulesBeforeJudging) {
  // The keys are copied: an initializer_list's array ends with the call that built it.
  auto set = [](std::initializer_list<ConfKey> list) {
    return [keys = std::vector<ConfKey>(list)](contest::ContestConfig& c) {
      for (ConfKey k : keys) c.SetBool(k, true);
    };
  };
  const std::string dup1 = "Duplicate [QSO:1]";
  // In the first case, row 5's lower-case call still repeats row 1. Row 9 is tied to row 5, the
  // latest earlier match, not to row 1.
  const std::vector<RepeatCase> cases = {
      {"rows 1, 5 and 9",
       set({}),
       {Row("14010", "CW", "1200", "UA2B"), Row("14010", "CW", "1201", "UA3C"),
        Row("14010", "CW", "1202", "UA4D"), Row("14010", "CW", "1203", "UA5E"),
        Row("14010", "CW", "1204", "ua2b"), Row("14010", "CW", "1205", "UA3D"),
        Row("14010", "CW", "1206", "UA4E"), Row("14010", "CW", "1207", "UA5F"),
        Row("14010", "CW", "1208", "UA2B")},
       {"", "", "", "", dup1, "", "", "", "Duplicate [QSO:5]"}},
      {"consecutive on other bands",
       set({ConfKey::kRaznBands, ConfKey::kQSODrQSO}),
       {Row("14010", "CW", "1200", "UA2B"), Row("7010", "CW", "1201", "UA2B")},
       {"", dup1}},
      {"other bands allowed",
       set({ConfKey::kRaznBands}),
       {Row("3510", "CW", "1200", "UA2B"), Row("7010", "CW", "1201", "UA2B"),
        Row("7010", "PH", "1202", "UA2B")},
       {"", "", "Duplicate [QSO:2]"}},
      {"other bands and modes allowed",
       set({ConfKey::kRaznBands, ConfKey::kRaznMode}),
       {Row("7010", "CW", "1200", "UA2B"), Row("7010", "PH", "1201", "UA2B"),
        Row("7100", "CW", "1202", "UA2B")},
       {"", "", dup1}},
      {"PH and FM are one mode",
       set({ConfKey::kRaznMode, ConfKey::kSSB_FM}),
       {Row("145.5", "FM", "1200", "UA2B"), Row("145.5", "PH", "1201", "UA2B")},
       {"", dup1}},
      {"again after minutes",
       set({ConfKey::kRaznBands, ConfKey::kCherez_min}),
       {Row("7010", "CW", "1200", "UA2B"), Row("14010", "CW", "1220", "UA2B"),
        Row("3510", "CW", "1250", "UA2B"), Row("3510", "CW", "1321", "UA2B")},
       {"", dup1, "Duplicate [QSO:2]", ""}},
      {"within a tour only",
       set({ConfKey::kDrTurs}),
       {Row("7010", "CW", "1200", "UA2B", "1"), Row("7010", "CW", "1210", "UA3C", "~"),
        Row("7010", "CW", "1300", "UA2B", "2"), Row("7010", "CW", "1310", "UA2B", "2")},
       {"", "", "", "Duplicate [QSO:3]"}},
      {"consecutive within a tour only",
       set({ConfKey::kDrTurs, ConfKey::kQSODrQSO}),
       {Row("7010", "CW", "1259", "UA2B", "1"), Row("7010", "CW", "1300", "UA2B", "2")},
       {"", ""}},
  };
  // In the minutes case, rows 2 and 3 come 20 and 30 minutes after the row before and are marked.
  // Row 4 comes 31 minutes after row 3 on the same band and is not. In the tour cases no row is
  // tied to a row of another tour, even a consecutive one.
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.setup(f.config());
    f.AddReport("UA1A", c.rows);
    FindRepeats(f.session(), RepeatTiming::kBeforeJudging);
    EXPECT_EQ(f.Marks(0), c.marks);
    // Each mark must also reach the mirror table.
    for (std::size_t r = 1; r <= c.marks.size(); ++r) EXPECT_EQ(f.MirrorMark(0, r), f.Mark(0, r));
  }
}

TEST(RepeatsTest, AfterJudgingOnlyConfirmedQsosAreRepeated) {
  Fixture f;
  // The Russian language turns the repeat text into "Повтор".
  f.session().settings.ubn_language = app::Language::kRussian;
  f.AddReport("UA1A", {Row("14010", "CW", "1200", "UA2B"), Row("14010", "CW", "1201", "UA3C"),
                       Row("14010", "CW", "1202", "UA2B"), Row("14010", "CW", "1203", "UA2B")});
  core::Table& t = f.report(0).table;
  // These marks stand in for judging results: row 1 confirmed by both, row 3 emptied, row 4
  // confirmed by one.
  t.SetCell(1, app::ReportCol::kMark, "++");
  t.SetCell(3, app::ReportCol::kMark, "");
  t.SetCell(4, app::ReportCol::kMark, "+");
  FindRepeats(f.session(), RepeatTiming::kAfterJudging);
  // Rows 3 and 4 are both tied to row 1, so row 4 is not tied to the nearer row 3, whose mark was
  // empty. Row 2, to UA3C, keeps its empty mark.
  EXPECT_EQ(f.Marks(0), (std::vector<std::string>{"++", "", "Повтор [QSO:1]", "Повтор [QSO:1]"}));
}

TEST(RepeatsTest, ListenersReportsAreLeftAlone) {
  Fixture f;
  // The report belongs to the "SWL" subgroup, so its two identical rows stay unmarked.
  f.AddSubgroup("SWL", "0", "V");
  f.AddReport("R3A-1", {Row("14010", "CW", "1200", "UA2B"), Row("14010", "CW", "1201", "UA2B")},
              "SWL");
  FindRepeats(f.session(), RepeatTiming::kBeforeJudging);
  EXPECT_EQ(f.Marks(0), (std::vector<std::string>{"", ""}));
}

struct BandCase {
  const char* name;
  bool per_tour;
  std::vector<std::string> rows;  // frequency and tour
  // The expected band-change count of each row, empty where none is written.
  std::vector<std::string> counts;
  std::vector<std::string> marks;
};

TEST(BandChangesTest, CountsAndMarks) {
  // With four changes allowed, rows 6 and 7 hold counts 5 and 6 and get JumpBand marks naming
  // count and limit. Per tour, the first row of tour 2 restarts at 1. A row whose frequency cannot
  // be read gets no count, and the change around it counts once.
  const std::vector<BandCase> cases = {
      {"six changes with four allowed",
       false,
       {"14010 1", "7010 1", "14010 1", "7010 1", "14010 2", "7010 2", "14010 2"},
       {"0", "1", "2", "3", "4", "5", "6"},
       {"++", "++", "++", "++", "++", "JumpBand [5>4]", "JumpBand [6>4]"}},
      {"restart in every tour",
       true,
       {"14010 1", "7010 1", "3510 1", "14010 1", "7010 1", "14010 2", "7010 2"},
       {"0", "1", "2", "3", "4", "1", "2"},
       {"++", "++", "++", "++", "++", "++", "++"}},
      {"unreadable frequency passed over",
       false,
       {"14010 1", "x 1", "7010 1"},
       {"0", "", "1"},
       {"++", "++", "++"}},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.config().SetInt(ConfKey::kKolwoPerehods, 4);
    f.config().SetBool(ConfKey::kRaznTurs, c.per_tour);
    f.AddSubgroup("SO", "1", "");
    std::vector<std::string> rows;
    for (const std::string& r : c.rows) {
      // Each case row is "frequency tour"; the other fields are fixed.
      auto words = core::SplitWords(r);
      rows.push_back(Row(words[0].c_str(), "CW", "1200", "UA2B", words[1].c_str()));
    }
    f.AddReport("UA1A", rows, "SO");
    for (std::size_t r = 1; r <= rows.size(); ++r) {
      // Every row starts as "++", so rows the stage leaves alone keep that mark.
      f.report(0).table.SetCell(r, app::ReportCol::kMark, "++");
    }
    CheckBandChanges(f.session());
    std::vector<std::string> counts;
    for (std::size_t r = 1; r <= rows.size(); ++r) {
      counts.push_back(f.report(0).table.CellText(r, app::ReportCol::kBandChanges));
      // The count must also reach the mirror table.
      EXPECT_EQ(f.report(0).mirror.Cell(r, app::ReportCol::kBandChanges), counts.back());
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(f.Marks(0), c.marks);
  }
}

TEST(BandChangesTest, JournalAndDistributionNameTheRemovedQsos) {
  Fixture f;
  // With a limit of 1, UA1A goes 14010, 7010, 3510, 7010, giving counts 1, 2, 3 for rows 2 to 4.
  // Rows 3 and 4 exceed the limit, which is the "2" in the journal line.
  f.config().SetInt(ConfKey::kKolwoPerehods, 1);
  f.AddSubgroup("SO", "1", "");
  f.AddSubgroup("SO-NOCHECK", "0", "");
  f.AddReport("UA1A",
              {Row("14010", "CW", "1200", "UA2B"), Row("7010", "CW", "1201", "UA3C"),
               Row("3510", "CW", "1202", "UA4D"), Row("7010", "CW", "1203", "UA5E")},
              "SO");
  // UA2B is in "SO-NOCHECK", so it gets no journal line and its marks stay empty.
  f.AddReport("UA2B",
              {Row("14010", "CW", "1200", "UA2B"), Row("7010", "CW", "1201", "UA3C"),
               Row("3510", "CW", "1202", "UA4D")},
              "SO-NOCHECK");
  f.session().distribution.SetCell(1, app::DistributionCol::kFilter, "Снято QSO: 3");
  CheckBandChanges(f.session());
  EXPECT_TRUE(f.JournalHas("Проверка переходов с диапазона на диапазон для UA1A"));
  EXPECT_TRUE(f.JournalHas("Переходы [>1JumpBand(3)]: у участника UA1A снято QSO: 2"));
  EXPECT_FALSE(f.JournalHas("Проверка переходов с диапазона на диапазон для UA2B"));
  // The new count is appended to the existing filter text after "; ".
  EXPECT_EQ(f.session().distribution.CellText(1, app::DistributionCol::kFilter),
            "Снято QSO: 3; JumpBand: 2");
  EXPECT_EQ(f.Marks(1), (std::vector<std::string>{"", "", ""}));

  f.session().distribution.SetCell(1, app::DistributionCol::kFilter, "");
  CheckBandChanges(f.session());
  // From an empty filter cell the text becomes "Снято QSO: JumpBand: 2", with no separator.
  EXPECT_EQ(f.session().distribution.CellText(1, app::DistributionCol::kFilter),
            "Снято QSO: JumpBand: 2");
}

}  // namespace
}  // namespace quillmar::judging
