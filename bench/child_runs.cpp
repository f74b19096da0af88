/*
 * Judges one generated contest inside a child process and reports on standard output. Every
 * judging child picks the bench contest through ChooseBenchContest, which fixes the date and
 * raises the band-change limit, and it counts prompter messages instead of showing them.
 * RunStagedChild calls the intake, judging and result steps one by one, each timed by TimeStage.
 * RunWorkflowChild runs the same judging through OpenAndRead and JudgeAll, and RunFloorChild only
 * reads and splits the files. Both judging children may publish, then end in WriteOutcome, whose
 * Digest over reports, results and statistics lets the parent compare the two.
 */
#include "child_runs.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/session.h"
#include "bench_setup.h"
#include "contest/choose.h"
#include "contest/contest_config.h"
#include "contest/contest_list.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/parallel.h"
#include "core/text.h"
#include "intake/distribution.h"
#include "intake/open_folder.h"
#include "intake/read_reports.h"
#include "intake/scan.h"
#include "intake/statistics.h"
#include "intake/tours.h"
#include "judging/error_stats.h"
#include "judging/repeats.h"
#include "judging/run.h"
#include "measure.h"
#include "output/judging_document.h"
#include "output/publish.h"
#include "scoring/claimed.h"
#include "scoring/participation.h"
#include "scoring/swl.h"
#include "workflow/workflow.h"

namespace quillmar::bench {

namespace {

namespace fs = std::filesystem;

// The configuration source allows no band changes at all, which leaves the band-change
// stage out of the run. A limit no report reaches makes the stage count through every QSO
// and mark none, so it is measured and the results stay those of the source.
constexpr int kUnreachedBandChanges = 1000000000;

// Messages are counted, not shown: the parent prints the count and the first one.
class CountingPrompter : public core::Prompter {
 public:
  void Message(const std::string& title, const std::string& text, core::MessageIcon) override {
    Keep(title, text);
  }
  bool Ask(const std::string& title, const std::string& text) override {
    Keep(title, text);
    // Every question is answered no, so a run never takes a path that needs a yes.
    return false;
  }
  int count() const { return count_; }
  const std::string& first() const { return first_; }

 private:
  void Keep(const std::string& title, const std::string& text) {
    // Post-increment: only the call that finds the count at 0 stores its text, as "title: text";
    // later calls only raise the count.
    if (count_++ == 0) first_ = title + ": " + text;
  }
  int count_ = 0;
  std::string first_;
};

// Chooses the bench's contest as `qlm judge --contest` does, on the contest's own day so
// that the dates check has nothing to say.
contest::ContestSetup ChooseBenchContest(app::Session& session) {
  auto entries = contest::ListContests(session.home());
  auto index = contest::FindContest(entries, kContestName);
  // The exception fails the contest stage, and the child then stops at the HasContest check.
  if (!index) throw std::runtime_error("no contest " + std::string(kContestName));
  core::IniFile settings(core::ResolveNoCase(session.home(), app::kSettingsFileName));
  contest::ChooseOptions options;
  options.remember_last = false;
  options.tree_folders = session.settings.folder_layout == app::FolderLayout::kTree;
  // A fixed date on the contest's own day keeps the dates check quiet whatever day the bench runs.
  options.now =
      std::chrono::sys_days{std::chrono::year{kContestYear} / std::chrono::month{kContestMonth} /
                            std::chrono::day{kContestDay}};
  contest::ContestSetup setup = contest::ChooseContest(
      session.home(), entries[*index].name_cfg_file, settings, session.prompter(), options);
  // Set after the choice, it overrides the source's zero, so the band-change stage below is run
  // and timed.
  setup.config.SetInt(contest::ConfKey::kKolwoPerehods, kUnreachedBandChanges);
  return setup;
}

// FNV-1a over what the judging produced, so two ways of running it can be compared.
class Digest {
 public:
  // FNV-1a: each byte is XORed in and then multiplied by the 64-bit prime. The 0xff step after
  // every cell keeps ("ab","c") apart from ("a","bc").
  void Add(std::string_view text) {
    for (unsigned char c : text) {
      hash_ ^= c;
      hash_ *= 0x100000001b3ULL;
    }
    hash_ ^= 0xff;  // cell separator
    hash_ *= 0x100000001b3ULL;
  }
  void Add(const core::Table& table) {
    // The row and column counts go in first, so the same cells in a different shape hash
    // differently.
    Add(std::to_string(table.RowCount()) + "x" + std::to_string(table.ColCount()));
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
      for (std::size_t c = 0; c < table.ColCount(); ++c) Add(table.Cell(r, c));
    }
  }
  std::string Hex() const {
    char out[17];
    // Sixteen zero-padded hex digits plus the terminator fill out[17] exactly.
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash_));
    return out;
  }

 private:
  // The FNV-1a 64-bit offset basis.
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

void WriteOutcome(const app::Session& session, const CountingPrompter& prompter) {
  std::size_t qsos = 0;
  std::size_t unconfirmed = 0;
  Digest digest;
  // Hashed in session order, so two runs give the same digest only when they hold the reports in
  // the same order.
  for (const auto& report : session.reports) {
    qsos += report->table.DataRowCount();
    unconfirmed += report->unconfirmed.DataRowCount();
    digest.Add(report->call);
    digest.Add(report->table);
    digest.Add(report->unconfirmed);
  }
  std::size_t result_rows = 0;
  for (const app::ResultTable& t : session.results) {
    result_rows += t.table.DataRowCount();
    digest.Add(t.name);
    digest.Add(t.table);
  }
  digest.Add(session.distribution);
  digest.Add(session.error_stats);
  digest.Add(session.missing_reports);
  for (const std::string& call : session.unassigned) digest.Add(call);

  std::ostream& out = std::cout;
  WriteInfo(out, "reports", std::to_string(session.reports.size()));
  WriteInfo(out, "not_loaded", std::to_string(session.not_loaded.size()));
  WriteInfo(out, "qsos", std::to_string(qsos));
  WriteInfo(out, "unconfirmed", std::to_string(unconfirmed));
  WriteInfo(out, "result_rows", std::to_string(result_rows));
  WriteInfo(out, "messages", std::to_string(prompter.count()));
  if (prompter.count() > 0) WriteInfo(out, "first_message", prompter.first());
  WriteInfo(out, "digest", digest.Hex());
  WriteInfo(out, "threads", std::to_string(core::WorkerThreads()));
  WriteInfo(out, "peak_kb", std::to_string(PeakRssKb()));
}

void Publish(app::Session& session, const fs::path& folder, bool& failed) {
  std::vector<app::ResultTable> claimed;
  // Claimed tables get their own timed stage; if it fails, the publication below still runs with
  // whatever claimed holds.
  failed |= !TimeStage(std::cout, "claimed tables", [&] {
               claimed = scoring::BuildClaimedTables(session);
             }).error.empty();
  // The journal size before the stage marks where this publication's lines begin.
  const std::size_t journal_before = session.journal.Lines().size();
  failed |= !TimeStage(std::cout, "publication", [&] {
               output::PublishOptions options;
               options.claimed = &claimed;
               output::PublishSummary summary =
                   output::PublishAll(session, folder, session.journal, options);
               // Only the first publication error is passed on, and throwing it makes the stage
               // fail.
               if (!summary.errors.empty()) throw std::runtime_error(summary.errors.front());
             }).error.empty();
  // The timed publication commands write their own duration lines; they split the stage.
  const std::vector<std::string>& lines = session.journal.Lines();
  for (std::size_t k = journal_before; k < lines.size(); ++k) {
    // Only lines added by this publication are scanned, and each "*** " line is reported as one
    // step.
    if (lines[k].starts_with("*** ")) WriteInfo(std::cout, "publication_step", lines[k]);
  }
}

}  // namespace

int RunFloorChild(const ChildOptions& options) {
  std::vector<fs::path> files = intake::ListReportFiles(options.reports);
  std::uintmax_t bytes = 0;
  // File sizes are summed before the timed stage, so only reading and splitting are timed.
  for (const fs::path& f : files) bytes += fs::file_size(f);
  std::size_t lines = 0;
  std::size_t qso_lines = 0;
  StageFigures floor = TimeStage(std::cout, "floor", [&] {
    for (const fs::path& f : files) {
      std::vector<std::string> split = core::SplitLines(core::ReadTextFile(f));
      lines += split.size();
      // A line counts as a QSO line only when it starts with "QSO:" exactly.
      for (const std::string& line : split) qso_lines += line.starts_with("QSO:") ? 1 : 0;
    }
  });
  WriteInfo(std::cout, "files", std::to_string(files.size()));
  WriteInfo(std::cout, "bytes", std::to_string(bytes));
  WriteInfo(std::cout, "lines", std::to_string(lines));
  WriteInfo(std::cout, "qso_lines", std::to_string(qso_lines));
  return floor.error.empty() ? 0 : 1;
}

int RunStagedChild(const ChildOptions& options) {
  // Set before the session exists, so every stage runs with the requested thread count.
  core::SetWorkerThreads(static_cast<std::size_t>(options.threads));
  CountingPrompter prompter;
  core::Progress progress;
  app::Session session(options.home, prompter, progress);
  std::ostream& out = std::cout;
  bool failed = false;
  // A failed stage only sets failed; the later stages still run, and the exit status reflects any
  // failure.
  auto stage = [&](std::string name, auto&& body) {
    failed |= !TimeStage(out, std::move(name), body).error.empty();
  };

  stage("contest", [&] { session.contest = ChooseBenchContest(session); });
  if (!session.HasContest()) return 1;

  // What OpenAndRead does for a flat folder, one step at a time.
  intake::ScanStatus scan = intake::ScanStatus::kNoFolder;
  stage("scan", [&] {
    // The session is reset before report_folder is set, because the scan reads that field.
    session.Reset();
    session.report_folder = options.reports;
    scan = workflow::Scan(session);
  });
  // Only kReadNext leads on to reading; any other status ends the child.
  if (scan != intake::ScanStatus::kReadNext) {
    WriteInfo(out, "fatal", "the scan did not lead to reading (flat folder of 2+ reports?)");
    return 1;
  }
  stage("read", [&] { intake::ReadReportFiles(session); });
  stage("tours", [&] { intake::AssignTours(session); });
  stage("statistics", [&] { intake::BuildStatistics(session); });
  stage("distribution", [&] { intake::Distribute(session); });
  stage("serial rule", [&] { scoring::ApplySerialNumberRule(session); });

  // What RunJudging does, one stage at a time.
  if (!session.commands.run) {
    WriteInfo(out, "fatal", "the judging run is not enabled after the distribution");
    return 1;
  }
  // The flag is cleared and timing started before the first judging stage.
  session.commands.run = false;
  session.StartTiming();
  auto repeats = [&](judging::RepeatTiming timing) {
    stage("repeats", [&] { judging::FindRepeats(session, timing); });
    stage("SWL repeats", [&] { scoring::FindSwlRepeats(session, timing); });
  };
  const bool after = session.contest->judging.repeats_after_cross_check;
  // With repeats_after_cross_check, the two repeat stages follow the cross-check and SWL check
  // with kAfterJudging; otherwise they come first with kBeforeJudging.
  if (!after) repeats(judging::RepeatTiming::kBeforeJudging);
  stage("cross-check", [&] { judging::CrossCheckReports(session); });
  stage("SWL check", [&] { scoring::CheckSwlReports(session); });
  if (after) repeats(judging::RepeatTiming::kAfterJudging);
  // Nonzero after the choice raised the limit, so this stage is normally timed.
  if (session.contest->config.Int(contest::ConfKey::kKolwoPerehods) != 0) {
    stage("band changes", [&] { judging::CheckBandChanges(session); });
  }
  stage("marking", [&] { judging::MarkUnconfirmed(session); });
  stage("error statistics", [&] { judging::BuildErrorStatistics(session); });
  stage("result tables", [&] { workflow::BuildResults(session); });
  // Timing is stopped only if it is still running.
  if (session.timing()) session.StopTiming();
  if (!options.document.empty()) {
    stage("judging document",
          [&] { output::WriteJudgingDocumentFile(options.document, session); });
  }
  // Publication comes before WriteOutcome, so the reported peak memory includes it.
  if (!options.publish.empty()) Publish(session, options.publish, failed);

  WriteOutcome(session, prompter);
  return failed ? 1 : 0;
}

int RunWorkflowChild(const ChildOptions& options) {
  core::SetWorkerThreads(static_cast<std::size_t>(options.threads));
  CountingPrompter prompter;
  core::Progress progress;
  app::Session session(options.home, prompter, progress);
  std::ostream& out = std::cout;
  bool failed = false;
  auto stage = [&](std::string name, auto&& body) {
    failed |= !TimeStage(out, std::move(name), body).error.empty();
  };
  stage("contest", [&] { session.contest = ChooseBenchContest(session); });
  if (!session.HasContest()) return 1;
  stage("open and read", [&] {
    // Any status other than kRead throws, and the stage is marked failed.
    if (workflow::OpenAndRead(session, options.reports) != intake::OpenStatus::kRead) {
      throw std::runtime_error("the report folder was not read");
    }
  });
  stage("judging run", [&] {
    // A refused run fails the stage, but the child still writes its outcome.
    if (workflow::JudgeAll(session) != workflow::RunOutcome::kDone) throw std::runtime_error("the run was refused");
  });
  if (!options.publish.empty()) Publish(session, options.publish, failed);
  WriteOutcome(session, prompter);
  return failed ? 1 : 0;
}

}  // namespace quillmar::bench
