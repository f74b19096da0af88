// qlm judge / qlm claimed: what the judge does with the windows, in one batch.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/advice_document.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "core/files.h"
#include "core/journal.h"
#include "core/text.h"
#include "output/html_publish.h"
#include "output/judging_document.h"
#include "output/publish.h"
#include "scoring/claimed.h"
#include "scoring/scoring_context.h"
#include "workflow/manual_marks.h"
#include "workflow/workflow.h"

namespace quillmar::cli {

namespace {

namespace fs = std::filesystem;

// Shared by judge and claimed; claimed never sets marks, summary or advice, and has quiet forced
// on.
struct JudgeOptions {
  std::string home;
  std::string contest;
  std::string reports;
  std::string out;
  std::string json;
  std::string marks;  // judge: manual marks replayed after the run
  bool quiet = false;
  bool yes = false;
  bool summary = false;
  bool advice = false;  // --advice: review aids in the document and on review.html
};

// Turns FileError into CommandError. judge passes no results, and claimed passes its claimed
// tables; more adds extra top-level members such as advice.
void WriteJson(const fs::path& file, const app::Session& session,
               const std::vector<app::ResultTable>* results = nullptr,
               const nlohmann::ordered_json* more = nullptr) {
  try {
    output::WriteJudgingDocumentFile(file, session, results, more);
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  }
}

// Chooses the contest and opens and reads the report folder; the session's journal goes
// to standard output unless quiet.
void OpenContestAndReports(app::Session& session, const JudgeOptions& opt,
                           TerminalProgress& progress) {
  // Each journal line first finishes the progress line, so the two never share a terminal line.
  // progress is captured by reference; in both Run functions it is declared before session, so it
  // outlives the listener.
  if (!opt.quiet) {
    session.journal.SetListener([&progress](const std::string& line) {
      progress.Finish();
      std::cout << line << '\n';
    });
  }
  // With quiet the listener is never set, so the journal is not printed while the folder opens and
  // is judged.
  OpenContestFolder(session, opt.contest, opt.reports);
}

// What a judge looks at first: how many reports were judged, the journal's timing lines,
// and the top of every result table.
void PrintSummary(const app::Session& session, std::ostream& out) {
  // Row 0 of each report table is passed over, and each later row is counted as one QSO; it is
  // counted as confirmed when its verdict says Confirmed.
  std::size_t qsos = 0, confirmed = 0;
  for (const auto& report : session.reports) {
    for (std::size_t row = 1; row < report->table.RowCount(); ++row) {
      ++qsos;
      if (report->VerdictAt(row).Confirmed()) ++confirmed;
    }
  }
  out << "Reports judged: " << session.participants.size()
      << ", not loaded: " << session.not_loaded.size() << ", QSOs: " << qsos
      << ", confirmed: " << confirmed << ", unassigned: " << session.unassigned.size() << '\n';
  for (const std::string& line : session.journal.Lines()) {
    // rfind with position 0 is a prefix test, so only journal lines starting with that marker are
    // printed.
    if (line.rfind("*** Время операции", 0) == 0) out << line << '\n';
  }
  // At most the header and five data rows: last = min(RowCount, 6), so a 20-row table prints 6
  // lines and a 3-row table prints 3.
  constexpr std::size_t kTopRows = 5;
  for (const app::ResultTable& result : session.results) {
    const core::Table& t = result.table;
    out << '\n' << result.name << " (" << t.DataRowCount() << ")\n";
    std::vector<std::size_t> widths(t.ColCount(), 0);
    std::size_t last = std::min(t.RowCount(), kTopRows + 1);
    for (std::size_t r = 0; r < last; ++r) {
      for (std::size_t c = 0; c < t.ColCount(); ++c) {
        // Widths count characters through CharLength, not bytes, and only over the rows that are
        // printed.
        widths[c] = std::max(widths[c], core::CharLength(t.Cell(r, c)));
      }
    }
    for (std::size_t r = 0; r < last; ++r) {
      std::string line;
      for (std::size_t c = 0; c < t.ColCount(); ++c) {
        std::string_view cell = t.Cell(r, c);
        // Several operators stand on lines of their own in a cell; one line is enough here.
        std::string text(cell.substr(0, cell.find_first_of("\r\n")));
        // The pad is the column width minus the text length plus two spaces; the min keeps the
        // unsigned subtraction from wrapping. Width 6 with text "AB" gives 4 + 2 = 6 spaces, and
        // TrimRight then drops the pad after the last column.
        line += text + std::string(widths[c] - std::min(widths[c], core::CharLength(text)) + 2, ' ');
      }
      out << std::string(core::TrimRight(line)) << '\n';
    }
  }
  if (!session.extra_info.empty()) out << '\n' << session.extra_info << '\n';
}

// Status 4: judged, but a stage stopped or a report or QSO was left out by an error.
constexpr int kJudgedWithWarnings = 4;

// The order is marks file, opening, prefix-list check, JudgeAll, marks and Rescore, publishing,
// JSON, journal, summary. The result is 0, or kJudgedWithWarnings when the session collected run
// warnings.
int RunJudge(const JudgeOptions& opt) {
  fs::path home = ProgramFolder(opt.home);
  StderrPrompter prompter(opt.yes);
  TerminalProgress progress(!opt.quiet);
  app::Session session(home, prompter, progress);
  // A bad marks file is told before the long run, not after it.
  std::vector<workflow::MarkLine> marks;
  if (!opt.marks.empty()) {
    try {
      marks = workflow::ReadMarksFile(opt.marks);
    } catch (const workflow::MarksFileError& e) {
      throw CommandError(e.what());
    } catch (const core::FileError& e) {
      // A marks file that cannot be read fails the same way as one that is badly written.
      throw CommandError(e.what());
    }
  }
  OpenContestAndReports(session, opt, progress);
  // Said before scoring; the reason line on standard error is the message.
  if (std::optional<std::string> fault = scoring::PrefixListFault(session)) {
    // Written into the journal as well, so it shows among the printed journal lines unless quiet.
    session.journal.Line("!!! " + *fault + " !!!");
    throw CommandError(*fault);
  }
  // Any outcome other than kDone stops the command and names the report folder.
  if (workflow::JudgeAll(session) != workflow::RunOutcome::kDone) {
    throw CommandError("the reports of " + opt.reports + " could not be judged");
  }
  if (!opt.marks.empty()) {
    try {
      // Marks are applied only after JudgeAll, to the judged tables, and Rescore follows so the
      // results take them into account.
      workflow::ApplyMarkLines(session, marks, opt.marks);
    } catch (const workflow::MarksFileError& e) {
      throw CommandError(e.what());
    }
    workflow::Rescore(session);
  }
  progress.Finish();
  if (!opt.out.empty()) {
    // The claimed tables are built here because PublishOptions only points at them; they stay
    // alive until PublishAll returns.
    std::vector<app::ResultTable> claimed = scoring::BuildClaimedTables(session);
    output::PublishOptions options;
    options.claimed = &claimed;
    options.progress = &progress;
    output::PublishSummary summary;
    try {
      summary = output::PublishAll(session, opt.out, session.journal, options);
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    }
    progress.Finish();
    // The publishing time is added to the session's running total of seconds.
    session.accumulated_seconds += summary.seconds;
    // Every error is printed first, then a single CommandError gives the count, e.g. "2 output(s)
    // could not be written".
    for (const std::string& error : summary.errors) std::cerr << "qlm: " << error << '\n';
    if (!summary.errors.empty()) {
      throw CommandError(std::to_string(summary.errors.size()) + " output(s) could not be written");
    }
  }
  // Review aids read the judged tables and change nothing in them.
  nlohmann::ordered_json more = nlohmann::ordered_json::object();
  // more stays an empty object unless --advice was given.
  if (opt.advice) more["advice"] = AdviceJson(BuildJudgeAdvice(session, opt.out));
  if (!opt.json.empty()) {
    progress.SetStage("judging.json");
    WriteJson(opt.json, session, nullptr, &more);
    progress.Finish();
  }
  // The journal file is named after the contest's Contest_name_cbr, as at closing the program.
  core::SaveJournal(session.journal, home,
                    session.contest->config.Text(contest::ConfKey::kContest_name_cbr));
  // Printed after the journal is saved and before the warnings go to standard error.
  if (opt.summary) PrintSummary(session, std::cout);
  for (const std::string& line : session.run_warnings) std::cerr << "qlm: " << line << '\n';
  return session.run_warnings.empty() ? 0 : kJudgedWithWarnings;
}

// Only opens and reads the folder and builds the claimed tables, without judging. It writes
// claimed.html to --out and/or the document to --json, or prints the tables to standard output
// when neither is given.
void RunClaimed(const JudgeOptions& opt) {
  fs::path home = ProgramFolder(opt.home);
  StderrPrompter prompter(opt.yes);
  TerminalProgress progress(true);
  app::Session session(home, prompter, progress);
  OpenContestAndReports(session, opt, progress);
  std::vector<app::ResultTable> claimed = scoring::BuildClaimedTables(session);
  progress.Finish();
  if (!opt.out.empty()) {
    using contest::ConfKey;
    output::HtmlPage page =
        output::ClaimedPage(session.contest->config.Text(ConfKey::kContest_name), claimed);
    try {
      // The page goes to claimed.html inside the --out folder, through an atomic write.
      core::WriteFileAtomic(fs::path(opt.out) / "claimed.html", page.Bytes());
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    }
  }
  if (!opt.json.empty()) WriteJson(opt.json, session, &claimed);
  if (opt.out.empty() && opt.json.empty()) {
    // Each table's name, then every row including row 0, with cells separated by tabs.
    for (const app::ResultTable& t : claimed) {
      std::cout << t.name << '\n';
      for (std::size_t r = 0; r < t.table.RowCount(); ++r) {
        for (std::size_t c = 0; c < t.table.ColCount(); ++c) {
          std::cout << (c ? "\t" : "") << t.table.Cell(r, c);
        }
        std::cout << '\n';
      }
    }
  }
}

void AddCommon(CLI::App* cmd, JudgeOptions& opt) {
  // Options common to judge and claimed; --contest and --reports are required by both.
  cmd->add_option("--home", opt.home, "Program folder (default $QUILLMAR_HOME or ~/.local/share/quillmar)");
  cmd->add_option("--contest", opt.contest, "Contest_name_cbr of the contest, or its .conf name")
      ->required();
  cmd->add_option("--reports", opt.reports, "Report folder")->required();
  cmd->add_option("--out", opt.out, "Folder for the published files");
  cmd->add_option("--json", opt.json, "Write the judging document to this file");
  cmd->add_flag("--yes", opt.yes, "Answer the program's questions with yes (default: no)");
}

}  // namespace

void AddJudgeCommands(CLI::App& app, Context& ctx) {
  auto judge_opt = std::make_shared<JudgeOptions>();
  auto* judge = app.add_subcommand("judge", "Judge a report folder and publish the results");
  AddCommon(judge, *judge_opt);
  judge->add_option("--marks", judge_opt->marks,
                    "Replay manual marks (\"CALL ROW MARK\" lines, MARK ++, + or -) and re-score");
  judge->add_flag("--quiet", judge_opt->quiet, "Do not print the journal");
  judge->add_flag("--summary", judge_opt->summary,
                  "Print the counts, the timing lines and the top of each result table");
  judge->add_flag("--advice", judge_opt->advice,
                  "Add review aids (likely busts, uniques, clocks, reverse logs) to the document "
                  "and write review.html with --out");
  // The status from RunJudge, 0 or 4, becomes the exit code.
  judge->callback([judge_opt, &ctx] { ctx.exit_code = RunJudge(*judge_opt); });

  auto claimed_opt = std::make_shared<JudgeOptions>();
  auto* claimed = app.add_subcommand("claimed", "Build the claimed-results tables of a report folder");
  AddCommon(claimed, *claimed_opt);
  // claimed has no --quiet flag, so quiet is set here; OpenContestAndReports then attaches no
  // journal listener.
  claimed_opt->quiet = true;
  claimed->callback([claimed_opt] { RunClaimed(*claimed_opt); });
}

}  // namespace quillmar::cli
