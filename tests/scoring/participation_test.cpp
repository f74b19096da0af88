/*
 * Checks the participation rules on hand-built sessions: FindSerialErrors on bare number columns,
 * ApplySerialNumberRule and the no-log error share on whole World sessions, and Disqualify's
 * effect on the distribution, the journal and the report folders. A World is filled with subgroups
 * and reports and distributed before any rule is applied. Result tables are built afterwards to
 * show where a disqualified participant is ranked. Disqualification moves a participant into the
 * control subgroup CHECKLOG, which then appears in the contest's subgroup table.
 */
#include "scoring/participation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "results_fixture.h"

namespace quillmar::scoring::rtest {
namespace {

using V = std::vector<std::string>;

// Row 0 is the heading. A number without a band gets 14000, and one without a tour leaves the tour
// cell untouched.
core::Table Numbers(const V& numbers, const V& bands = {}, const V& tours = {}) {
  core::Table t;
  app::SetReportHeading(t);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    std::size_t r = t.AppendRow();
    t.SetCell(r, ReportCol::kSentNr, numbers[k]);
    t.SetCell(r, ReportCol::kBand, k < bands.size() ? bands[k] : "14000");
    if (k < tours.size()) t.SetCell(r, ReportCol::kTour, tours[k]);
  }
  return t;
}

TEST(SerialNumberRuleTest, FindsSkippedAndRepeatedNumbers) {
  struct Case {
    const char* name;
    V numbers;
    int numbering;
    long long errors;
    const char* text;
    V bands = {};
    V tours = {};
    bool per_tour = false;
  };
  const std::vector<Case> cases = {
      {"skipped number", {"1", "2", "3", "5", "6"}, 0, 1, "/пропущен 1 номер(ов): 5/"},
      {"number sent twice", {"1", "2", "2", "3"}, 0, 1, "/дважды передан поряд. №: 2/"},
      {"twice at the end", {"7", "8", "8"}, 0, 1, "/дважды передан поряд. №: 8/"},
      {"a drop", {"10", "5"}, 0, 4, "/пропущен 4 номер(ов): 15/"},
      {"leading zeros and a non-number", {"001", "x", "003", "004"}, 0, 0, ""},
      {"per band: the same number again on the band",
       {"1", "1", "2", "1"},
       2,
       1,
       "/дважды передан поряд. №: 1/",
       {"14000", "7000", "7000", "14010"}},
      {"per tour: a number twice in one tour",
       {"1", "2", "1", "1", "2"},
       1,
       1,
       "/дважды передан поряд. №: 1/",
       {},
       {"1", "1", "1", "2", "2"},
       true},
  };
  // In the first case the finding names 5, the number after the gap. 14010 falls on the same band
  // as 14000, so its 1 repeats. Per tour, numbering restarts, so only tour 1's second 1 is a
  // finding. Leading zeros and a non-number give no finding.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f =
        FindSerialErrors(Numbers(c.numbers, c.bands, c.tours),
                         static_cast<std::size_t>(ReportCol::kSentNr), c.numbering, c.per_tour);
    EXPECT_EQ(f.errors, c.errors);
    EXPECT_EQ(f.text, c.text);
  }
}

// A report of `claimed` QSOs numbered 1.. with `errors` numbers skipped one by one.
std::vector<Q> Numbered(int claimed, int errors) {
  // The first `errors` steps after row 0 each add 2. For errors 3 the numbers run 1, 3, 5, 7, 8,
  // 9, …, so 2, 4 and 6 are each one finding.
  std::vector<Q> qsos(static_cast<std::size_t>(claimed));
  int n = 0;
  for (int k = 0; k < claimed; ++k) {
    n += k > 0 && k <= errors ? 2 : 1;
    qsos[static_cast<std::size_t>(k)].sent_nr = std::to_string(n);
  }
  return qsos;
}

TEST(SerialNumberRuleTest, DisqualifiesAboveThePercentage) {
  World w;
  w.config().SetBool(ConfKey::kKontrNumb, true);
  w.judging().rule_serials = true;
  // The threshold is a percentage of claimed QSOs: UA1KEEP's 2 of 100 is not above 2 %, while
  // UA2OUT's 3 of 100 is.
  w.judging().rule_serials_value = 2;
  w.AddSubgroup("SOAB");
  w.AddReport("UA1KEEP", Numbered(100, 2));
  w.AddReport("UA2OUT", Numbered(100, 3));
  w.Distribute();
  ApplySerialNumberRule(w.session);

  // Distribution rows follow the reports from row 1. The contest gains CHECKLOG as its second
  // subgroup, and the participant's subgroup choices end with it.
  EXPECT_EQ(w.session.distribution.CellText(1, app::DistributionCol::kSubgroup), "SOAB");
  EXPECT_EQ(w.session.distribution.CellText(2, app::DistributionCol::kSubgroup), "CHECKLOG");
  EXPECT_EQ(w.session.subgroup_choices[1].names.back(), "CHECKLOG");
  EXPECT_TRUE(w.JournalHas(
      "Участник: UA2OUT имеет более 2 % [3 ошибок/3%] систематических ошибок: /пропущен 1 "
      "номер(ов): 3//пропущен 1 номер(ов): 5//пропущен 1 номер(ов): 7/!"));
  EXPECT_TRUE(
      w.JournalHas("Участник: UA2OUT ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на \"CHECKLOG\"!"));
  // extra_info carries only the disqualification and its reason; the details of the finding go to
  // the journal.
  EXPECT_EQ(w.session.extra_info,
            "Участник: UA2OUT ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на \"CHECKLOG\"! Причина: "
            "Превышен порог 2 % снятых радиосвязей - нарушена последовательность в передаче "
            "порядкового номера радиосвязи, п.4.6.8.3. правил вида спорта «Радиоспорт»!");
  EXPECT_TRUE(w.JournalHas(
      "Проверка правила 4.6.8.3: поиск в отчётах порядковых номеров на систематические ошибки..."));
  EXPECT_EQ(w.session.contest->subgroups.CellText(2, contest::SubgroupCol::kName), "CHECKLOG");

  // The control subgroup's table then lists him, and SOAB only the other.
  w.session.settings.subgroup_entry = app::SubgroupEntry::kOne;
  BuildResultTables(w.session);
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), V{"UA1KEEP"});
  EXPECT_EQ(w.Column("CHECKLOG", ResultColumn::kCall), V{"UA2OUT"});
}

TEST(SerialNumberRuleTest, ADisqualifiedParticipantIsRankedOnlyInTheControlSubgroup) {
  // One subgroup per participant, and several (where he keeps none of those he entered).
  for (int several : {0, 1}) {
    SCOPED_TRACE(several);
    World w;
    w.session.settings.subgroup_entry =
        several ? app::SubgroupEntry::kSeveral : app::SubgroupEntry::kOne;
    w.config().SetBool(ConfKey::kKontrNumb, true);
    w.judging().rule_serials = true;
    w.judging().rule_serials_value = 2;
    w.AddSubgroup("SOAB");
    w.AddSubgroup("QRP");
    w.AddReport("UA1KEEP", Numbered(100, 2), {"SOAB"});
    const std::vector<std::string> entered =
        several ? std::vector<std::string>{"SOAB", "QRP"} : std::vector<std::string>{"QRP"};
    w.AddReport("UA2OUT", Numbered(100, 3), entered);
    w.Distribute();
    ApplySerialNumberRule(w.session);
    EXPECT_EQ(w.session.distribution.CellText(2, app::DistributionCol::kSubgroup), "CHECKLOG");
    BuildResultTables(w.session);
    EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), V{"UA1KEEP"});
    EXPECT_EQ(w.Column("QRP", ResultColumn::kCall), V{});
    EXPECT_EQ(w.Column("CHECKLOG", ResultColumn::kCall), V{"UA2OUT"});
  }
}

TEST(SerialNumberRuleTest, TheSameMixedExchangeEverywhereIsNoDisqualification) {
  World w;
  w.config().SetBool(ConfKey::kPeremeshDopolnKontrNumb, true);
  w.judging().rule_serials = true;
  w.AddSubgroup("SOAB");
  std::vector<Q> qsos(3);
  for (Q& q : qsos) q.sent_exch = "25";
  w.config().SetBool(ConfKey::kDrTurs, true);
  w.config().SetInt(ConfKey::kNumeraciya, 1);
  qsos[2].sent_exch = "26";
  w.AddReport("UA1A", qsos);
  w.Distribute();
  ApplySerialNumberRule(w.session);
  // Rows 1 and 2 repeat "25" (one finding) and the last pair is no repeat: W = 1 of 3.
  EXPECT_TRUE(
      w.JournalHas("Участник: UA1A ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на \"CHECKLOG\"!"));

  // A report whose findings reach its claimed count is taken as one exchange sent throughout: the
  // rule logs this and leaves UA1A in SOAB.
  World same;
  same.config().SetBool(ConfKey::kPeremeshDopolnKontrNumb, true);
  same.config().SetBool(ConfKey::kDrTurs, true);
  same.config().SetInt(ConfKey::kNumeraciya, 1);
  same.judging().rule_serials = true;
  same.AddSubgroup("SOAB");
  std::vector<Q> two(2);
  for (Q& q : two) q.sent_exch = "25";
  same.AddReport("UA1A", two);
  same.Distribute();
  ApplySerialNumberRule(same.session);
  // Row 2 repeats row 1 within the tour, and the last pair is equal: W = 2 = claimed.
  EXPECT_TRUE(same.JournalHas(
      "Участник: UA1A имеет более 2 % систематических ошибок: одинаковый передаваемый рапорт. "
      "Действие пропущено."));
  EXPECT_EQ(same.session.distribution.CellText(1, app::DistributionCol::kSubgroup), "SOAB");
}

TEST(NoLogRuleTest, DisqualifiesByTheShareOfErrorsNotExcused) {
  struct Who {
    const char* call;
    int confirmed, unconfirmed;
    V notes;
  };
  World w;
  // Each confirmed QSO is worth one point, so UA3JUMP with 7 confirmed ranks above UA2NOLOG with
  // 5.
  w.FixedPoints(1);
  w.judging().rule_no_log = true;
  w.judging().rule_no_log_value = 20;
  w.judging().rule_no_log_band_changes = false;
  w.AddSubgroup("SOAB");
  // Share = counted notes / all QSOs. UA1EXACT has 2/10 = 20.0, which meets the threshold. NoLog
  // notes are not counted. With band changes off, the JumpBand notes are excused, leaving 1/10.
  // UA4BAD has 2/3.
  const std::vector<Who> who = {
      {"UA1EXACT", 8, 2, {"NotInLog [X]", "Time (1200/1210)"}},                     // 20.0: out
      {"UA2NOLOG", 5, 5, {"NoLog A", "NoLog B", "NoLog C", "NoLog D", "NoLog E"}},  // 0: stays
      {"UA3JUMP", 7, 3, {"JumpBand [5>4]", "JumpBand [6>4]", "NotInLog [Y]"}},      // 10.0: stays
      {"UA4BAD", 1, 2, {"NotInLog [Z]", "NotInLog [Z]"}},                           // 66.7: out
  };
  for (const Who& p : who) {
    std::size_t i = w.AddReport(p.call, Log(p.confirmed, p.unconfirmed));
    for (const auto& note : p.notes) w.AddUnconfirmed(i, note);
  }
  w.Build();
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), (V{"UA3JUMP", "UA2NOLOG"}));
  // Found from the last row up, before sorting; the control table is then sorted too.
  EXPECT_EQ(w.Column("CHECKLOG", ResultColumn::kCall), (V{"UA1EXACT", "UA4BAD"}));
  // extra_info joins the reasons with CRLF in the order they were found, from the last row up,
  // which puts UA4BAD first.
  EXPECT_EQ(w.session.extra_info,
            "Участник: UA4BAD ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на \"CHECKLOG\"! Причина: "
            "имеет 20% и более ошибок (% ошибок: 66.7)! (Правило 4.6.8.2)\r\n"
            "Участник: UA1EXACT ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на \"CHECKLOG\"! "
            "Причина: имеет 20% и более ошибок (% ошибок: 20.0)! (Правило 4.6.8.2)");
  EXPECT_TRUE(
      w.JournalHas("Проверка правила 4.6.8.2: поиск 20% и более подтверждаемости отчетов..."));
  // UA4BAD is the fourth participant added, so its index is 3.
  EXPECT_EQ(w.session.subgroup_choices[3].names.back(), "CHECKLOG");
}

TEST(NoLogRuleTest, AParticipantInTwoSubgroupsIsDisqualifiedOnce) {
  World w;
  w.FixedPoints(1);
  w.session.settings.subgroup_entry = app::SubgroupEntry::kSeveral;
  w.AddSubgroup("SOAB");
  w.AddSubgroup("QRP");
  // Entered in both subgroups, he is found in each table yet disqualified and journaled exactly
  // once.
  std::size_t i = w.AddReport("UA1BAD", Log(1, 1), {"SOAB", "QRP"});
  w.AddUnconfirmed(i, "NotInLog [Z]");
  w.Build();
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), V{});
  EXPECT_EQ(w.Column("QRP", ResultColumn::kCall), V{});
  EXPECT_EQ(w.Column("CHECKLOG", ResultColumn::kCall), V{"UA1BAD"});
  EXPECT_EQ(
      w.JournalCount("Участник: UA1BAD ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на \"CHECKLOG\"!"),
      1);
}

class FolderDisqualificationTest : public ::testing::Test {
 protected:
  // Under the tree layout the test places the report file in its subgroup's folder. report_paths
  // maps UA1A.cbr to its participant, so Disqualify can find the file to move.
  void SetUp() override {
    w.session.settings.folder_layout = app::FolderLayout::kTree;
    w.AddSubgroup("SOAB");
    w.AddReport("UA1A", Log(1, 0), {});
    w.Distribute();
    // The subgroup cell is set to SOAB to match the folder the file sits in.
    w.session.distribution.SetCell(1, app::DistributionCol::kSubgroup, "SOAB");
    w.session.report_paths.AppendRow({"UA1A.cbr", "UA1A"});
    std::filesystem::create_directories(w.session.report_folder / "SOAB");
    std::ofstream(w.session.report_folder / "SOAB" / "UA1A.cbr") << "mine";
  }
  // Returns the whole file as text; a missing file reads as empty.
  std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  World w;
};

TEST_F(FolderDisqualificationTest, MovesTheReportIntoTheControlFolder) {
  EXPECT_TRUE(Disqualify(w.session, 0, "CHECKLOG", "reason"));
  EXPECT_EQ(w.session.distribution.CellText(1, app::DistributionCol::kSubgroup), "CHECKLOG");
  EXPECT_EQ(Read(w.session.report_folder / "CHECKLOG" / "UA1A.cbr"), "mine");
  EXPECT_FALSE(std::filesystem::exists(w.session.report_folder / "SOAB" / "UA1A.cbr"));
  EXPECT_EQ(w.session.extra_info, "reason");
}

TEST_F(FolderDisqualificationTest, NeverReplacesAFileNorLeavesTheReportFolder) {
  std::filesystem::create_directories(w.session.report_folder / "CHECKLOG");
  std::ofstream(w.session.report_folder / "CHECKLOG" / "UA1A.cbr") << "theirs";
  // Disqualify still succeeds when a file of the same name already waits in CHECKLOG. Both files
  // keep their contents, and a warning says the report was not moved.
  EXPECT_TRUE(Disqualify(w.session, 0, "CHECKLOG", "reason"));
  EXPECT_EQ(Read(w.session.report_folder / "CHECKLOG" / "UA1A.cbr"), "theirs");
  EXPECT_EQ(Read(w.session.report_folder / "SOAB" / "UA1A.cbr"), "mine");
  EXPECT_NE(w.session.warnings.find("не перемещен"), std::string::npos);

  // The subgroup is set back so the second call starts from SOAB. A subgroup name leading out of
  // the report folder creates nothing there and leaves the file in place.
  w.session.distribution.SetCell(1, app::DistributionCol::kSubgroup, "SOAB");
  Disqualify(w.session, 0, "../outside", "reason");
  EXPECT_FALSE(std::filesystem::exists(w.session.report_folder.parent_path() / "outside"));
  EXPECT_EQ(Read(w.session.report_folder / "SOAB" / "UA1A.cbr"), "mine");
}

TEST(DisqualifyTest, AParticipantWithoutADistributionRowIsAnError) {
  World w;
  w.AddSubgroup("SOAB");
  // Without Distribute there is no distribution row, so Disqualify returns false and journals the
  // failed change.
  w.AddReport("UA1A", Log(1, 0));
  EXPECT_FALSE(Disqualify(w.session, 0, "CHECKLOG", "reason"));
  EXPECT_TRUE(w.JournalHas(
      "Участник: UA1A ДИСКВАЛИФИЦИРОВАН!!! ОШИБКА изменения подгруппы на \"CHECKLOG\"!"));
}

}  // namespace
}  // namespace quillmar::scoring::rtest
