#pragma once
// The judging session: everything the desktop program's main window owned. The windows and
// qlm each hold one session; stages are functions over it that report through the
// Progress and Prompter they are given. No rule lives outside the engine.

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/report.h"
#include "app/settings.h"
#include "contest/choose.h"
#include "core/journal.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/table.h"

namespace quillmar::app {

// Columns of the distribution table ("Позывной", "Подгруппа", "Фильтр").
enum class DistributionCol : std::size_t { kCall = 0, kSubgroup, kFilter, kCount };

// Columns of the report path table. Row 0 is a heading row; entry k of the report file list
// is row k + 1 (also for a report that was then not loaded: its call stays empty).
enum class ReportPathCol : std::size_t { kFile = 0, kCall, kCount };

// Where an entry of the report file list lies, as the scan found it.
struct ReportSource {
  std::string subfolder;       // folder-tree mode: the sub-folder (subgroup), else empty
  std::filesystem::path path;  // the report file itself
};

// A first-level node of the report tree (folder-tree mode) with its report nodes.
struct TreeFolder {
  std::string name;
  std::vector<std::string> reports;
};

// The hidden editor of a distribution row's "Подгруппа" cell: the subgroups it offers and
// which of them are chosen (one at most when a participant enters only one subgroup).
struct SubgroupChoice {
  std::vector<std::string> names;
  std::vector<bool> chosen;  // parallel to names
};

// Enabled states of the commands that reading and distribution switch.
struct RunCommands {
  bool check_reports = false;     // "ПРОВЕРКА ОТЧЁТОВ" (folder tree)
  bool run = false;               // "НАЧАТЬ  СУДЕЙСТВО"
  bool stage_menu = false;        // the stage drop-down of manual judging
  std::array<bool, 3> stages{};   // its three stages
  bool repair_contest = false;    // Исправить строку "CONTEST"
  bool claimed_results = false;   // "Заявленные результаты"
};

// A named result table of one subgroup (or "CHECKLOG").
struct ResultTable {
  std::string name;  // the tab caption
  core::Table table;
};

// A judge's decision on one QSO's mark, made in the confirmation editor or replayed from a
// marks file: the report (its participant call), the report-table row, the marks before
// and after, who decided (the user information) and when (UTC, ISO 8601).
struct ManualMark {
  std::string call;
  std::size_t row = 0;
  std::string before;
  std::string after;
  std::string by;
  std::string at;
  bool restored = false;  // re-applied from the program folder's marks file
};

// What a result building changes besides the results, as it stood before the build, for
// re-scoring to put back (workflow/manual_marks.cpp holds its layout).
struct ScoringBaseline;

// A judging run that is stopped puts back every field a stage may change
// (workflow/run_state.cpp keeps that list: a new field a stage writes belongs there too).
class Session {
 public:
  // `home` is the program folder. The session reads SOption.ini from it at once.
  Session(std::filesystem::path home, core::Prompter& prompter, core::Progress& progress);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::filesystem::path& home() const { return home_; }
  core::Prompter& prompter() { return *prompter_; }
  core::Progress& progress() { return *progress_; }
  void SetPrompter(core::Prompter& prompter) { prompter_ = &prompter; }
  void SetProgress(core::Progress& progress) { progress_ = &progress; }

  // --- program settings -------------------------------------------------------------
  ProgramSettings settings;

  // --- the chosen contest -----------------------------------------------------------
  std::optional<contest::ContestSetup> contest;
  bool HasContest() const { return contest.has_value(); }

  // --- the opened report folder -----------------------------------------------------
  std::filesystem::path report_folder;
  std::vector<std::string> report_files;   // names without extension, upper case
  std::vector<std::string> subfolders;     // folder-tree mode: the direct sub-folders
  std::vector<std::string> skipped_files;  // files below the folder that are not reports
  std::vector<std::string> not_loaded;     // reports not loaded (wrong contest or format)
  bool filter_configured = false;          // a FILTR.ini was met while scanning
  core::Table report_paths;                // ReportPathCol: file name with ".cbr", call sign
  int to_judge = 0;                        // "Подлежат к судейству:"
  std::vector<ReportSource> report_sources;  // parallel to report_files
  std::vector<TreeFolder> report_tree;       // folder-tree mode

  // --- per report, indexed like the participant list --------------------------------
  std::vector<std::unique_ptr<Report>> reports;
  std::vector<std::string> participants;  // call signs in load order

  // --- lists and tables the stages fill ---------------------------------------------
  core::Table distribution;          // DistributionCol columns, one row per participant
  std::vector<SubgroupChoice> subgroup_choices;  // per participant (DistributionRow)
  std::vector<std::string> unassigned;
  core::Table software;              // "Наименование ПО", "Участники", "Количество"
  core::Table stat_countries;        // statistics by country
  core::Table stat_regions;          // statistics by region
  std::vector<std::string> region_prefixes;  // first prefix of each region row (row k: k - 1)
  core::Table team_regions;          // the team standings' regions ("Место", name, prefix)
  core::Table missing_reports;       // "Позывной", "QSO", "В отчетах", "В отчетах участников"
  core::Table error_stats;           // "№", "Тип ошибки", "%", "Кол-во ошибок", ...
  std::vector<ResultTable> results;  // one per subgroup plus "CHECKLOG"
  std::vector<int> result_columns;   // result column map: column of each result name or -1
  std::string extra_info;            // "Дополнительная информация"
  std::string warnings;              // the warning window's text
  // Every non-blank warning line of the run, kept from the folder's opening to the end of
  // the run: a later stage clears the window's text, not these.
  std::vector<std::string> run_warnings;

  core::Journal journal;
  RunCommands commands;

  // --- manual marks (workflow/manual_marks.h) ---------------------------------------
  std::vector<ManualMark> manual_marks;               // this session's decisions, in order
  std::shared_ptr<ScoringBaseline> scoring_baseline;  // taken by each result building

  // --- judging (judging/) -----------------------------------------------------------
  // The credit lists of the marking stage: calls without a report whose QSOs still earn
  // points (CGNotOtchet item 1) and multipliers (item 2).
  std::vector<std::string> points_credit;
  std::vector<std::string> mults_credit;
  // A stage asks the window to show `warnings` (not modal); the window clears it.
  bool warnings_to_show = false;
  // "Создать дипломы/сертификаты", "Расчет разрядов/званий", "Зачет среди команд ...":
  // enabled by the end of the judging run.
  bool award_commands = false;

  // --- timing of the judging phases -------------------------------------------------
  // Whole seconds of the phases finished since the last reset.
  long long accumulated_seconds = 0;
  void StartTiming() { phase_start_ = std::chrono::steady_clock::now(); timing_ = true; }
  // Adds the phase's whole seconds to the accumulated time; returns the phase's duration.
  std::chrono::milliseconds StopTiming();
  std::chrono::milliseconds PhaseElapsed() const;
  bool timing() const { return timing_; }

  // Forgets everything a folder opening made: lists, per-report tables, journal, timing.
  // The settings and the chosen contest stay.
  void Reset();

  // --- where a participant's entries stand in the tables beside the participant list ----
  // Participant i's row of the distribution table (row 0 holds the headings).
  static constexpr std::size_t DistributionRow(std::size_t participant) { return participant + 1; }
  // The distribution's "Подгруппа" text of participant i: one subgroup, several joined by
  // "/", or in folder-tree mode the report's sub-folder.
  std::string_view DistributedSubgroup(std::size_t participant) const {
    return distribution.Cell(DistributionRow(participant), DistributionCol::kSubgroup);
  }

  // Index of a participant's report by call sign (exact), or -1.
  int FindParticipant(std::string_view call) const;

  // Appends a warning line for the warning window and to the run's warnings.
  void Warn(const std::string& line);

 private:
  std::filesystem::path home_;
  core::Prompter* prompter_;
  core::Progress* progress_;
  std::chrono::steady_clock::time_point phase_start_{};
  bool timing_ = false;
};

}  // namespace quillmar::app
