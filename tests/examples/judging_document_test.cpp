// The judging document is written as it is produced; it must stay byte for byte what the
// document built whole in memory (the way it was first written, kept here as the
// reference) gives: on the demo, on a contest the generator makes, and on cells holding
// what JSON must escape or mend.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/session.h"
#include "contest/choose.h"
#include "contest/schema.h"
#include "core/ini.h"
#include "core/parallel.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/text.h"
#include "judging/participant_facts.h"
#include "output/judging_document.h"
#include "workflow/workflow.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// ---- The reference: the document built as one JSON value, then dumped.

std::string Cell(std::string_view text) { return core::SanitizeUtf8(text); }

ordered_json RowJson(const core::Table& t, std::size_t row, std::size_t cols) {
  ordered_json cells = ordered_json::array();
  for (std::size_t c = 0; c < cols; ++c) cells.push_back(Cell(t.Cell(row, c)));
  return cells;
}

// Every row of the table, row 0 included, becomes one array of all its columns. The per-report QSO
// and unconfirmed arrays below start at row 1 instead.
ordered_json TableJson(const core::Table& t) {
  ordered_json rows = ordered_json::array();
  for (std::size_t r = 0; r < t.RowCount(); ++r) rows.push_back(RowJson(t, r, t.ColCount()));
  return rows;
}

// Each string goes through Cell like a table cell does, so lists and tables mend bad bytes the
// same way.
ordered_json Strings(const std::vector<std::string>& list) {
  ordered_json out = ordered_json::array();
  for (const auto& s : list) out.push_back(Cell(s));
  return out;
}

// Builds the whole document as one ordered_json value, so keys keep the order they are assigned
// in. That order is part of what the byte-for-byte comparison checks. A null results pointer means
// the session's own results.
std::string ReferenceDocument(const app::Session& session,
                              const std::vector<app::ResultTable>* results = nullptr) {
  using contest::ConfKey;
  ordered_json doc;
  doc["format"] = "quillmar-judging/1";
  ordered_json contest;
  // With no contest chosen, the key is still written, holding the default null value; the second
  // half of the escaping test reaches this path.
  if (session.contest) {
    contest["name"] = Cell(session.contest->config.Text(ConfKey::kContest_name));
    contest["cbr"] = Cell(session.contest->config.Text(ConfKey::kContest_name_cbr));
  }
  doc["contest"] = contest;
  doc["participants"] = Strings(session.participants);
  doc["not_loaded"] = Strings(session.not_loaded);
  // Facts are worked out once for the whole session and then asked per report index whether that
  // participant is a listener.
  const judging::ParticipantFactsList facts = judging::WorkOutParticipantFacts(session);
  ordered_json reports = ordered_json::array();
  for (std::size_t i = 0; i < session.reports.size(); ++i) {
    const app::Report& report = *session.reports[i];
    ordered_json r;
    r["index"] = i;
    r["file"] = Cell(report.name);
    // When participants is shorter than reports, the call falls back to the one the report itself
    // holds.
    r["call"] = Cell(i < session.participants.size() ? session.participants[i] : report.call);
    // Distribution rows are offset by one from report indexes: report 0 reads row 1, report 5
    // reads row 6.
    r["subgroup"] = Cell(session.distribution.Cell(i + 1, app::DistributionCol::kSubgroup));
    r["swl"] = facts.IsListener(i);
    ordered_json qsos = ordered_json::array();
    for (std::size_t row = 1; row < report.table.RowCount(); ++row) {
      qsos.push_back(RowJson(report.table, row, app::kReportColumns));
    }
    r["qsos"] = std::move(qsos);
    ordered_json unconfirmed = ordered_json::array();
    for (std::size_t row = 1; row < report.unconfirmed.RowCount(); ++row) {
      ordered_json u;
      // A row with no source record is written with row 0 instead of being dropped, so the cells
      // still appear.
      const app::UnconfirmedRow* source = report.UnconfirmedAt(row);
      u["row"] = source ? static_cast<int>(source->row) : 0;
      u["cells"] = RowJson(report.unconfirmed, row, app::kUnconfirmedColumns);
      unconfirmed.push_back(std::move(u));
    }
    r["unconfirmed"] = std::move(unconfirmed);
    reports.push_back(std::move(r));
  }
  doc["reports"] = std::move(reports);
  doc["distribution"] = TableJson(session.distribution);
  doc["unassigned"] = Strings(session.unassigned);
  doc["missing_reports"] = TableJson(session.missing_reports);
  doc["error_stats"] = TableJson(session.error_stats);
  // The three statistics tables are nested under one key, in this fixed order.
  doc["statistics"] = {{"countries", TableJson(session.stat_countries)},
                       {"regions", TableJson(session.stat_regions)},
                       {"software", TableJson(session.software)}};
  ordered_json tables = ordered_json::array();
  // The override lets a caller write a subset of the results without touching the session.
  for (const app::ResultTable& t : results ? *results : session.results) {
    tables.push_back({{"name", Cell(t.name)}, {"rows", TableJson(t.table)}});
  }
  doc["results"] = std::move(tables);
  doc["journal"] = Strings(session.journal.Lines());
  // Warnings and manual marks are left out entirely when empty, rather than written as empty
  // arrays.
  if (!session.run_warnings.empty()) doc["warnings"] = Strings(session.run_warnings);
  if (!session.manual_marks.empty()) {
    nlohmann::ordered_json marks = nlohmann::ordered_json::array();
    for (const app::ManualMark& m : session.manual_marks) {
      marks.push_back({{"call", m.call}, {"row", m.row}, {"before", m.before},
                       {"after", m.after}, {"by", m.by}, {"at", m.at}});
    }
    doc["manual_marks"] = std::move(marks);
  }
  // One-space indentation plus a final newline; the streamed writer must produce exactly this
  // layout.
  return doc.dump(1) + "\n";
}

// ---- The cases.

std::string Streamed(const app::Session& session,
                     const std::vector<app::ResultTable>* results = nullptr) {
  // The streamed writer is sent to a string stream, so its output can be compared with the
  // reference as one string.
  std::ostringstream out;
  output::WriteJudgingDocument(out, session, results);
  return out.str();
}

fs::path SourceRoot() { return fs::path(QLM_FIXTURES).parent_path().parent_path(); }

// Returns the command's exit code, or -1 when the shell did not exit normally, for example when
// killed by a signal.
int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets its own demo home, rebuilt by the prepare script in a folder named after the
// process id. Any leftover folder with that name is removed first.
class JudgingDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("qlm_judging_doc_" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    home_ = work_ / "home";
    ASSERT_EQ(RunShell("QLM='" + std::string(QLM_QLM_BINARY) + "' bash '" +
                       (SourceRoot() / "scripts/prepare-demo.sh").string() + "' '" +
                       home_.string() + "' >/dev/null"),
              0);
  }
  // The whole work folder goes, including generated report folders.
  void TearDown() override { fs::remove_all(work_); }

  // Judges a report folder of the demo home with the HF demo contest, as qlm judge does.
  std::unique_ptr<app::Session> Judge(const fs::path& reports) {
    // Uses EXPECT rather than ASSERT for the two steps below, because gtest's ASSERT macros only
    // work in functions returning void. A failed step therefore still returns the session.
    auto session = std::make_unique<app::Session>(home_, prompter_, progress_);
    contest::ChooseOptions options;
    options.remember_last = false;
    // Contest lookup follows the home's folder layout, as the command-line judge does.
    options.tree_folders = session->settings.folder_layout == app::FolderLayout::kTree;
    session->contest = contest::ChooseContest(home_, "QLM_HF_DEMO.cfg",
                                              core::IniFile(home_ / "SOption.ini"), prompter_,
                                              options);
    EXPECT_EQ(workflow::OpenAndRead(*session, reports), intake::OpenStatus::kRead);
    EXPECT_EQ(workflow::JudgeAll(*session), workflow::RunOutcome::kDone);
    return session;
  }

  fs::path work_;
  fs::path home_;
  core::RecordingPrompter prompter_{false};
  core::Progress progress_;
};

// Compares the streamed and reference documents on the demo, with all results and with a one-table
// results override. It then does the same on a large seeded generated contest.
TEST_F(JudgingDocumentTest, StreamedDocumentIsTheBuiltOneOnTheDemoAndAGeneratedContest) {
  std::unique_ptr<app::Session> demo = Judge(home_ / "reports/hf");
  ASSERT_GT(demo->reports.size(), 10u);
  EXPECT_EQ(Streamed(*demo), ReferenceDocument(*demo));
  // Takes only the first result table, so the demo must leave at least one.
  std::vector<app::ResultTable> other(demo->results.begin(), demo->results.begin() + 1);
  EXPECT_EQ(Streamed(*demo, &other), ReferenceDocument(*demo, &other));

  const fs::path gen = fs::path(QLM_QLM_BINARY).parent_path() / "qlm-gen";
  // The generator is an optional build product next to qlm; without it, the generated half is
  // skipped rather than failed.
  if (!fs::exists(gen)) GTEST_SKIP() << "build qlm-gen first: " << gen;
  const fs::path generated = work_ / "generated";
  // A fixed seed makes the generated folder the same on every run, so a mismatch here can be
  // repeated.
  ASSERT_EQ(RunShell("'" + gen.string() + "' --out '" + generated.string() +
                     "' --seed 5 --reports 120 --qsos 120 --contest QLM-HF-DEMO"
                     " --start 2026-03-14T12:00 --hours 12 --ru-share 0.7 --dx-exch DX"
                     " --quiet >/dev/null"),
            0);
  std::unique_ptr<app::Session> session = Judge(generated);
  ASSERT_GT(session->reports.size(), 100u);
  EXPECT_EQ(Streamed(*session), ReferenceDocument(*session));
}

// Plants cells that JSON must escape or mend, then checks that both writers agree. Cases include
// quotes, backslashes, control characters, an embedded NUL, invalid UTF-8, Cyrillic and the empty
// string.
TEST_F(JudgingDocumentTest, EscapesAndMendsCellsAsTheBuiltDocumentDoes) {
  std::unique_ptr<app::Session> s = Judge(home_ / "reports/hf");
  core::Table& t = s->reports[0]->table;
  // The NUL string is built with an explicit length of 5; a plain literal would stop at the NUL.
  const std::string nasty[] = {
      "quote \" and \\ backslash", "tab\there\r\nlines\b\f", std::string("nul\0x", 5),
      "\x01\x1f\x7f", "bad \xff\xfe utf-8 \xd0", "Пётр / slash", ""};
  std::size_t col = 0;
  // Writes seven columns of row 1 of the first report, so that table needs at least two rows and
  // seven columns.
  for (const std::string& text : nasty) t.SetCell(1, col++, text);
  s->participants[1] = "R\x02X";
  s->journal.Line("line with \"quotes\"");
  s->unassigned.push_back("\xc3");
  EXPECT_EQ(Streamed(*s), ReferenceDocument(*s));
  // Empty tables and lists, and a session with no contest chosen.
  s->results.clear();
  s->stat_regions = core::Table();
  s->contest.reset();
  EXPECT_EQ(Streamed(*s), ReferenceDocument(*s));
}

// The document holds every table the run leaves (reports, unconfirmed QSOs, distribution,
// missing reports, error statistics, results) and the journal; only the timing lines may
// differ between two runs.
std::string WithoutTimings(const std::string& doc) {
  std::string out;
  std::size_t at = 0;
  while (at < doc.size()) {
    std::size_t end = doc.find('\n', at);
    end = end == std::string::npos ? doc.size() : end + 1;
    std::string_view line(doc.data() + at, end - at);
    if (line.find("Время операции") == std::string_view::npos) out += line;
    at = end;
  }
  return out;
}

// Judges the same generated folder with one and then two worker threads. The streamed documents
// must match once the timing lines are removed.
TEST_F(JudgingDocumentTest, OneProcessorAndTwoLeaveTheSameTablesAndJournal) {
  const fs::path gen = fs::path(QLM_QLM_BINARY).parent_path() / "qlm-gen";
  if (!fs::exists(gen)) GTEST_SKIP() << "build qlm-gen first: " << gen;
  const fs::path generated = work_ / "generated";
  ASSERT_EQ(RunShell("'" + gen.string() + "' --out '" + generated.string() +
                     "' --seed 11 --reports 150 --qsos 100 --contest QLM-HF-DEMO"
                     " --start 2026-03-14T12:00 --hours 12 --ru-share 0.7 --dx-exch DX"
                     " --quiet >/dev/null"),
            0);
  core::SetWorkerThreads(1);
  std::unique_ptr<app::Session> one = Judge(generated);
  core::SetWorkerThreads(2);
  std::unique_ptr<app::Session> two = Judge(generated);
  // The worker count is set back to 0 afterwards, so later tests do not inherit a fixed count.
  core::SetWorkerThreads(0);
  ASSERT_GT(one->reports.size(), 100u);
  EXPECT_EQ(WithoutTimings(Streamed(*one)), WithoutTimings(Streamed(*two)));
}

}  // namespace
}  // namespace quillmar
