// Manual marks over the HF demo judged as the desktop program judges it: the editor's mark
// table, a decision written into the edited station's row only, re-scoring that rebuilds
// the same tables however often it runs, the program folder's marks file, and a replayed
// marks file giving what the same decisions made through the engine give.

#include "workflow/manual_marks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/settings.h"
#include "contest/choose.h"
#include "contest/contest_list.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "judging/marks.h"
#include "workflow/workflow.h"

#include "demo_home.h"

namespace quillmar::workflow {
namespace {

namespace fs = std::filesystem;
using app::ReportCol;

TEST(ManualMarkTableTest, EditorSwitchesAndSavedMark) {
  const MarkSwitches off{false, false}, one{true, false}, both{true, true}, two{false, true};
  struct Case {
    app::Verdict verdict;
    MarkSwitches before;  // what the editor showed last
    MarkSwitches shown;
  };
  const Case cases[] = {
      {app::Verdict::kNone, both, off},
      {app::Verdict::kConfirmedOne, off, one},
      {app::Verdict::kConfirmedBoth, off, both},
      // A note leaves the switches as they were.
      {app::Verdict::kRepeat, one, one},
      {app::Verdict::kOutside, both, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.verdict));
    EXPECT_EQ(EditorSwitches({c.verdict}, c.before), c.shown);
  }
  EXPECT_EQ(MarkFromSwitches(both), "++");
  EXPECT_EQ(MarkFromSwitches(one), "+");
  EXPECT_EQ(MarkFromSwitches(off), "");
  // Switch 2 alone cannot keep a QSO that does not count for this station.
  EXPECT_EQ(MarkFromSwitches(two), "");

  // The judge's round trips: "++" unticked is empty, ticked again is "++"; an empty mark
  // with switch 1 is "+".
  MarkSwitches s = EditorSwitches({app::Verdict::kConfirmedBoth}, off);
  s.station = false;
  EXPECT_EQ(MarkFromSwitches(s), "");
  s = EditorSwitches({}, s);
  s.station = true;
  s.partner = true;
  EXPECT_EQ(MarkFromSwitches(s), "++");
  s = EditorSwitches({}, s);
  s.station = true;
  EXPECT_EQ(MarkFromSwitches(s), "+");
}

TEST(MarksFileTest, LinesAndErrorsNameFileAndLine) {
  auto lines = ParseMarks(
      "\xEF\xBB\xBF# decisions\n\nua1abc 12 ++\r\nUA2B 3 -  # before=++ by=Иванов И. (UA1X) "
      "at=2026-01-01T10:00:00Z\n  R3A 7 +\n",
      "m.txt");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].line, 3u);
  EXPECT_EQ(lines[0].call, "ua1abc");
  EXPECT_EQ(lines[0].row, 12u);
  EXPECT_EQ(lines[0].mark, "++");
  EXPECT_FALSE(lines[0].record);
  EXPECT_EQ(lines[1].mark, "");
  ASSERT_TRUE(lines[1].record);
  EXPECT_EQ(lines[1].record->before, "++");
  EXPECT_EQ(lines[1].record->by, "Иванов И. (UA1X)");
  EXPECT_EQ(lines[1].record->at, "2026-01-01T10:00:00Z");
  EXPECT_EQ(lines[2].line, 5u);
  EXPECT_EQ(lines[2].mark, "+");

  const std::pair<const char*, const char*> bad[] = {
      {"UA1A 1 ++\nUA1A 2 ok\n", "m.txt:2: "},
      {"UA1A 0 +\n", "m.txt:1: "},
      {"UA1A x +\n", "m.txt:1: "},
      {"#\nUA1A 2\n", "m.txt:2: "},
      {"UA1A 2 + extra\n", "m.txt:1: "},
  };
  for (const auto& [text, where] : bad) {
    SCOPED_TRACE(text);
    try {
      ParseMarks(text, "m.txt");
      ADD_FAILURE() << "no error";
    } catch (const MarksFileError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(where, 0), 0u) << e.what();
    }
  }
}

using test::RunShell;
using test::SourceRoot;

// Every table re-scoring rebuilds, and the marks it starts from, as one text.
std::string ScoredState(const app::Session& s) {
  std::string out;
  auto table = [&out](const char* name, const core::Table& t) {
    out += std::string("== ") + name + "\n";
    for (std::size_t r = 0; r < t.RowCount(); ++r) {
      for (std::size_t c = 0; c < t.ColCount(); ++c) out += std::string(t.Cell(r, c)) + "|";
      out += "\n";
    }
  };
  for (std::size_t i = 0; i < s.reports.size(); ++i) {
    const app::Report& r = *s.reports[i];
    out += "# " + r.name + " " + r.subfolder + "\n";
    for (std::size_t row = 1; row < r.table.RowCount(); ++row) {
      out += std::string(r.table.Cell(row, ReportCol::kMark)) + "/" +
             std::string(r.mirror.Cell(row, ReportCol::kMark)) + "/" +
             std::string(r.table.Cell(row, ReportCol::kPoints)) + "/" +
             std::string(r.mirror.Cell(row, ReportCol::kPoints)) + "/" +
             std::string(r.table.Cell(row, ReportCol::kMult)) + ";";
    }
    out += "\n";
    table("unconfirmed", r.unconfirmed);
  }
  table("distribution", s.distribution);
  table("missing", s.missing_reports);
  table("errors", s.error_stats);
  for (const app::ResultTable& t : s.results) table(t.name.c_str(), t.table);
  out += "== extra\n" + s.extra_info + "\n";
  return out;
}

// The HF demo's program folder, made once for the whole suite by the demo script.
class DemoMarksTest : public test::DemoHomeSuite {
 protected:
  static fs::path Reports() { return Home() / "reports/hf"; }

  // A session that opened and judged the demo, as after the button "НАЧАТЬ  СУДЕЙСТВО".
  std::unique_ptr<app::Session> Judged(core::RecordingPrompter& prompter,
                                       bool keep_filter_marks = true) {
    auto session = ChosenDemo(prompter, progress_);
    // Filter marks kept after the build, so that re-scoring must take them back itself.
    if (keep_filter_marks) session->settings.filter_messages = true;
    EXPECT_EQ(OpenAndRead(*session, Reports()), intake::OpenStatus::kRead);
    EXPECT_EQ(JudgeAll(*session), RunOutcome::kDone);
    return session;
  }

  // A "++" QSO of report `a` whose correspondent sent a report: the two rows of one QSO.
  struct Pair {
    std::size_t a, a_row, b, b_row;
  };
  static std::optional<Pair> ConfirmedPair(const app::Session& s, std::size_t skip = 0) {
    for (std::size_t a = 0; a < s.reports.size(); ++a) {
      const core::Table& t = s.reports[a]->table;
      for (std::size_t row = 1; row < t.RowCount(); ++row) {
        if (t.Cell(row, ReportCol::kMark) != "++") continue;
        int b = FindReportByCall(s, t.Cell(row, ReportCol::kCall));
        if (b < 0) continue;
        const core::Table& u = s.reports[static_cast<std::size_t>(b)]->table;
        for (std::size_t brow = 1; brow < u.RowCount(); ++brow) {
          if (u.Cell(brow, ReportCol::kCall) == s.participants[a] &&
              u.Cell(brow, ReportCol::kTime) == t.Cell(row, ReportCol::kTime) &&
              u.Cell(brow, ReportCol::kMark) == "++") {
            if (skip-- == 0) return Pair{a, row, static_cast<std::size_t>(b), brow};
            break;
          }
        }
      }
    }
    return std::nullopt;
  }

  static std::string Cell(const app::Session& s, std::string_view call, std::string_view column) {
    for (const app::ResultTable& t : s.results) {
      std::size_t col = core::Table::npos;
      for (std::size_t c = 0; c < t.table.ColCount(); ++c) {
        if (t.table.Cell(0, c) == column) col = c;
      }
      if (col == core::Table::npos) continue;
      for (std::size_t r = 1; r < t.table.RowCount(); ++r) {
        for (std::size_t c = 0; c < t.table.ColCount(); ++c) {
          if (t.table.Cell(r, c) == call) return std::string(t.table.Cell(r, col));
        }
      }
    }
    return "?";
  }

  core::Progress progress_;
};

TEST_F(DemoMarksTest, RescoringWithoutDecisionsGivesTheRunsTablesEveryTime) {
  core::RecordingPrompter prompter;
  auto s = Judged(prompter);
  const std::string run = ScoredState(*s);
  ASSERT_FALSE(s->results.empty());
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(Rescore(*s));
    ASSERT_EQ(ScoredState(*s), run) << "re-scoring " << k + 1;
  }
}

TEST_F(DemoMarksTest, DecisionChangesOnlyTheEditedRowAndTheResult) {
  core::RecordingPrompter prompter;
  auto s = Judged(prompter);
  auto pair = ConfirmedPair(*s);
  ASSERT_TRUE(pair);
  const std::string a_call = s->participants[pair->a];
  const std::string b_call = s->participants[pair->b];
  const std::string confirmed = Cell(*s, a_call, "Подтв. QSO");
  const std::string b_points = Cell(*s, b_call, "Подтв. очки");
  const std::string before = ScoredState(*s);
  // After a run the mirror shows the points of the QSOs that count, and none for the rest.
  const core::Table& a_table = s->reports[pair->a]->table;
  for (std::size_t row = 1; row < a_table.RowCount(); ++row) {
    if (a_table.Cell(row, ReportCol::kMark).empty()) {
      EXPECT_EQ(s->reports[pair->a]->mirror.Cell(row, ReportCol::kPoints), "") << row;
    }
  }
  EXPECT_NE(s->reports[pair->a]->mirror.Cell(pair->a_row, ReportCol::kPoints), "");

  // The window's path: the editor opens on "++", switch 1 is unticked, saved.
  MarkSwitches sw = EditorSwitches(s->reports[pair->a]->VerdictAt(pair->a_row), {});
  ASSERT_EQ(sw, (MarkSwitches{true, true}));
  sw.station = false;
  const app::ManualMark& m = ApplyManualMark(*s, pair->a, pair->a_row, MarkFromSwitches(sw));
  EXPECT_EQ(m.call, a_call);
  EXPECT_EQ(m.row, pair->a_row);
  EXPECT_EQ(m.before, "++");
  EXPECT_EQ(m.after, "");
  EXPECT_FALSE(m.by.empty());
  EXPECT_EQ(m.at.size(), 20u);
  EXPECT_EQ(s->reports[pair->a]->table.Cell(pair->a_row, ReportCol::kMark), "");
  EXPECT_EQ(s->reports[pair->a]->mirror.Cell(pair->a_row, ReportCol::kMark), "");
  // The correspondent's row of the same QSO keeps its mark.
  EXPECT_EQ(s->reports[pair->b]->table.Cell(pair->b_row, ReportCol::kMark), "++");
  EXPECT_EQ(s->reports[pair->b]->mirror.Cell(pair->b_row, ReportCol::kMark), "++");
  bool journal = false;
  for (const std::string& line : s->journal.Lines()) {
    journal =
        journal ||
        (line.rfind("Ручная метка: отчет " + a_call + ", QSO № " + std::to_string(pair->a_row),
                    0) == 0 &&
         line.find("\"++\" -> (пусто)") != std::string::npos);
  }
  EXPECT_TRUE(journal);
  // Results stay until re-scoring.
  EXPECT_EQ(Cell(*s, a_call, "Подтв. QSO"), confirmed);

  ASSERT_TRUE(Rescore(*s));
  EXPECT_EQ(Cell(*s, a_call, "Подтв. QSO"), std::to_string(std::stoi(confirmed) - 1));
  // The correspondent window's copy of the points shows none for a QSO that no longer
  // counts, as after a run.
  EXPECT_EQ(s->reports[pair->a]->mirror.Cell(pair->a_row, ReportCol::kPoints), "");
  EXPECT_EQ(Cell(*s, b_call, "Подтв. очки"), b_points);
  EXPECT_EQ(s->reports[pair->b]->table.Cell(pair->b_row, ReportCol::kMark), "++");
  const std::string once = ScoredState(*s);
  EXPECT_NE(once, before);
  ASSERT_TRUE(Rescore(*s));
  EXPECT_EQ(ScoredState(*s), once);

  // Ticked again: "++" restores everything the run had built.
  sw = EditorSwitches({}, sw);
  sw.station = sw.partner = true;
  ApplyManualMark(*s, pair->a, pair->a_row, MarkFromSwitches(sw));
  ASSERT_TRUE(Rescore(*s));
  EXPECT_EQ(ScoredState(*s), before);
  EXPECT_EQ(s->manual_marks.size(), 2u);
}

TEST_F(DemoMarksTest, NothingToRescoreBeforeTheResultsAreBuilt) {
  core::RecordingPrompter prompter;
  app::Session s(Home(), prompter, progress_);
  EXPECT_FALSE(Rescore(s));
  EXPECT_EQ(OfferStoredMarks(s), 0u);
  EXPECT_TRUE(prompter.entries().empty());
  auto judged = Judged(prompter);
  ASSERT_TRUE(judged->scoring_baseline);
  judged->Reset();
  EXPECT_FALSE(judged->scoring_baseline);
  EXPECT_FALSE(Rescore(*judged));
}

TEST_F(DemoMarksTest, LookUpIgnoresCaseAndErrorsChangeNothing) {
  core::RecordingPrompter prompter;
  auto s = Judged(prompter);
  const std::string call = s->participants[3];
  std::string lower = call;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(FindReportByCall(*s, lower), 3);
  EXPECT_EQ(FindReportByCall(*s, " " + call + " "), 3);
  EXPECT_EQ(FindReportByCall(*s, "N0CALL"), -1);
  EXPECT_EQ(FindReportByCall(*s, ""), -1);

  const std::string before = ScoredState(*s);
  const std::size_t rows = s->reports[3]->table.RowCount();
  EXPECT_THROW(ApplyManualMark(*s, 3, rows, "+"), ManualMarkError);
  EXPECT_THROW(ApplyManualMark(*s, 3, 0, "+"), ManualMarkError);
  EXPECT_THROW(ApplyManualMark(*s, s->reports.size(), 1, "+"), ManualMarkError);
  EXPECT_THROW(ApplyManualMark(*s, 3, 1, "Снято фильтром"), ManualMarkError);
  EXPECT_EQ(ScoredState(*s), before);
  EXPECT_TRUE(s->manual_marks.empty());

  // A marks file line naming no report or row stops the replay before any mark is made.
  const std::vector<MarkLine> lines = ParseMarks(call + " 1 +\nN0CALL 1 +\n", "bad.txt");
  try {
    ApplyMarkLines(*s, lines, "bad.txt");
    ADD_FAILURE() << "no error";
  } catch (const MarksFileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("bad.txt:2: ", 0), 0u) << e.what();
  }
  const std::vector<MarkLine> rows_past =
      ParseMarks("\n" + lower + " " + std::to_string(rows) + " ++\n", "bad.txt");
  try {
    ApplyMarkLines(*s, rows_past, "bad.txt");
    ADD_FAILURE() << "no error";
  } catch (const MarksFileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("bad.txt:2: ", 0), 0u) << e.what();
  }
  EXPECT_TRUE(s->manual_marks.empty());
  EXPECT_EQ(ScoredState(*s), before);
}

TEST_F(DemoMarksTest, ReplayedFileAndStoredMarksGiveTheEngineResults) {
  const fs::path stored = [&] {
    core::RecordingPrompter prompter;
    auto s = Judged(prompter);
    return StoredMarksPath(*s);
  }();
  fs::remove(stored);
  fs::path old = stored;
  old += ".old";
  fs::remove(old);

  // The judge's decisions through the engine: one QSO dropped, one kept for one side only,
  // one changed twice.
  core::RecordingPrompter prompter;
  auto engine = Judged(prompter);
  auto p1 = ConfirmedPair(*engine, 0);
  auto p2 = ConfirmedPair(*engine, 40);
  ASSERT_TRUE(p1 && p2);
  ApplyManualMark(*engine, p1->a, p1->a_row, "");
  ApplyManualMark(*engine, p2->b, p2->b_row, "+");
  ApplyManualMark(*engine, p1->a, p1->a_row, "+");
  ASSERT_TRUE(Rescore(*engine));
  const std::string expected = ScoredState(*engine);

  // Written at once, in the replay format.
  ASSERT_TRUE(fs::exists(stored));
  const std::vector<MarkLine> written = ReadMarksFile(stored);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[2].call, engine->participants[p1->a]);
  EXPECT_EQ(written[2].mark, "+");
  ASSERT_TRUE(written[2].record);
  EXPECT_EQ(written[2].record->before, "");
  EXPECT_EQ(written[2].record->by, engine->manual_marks[2].by);

  // qlm judge --marks: the same decisions as a hand-written file, calls in lower case.
  std::string text = "# replay\n";
  for (const app::ManualMark& m : engine->manual_marks) {
    std::string call = m.call;
    for (char& ch : call) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    text += call + " " + std::to_string(m.row) + " " + (m.after.empty() ? "-" : m.after) + "\n";
  }
  core::RecordingPrompter replay_prompter;
  auto replay = Judged(replay_prompter);
  EXPECT_EQ(ApplyMarkLines(*replay, ParseMarks(text, "replay.txt"), "replay.txt"), 3u);
  ASSERT_TRUE(Rescore(*replay));
  EXPECT_EQ(ScoredState(*replay), expected);
  EXPECT_EQ(replay->manual_marks.size(), 3u);
  // A replay leaves the program folder's file alone.
  EXPECT_EQ(ReadMarksFile(stored).size(), 3u);

  // After a reload and a new run the judge is asked; yes applies the stored decisions with
  // who made them and when.
  core::RecordingPrompter yes(true);
  auto reloaded = Judged(yes);
  EXPECT_EQ(OfferStoredMarks(*reloaded), 3u);
  ASSERT_EQ(yes.entries().size(), 1u);
  EXPECT_TRUE(yes.entries()[0].question);
  EXPECT_EQ(ScoredState(*reloaded), expected);
  ASSERT_EQ(reloaded->manual_marks.size(), 3u);
  EXPECT_EQ(reloaded->manual_marks[0].at, engine->manual_marks[0].at);
  EXPECT_EQ(reloaded->manual_marks[2].before, "");  // the run's "++" was already changed

  // No keeps the file aside and changes nothing.
  core::RecordingPrompter no(false);
  auto declined = Judged(no);
  const std::string run = ScoredState(*declined);
  EXPECT_EQ(OfferStoredMarks(*declined), 0u);
  EXPECT_EQ(ScoredState(*declined), run);
  EXPECT_FALSE(fs::exists(stored));
  EXPECT_EQ(ReadMarksFile(old).size(), 3u);
}

TEST_F(DemoMarksTest, QlmJudgeReplaysAMarksFileAsTheEngineDoes) {
  // qlm answers the program's questions with no unless --yes.
  core::RecordingPrompter prompter(false);
  auto engine = Judged(prompter, false);
  auto p1 = ConfirmedPair(*engine, 3);
  auto p2 = ConfirmedPair(*engine, 77);
  ASSERT_TRUE(p1 && p2);
  ManualMarkOptions quiet;
  quiet.store = false;
  ApplyManualMark(*engine, p1->a, p1->a_row, "", quiet);
  ApplyManualMark(*engine, p2->a, p2->a_row, "+", quiet);
  ASSERT_TRUE(Rescore(*engine));

  const fs::path marks = *work_ / "marks.txt";
  {
    std::ofstream out(marks);
    out << "# two decisions\n"
        << engine->participants[p1->a] << " " << p1->a_row << " -\n\n"
        << engine->participants[p2->a] << " " << p2->a_row << " +\n";
  }
  const fs::path doc_file = *work_ / "judging.json";
  const std::string judge = "'" + std::string(QLM_QLM_BINARY) + "' judge --home '" +
                            Home().string() + "' --contest QLM-HF-DEMO --reports '" +
                            Reports().string() + "' --quiet";
  ASSERT_EQ(RunShell(judge + " --json '" + doc_file.string() + "' --marks '" + marks.string() +
                     "' 2>/dev/null"),
            0);
  const nlohmann::json doc = nlohmann::json::parse(core::ReadFileBytes(doc_file));
  ASSERT_EQ(doc["results"].size(), engine->results.size());
  for (std::size_t t = 0; t < engine->results.size(); ++t) {
    const core::Table& table = engine->results[t].table;
    const nlohmann::json& rows = doc["results"][t]["rows"];
    ASSERT_EQ(rows.size(), table.RowCount()) << engine->results[t].name;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
      for (std::size_t c = 0; c < table.ColCount(); ++c) {
        EXPECT_EQ(rows[r][c].get<std::string>(), table.Cell(r, c));
      }
    }
  }
  for (std::size_t i = 0; i < engine->reports.size(); ++i) {
    const nlohmann::json& qsos = doc["reports"][i]["qsos"];
    for (std::size_t row = 1; row < engine->reports[i]->table.RowCount(); ++row) {
      ASSERT_EQ(qsos[row - 1][12].get<std::string>(),
                engine->reports[i]->table.Cell(row, ReportCol::kMark));
    }
  }
  const nlohmann::json& decisions = doc["manual_marks"];
  ASSERT_EQ(decisions.size(), 2u);
  EXPECT_EQ(decisions[0]["call"], engine->participants[p1->a]);
  EXPECT_EQ(decisions[0]["row"], p1->a_row);
  EXPECT_EQ(decisions[0]["before"], "++");
  EXPECT_EQ(decisions[0]["after"], "");
  EXPECT_EQ(decisions[1]["after"], "+");
  EXPECT_FALSE(decisions[1]["by"].get<std::string>().empty());

  // A line naming no report is refused before anything is judged or written.
  {
    std::ofstream out(marks);
    out << engine->participants[0] << " 1 ++\nN0CALL 1 +\n";
  }
  fs::remove(doc_file);
  const fs::path err = *work_ / "err.txt";
  EXPECT_EQ(RunShell(judge + " --json '" + doc_file.string() + "' --marks '" + marks.string() +
                     "' 2>'" + err.string() + "'"),
            3);
  EXPECT_NE(core::ReadFileBytes(err).find(marks.string() + ":2: "), std::string::npos)
      << core::ReadFileBytes(err);
  EXPECT_FALSE(fs::exists(doc_file));
  {
    std::ofstream out(marks);
    out << engine->participants[0] << " 1 OK\n";
  }
  EXPECT_EQ(RunShell(judge + " --marks '" + marks.string() + "' 2>'" + err.string() + "'"), 3);
  EXPECT_NE(core::ReadFileBytes(err).find(marks.string() + ":1: "), std::string::npos);
}

// One sub-folder per subgroup: rule 4.6.8.2 moves a disqualified participant's report file
// into CHECKLOG. Re-scoring takes the move back before it rebuilds, so the file ends where
// the last build says, however often it runs.
TEST_F(DemoMarksTest, FolderTreeRescoringMovesDisqualifiedReportsOnce) {
  const fs::path home = *work_ / "vhf";
  ASSERT_EQ(RunShell("QLM='" + std::string(QLM_QLM_BINARY) + "' bash '" +
                     (SourceRoot() / "scripts/prepare-demo.sh").string() + "' --tree '" +
                     home.string() + "' >/dev/null 2>&1"),
            0);
  const fs::path reports = home / "reports/vhf";
  core::RecordingPrompter prompter(false);
  app::Session s(home, prompter, progress_);
  auto entries = contest::ListContests(home);
  auto index = contest::FindContest(entries, "QLM-VHF-DEMO");
  ASSERT_TRUE(index);
  core::IniFile ini(home / app::kSettingsFileName);
  contest::ChooseOptions options;
  options.remember_last = false;
  s.contest = contest::ChooseContest(home, entries[*index].name_cfg_file, ini, prompter, options);
  ASSERT_EQ(OpenAndRead(s, reports), intake::OpenStatus::kRead);
  std::vector<std::string> folders;
  for (const auto& report : s.reports) folders.push_back(report->subfolder);
  ASSERT_EQ(JudgeAll(s), RunOutcome::kDone);

  // The demo's first participant the rule takes out, and where his report came from.
  std::size_t out = s.participants.size();
  for (std::size_t i = 0; i < s.participants.size(); ++i) {
    if (s.reports[i]->subfolder == "CHECKLOG") out = i;
  }
  ASSERT_LT(out, s.participants.size()) << "the demo disqualifies no one";
  const std::string file = s.reports[out]->name + ".cbr";
  const std::string home_folder = folders[out];
  ASSERT_NE(home_folder, "CHECKLOG");
  ASSERT_TRUE(fs::exists(reports / "CHECKLOG" / file));
  const std::string run = ScoredState(s);
  const std::string warnings = s.warnings;

  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(Rescore(s));
    EXPECT_EQ(ScoredState(s), run);
    EXPECT_EQ(s.warnings, warnings);
    EXPECT_TRUE(fs::exists(reports / "CHECKLOG" / file));
    EXPECT_FALSE(fs::exists(reports / home_folder / file));
  }

  // The judge confirms every QSO the run left unconfirmed: he stays in his subgroup.
  std::vector<std::pair<std::size_t, std::string>> changed;
  const core::Table& t = s.reports[out]->table;
  for (std::size_t row = 1; row < t.RowCount(); ++row) {
    if (!s.reports[out]->VerdictAt(row).Confirmed()) {
      changed.emplace_back(row, std::string(t.Cell(row, ReportCol::kMark)));
      ApplyManualMark(s, out, row, "++", ManualMarkOptions{"test", "", false, false});
    }
  }
  ASSERT_TRUE(Rescore(s));
  EXPECT_EQ(s.reports[out]->subfolder, home_folder);
  EXPECT_TRUE(fs::exists(reports / home_folder / file));
  EXPECT_FALSE(fs::exists(reports / "CHECKLOG" / file));
  EXPECT_EQ(s.warnings, warnings);

  // Taken back, the rule moves him out again, exactly as the run did.
  for (const auto& [row, mark] : changed) {
    ApplyManualMark(s, out, row, mark == "+" || mark == "++" ? mark : "",
                    ManualMarkOptions{"test", "", false, false});
  }
  // A note (a repeat, a band change) cannot be set by hand: no mark stands for it.
  ASSERT_TRUE(Rescore(s));
  EXPECT_TRUE(fs::exists(reports / "CHECKLOG" / file));
  EXPECT_EQ(s.reports[out]->subfolder, "CHECKLOG");
}

}  // namespace
}  // namespace quillmar::workflow
