#include "intake/read_reports.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "contest/subgroups.h"
#include "core/parallel.h"
#include "intake/cabrillo_reader.h"
#include "intake/distribution.h"
#include "intake/report_files.h"
#include "intake/software_tally.h"
#include "intake/statistics.h"
#include "intake/tours.h"

namespace quillmar::intake {

namespace {

using app::ReportCol;
using app::ReportPathCol;

const char kQuotedCallsign[] = "\"CALLSIGN\"";

// The journal line of a report that is not loaded.
std::string NotLoadedLine(const ReportReading& reading, const std::string& name, bool tree,
                          const std::string& subfolder) {
  std::string head = "Отчет " + name;
  switch (reading.status) {
    case ReportStatus::kWrongContest:
      return head + (tree ? " [" + subfolder + "]" : "") +
             " не соответствует данным соревнованиям! Строка \"CONTEST: \"";
    case ReportStatus::kFormatError:
      return head + (tree ? " [подгруппа: " + subfolder + "]" : "") +
             " не соответствует формату ЕРМАК!";
    default:
      return head + (tree ? " [" + subfolder + "]" : "") + " невозможно прочитать! " +
             reading.error;
  }
}

void MarkNotLoaded(app::Session& session, const std::string& name) {
  --session.to_judge;
  session.not_loaded.push_back(name);
  session.commands.repair_contest = true;
}

bool IsSubgroupName(const app::Session& session, std::string_view name) {
  return session.contest->subgroups.FindInColumn(
             static_cast<std::size_t>(contest::SubgroupCol::kName), name) != core::Table::npos;
}

}  // namespace

void SetRunCommandsAfterReading(app::Session& session) {
  app::RunCommands& c = session.commands;
  if (session.settings.manual_judging) {
    c.stage_menu = true;
    c.stages = {true, false, false};
    c.run = false;
  } else {
    c.stage_menu = false;
    c.run = true;
  }
}

void ReadReportFiles(app::Session& session) {
  if (!session.HasContest()) return;
  const bool tree = session.settings.folder_layout == app::FolderLayout::kTree;
  session.StartTiming();
  session.commands.claimed_results = true;
  session.commands.check_reports = false;
  const std::size_t n = session.report_files.size();
  core::Progress& progress = session.progress();
  progress.SetStage("Загрузка отчетов");
  progress.SetMaximum(n > 0 ? n - 1 : 0);
  progress.SetColour(core::GaugeColour::kNormal);
  ResetSoftwareTally(session.software);

  CabrilloReader reader(session.contest->config, session.contest->judging);
  // Index of the first report of each call sign, for the duplicate warning.
  std::unordered_map<std::string, std::size_t> first_of_call;
  for (std::size_t i = 0; i < session.participants.size(); ++i) {
    first_of_call.emplace(session.participants[i], i);
  }
  // Folder tree: the distribution row the scan made for the current entry. The row of a
  // report that does not load goes, so that row i + 1 stays participant i's.
  std::size_t dist_row = session.participants.size() + 1;

  // Reading and decoding a file touches nothing but the file and a reader of its own, so
  // a block of files is read on all processors; what reading them tells the session is
  // then taken in file order, as when they are read one by one.
  constexpr std::size_t kBlock = 64;
  std::vector<CabrilloReader> readers(core::WorkerThreads(), reader);
  std::vector<ReportReading> block;
  for (std::size_t o = 0; o < n; ++o) {
    if (progress.Cancelled()) break;
    if (o % kBlock == 0) {
      block.clear();
      block.resize(std::min(kBlock, n - o));
      core::ParallelFor(block.size(), [&](std::size_t k, std::size_t worker) {
        if (auto file = ReportFileOf(session, o + k)) {
          block[k] = readers[worker].ReadFile(*file);
        } else {
          block[k].status = ReportStatus::kUnreadable;
          block[k].error = "Файл не найден.";
        }
      });
    }
    const std::string name = session.report_files[o];
    const std::string sub =
        tree && o < session.report_sources.size() ? session.report_sources[o].subfolder : "";
    std::size_t path_row = session.report_paths.AppendRow({name + ".cbr", ""});

    ReportReading reading = std::move(block[o % kBlock]);
    if (reading.status != ReportStatus::kLoaded) {
      session.journal.Line(NotLoadedLine(reading, name, tree, sub));
      // A report of the right contest that cannot be read is left out by an error, not by
      // its content: the run is not a clean one.
      if (reading.status == ReportStatus::kUnreadable) {
        session.Warn(NotLoadedLine(reading, name, tree, sub));
      }
      MarkNotLoaded(session, name);
      if (tree) session.distribution.DeleteRow(dist_row);
      progress.SetPosition(o);
      continue;
    }

    std::unique_ptr<app::Report> report = std::move(reading.report);
    report->name = name;
    report->subfolder = sub;
    if (reading.programs.empty()) {
      CountProgram(session.software, kUnknownProgram, name);
    } else {
      for (const std::string& program : reading.programs) {
        CountProgram(session.software, program, name);
      }
    }
    progress.ProcessPending();
    session.journal.Line("Разделение отчета " + name + " [" +
                         (tree && IsSubgroupName(session, sub) ? sub : "") + "] прошло успешно!");

    const std::string first_own(report->table.Cell(1, ReportCol::kOwnCall));
    std::string call;
    if (reading.callsign) {
      call = *reading.callsign;
    } else {
      call = first_own;
      std::string text = "!* В отчете " + name + " отсутствует строка " + kQuotedCallsign + "!";
      session.prompter().Message("Разбор строк...", text, core::MessageIcon::kInformation);
      session.journal.Line(text);
    }
    session.report_paths.SetCell(path_row, ReportPathCol::kCall, call);
    auto [earlier, fresh] = first_of_call.emplace(call, session.participants.size());
    if (session.settings.warn_duplicate_reports && !fresh) {
      session.journal.Line(
          "!* Отчет " + name + " уже загружен в программу (ДУБЛЬ) в подгруппе [" +
          session.distribution.CellText(earlier->second + 1, app::DistributionCol::kSubgroup) +
          "]!");
    }
    session.participants.push_back(call);
    if (reading.callsign && *reading.callsign != first_own) {
      session.journal.Line("* В отчете " + name + " не соответствует строка " + kQuotedCallsign +
                           "!");
    }
    report->call = call;
    session.reports.push_back(std::move(report));
    if (tree) ++dist_row;
    progress.SetColour(core::GaugeColour::kNormal);
    progress.SetPosition(o);
  }

  SortSoftwareTally(session.software);
  progress.Reset();
  session.journal.Separator();
  session.journal.Duration("Проверка отчетов", session.PhaseElapsed());
  session.journal.Separator();
}

void ReadReports(app::Session& session) {
  if (!session.HasContest()) return;
  ReadReportFiles(session);
  AssignTours(session);
  BuildStatistics(session);
  if (session.settings.folder_layout == app::FolderLayout::kTree) {
    session.commands.check_reports = false;
    SetRunCommandsAfterReading(session);
    session.StopTiming();
  } else {
    Distribute(session);
  }
}

}  // namespace quillmar::intake
