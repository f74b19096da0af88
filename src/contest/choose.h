#pragma once
// Choosing a contest: the container of the chosen menu entry is loaded into the contest
// configuration and its tables, the dates and the tour table are loaded, the dates file is
// checked, and the subgroup definitions and the judging settings of the contest are read.
// The result is a new ContestSetup; when anything fails, nothing of the contest that was
// chosen before has been touched.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/contest_config.h"
#include "contest/contest_list.h"
#include "contest/dates.h"
#include "contest/judging_settings.h"
#include "core/ini.h"
#include "core/prompter.h"
#include "core/table.h"

namespace quillmar::contest {

enum class DatesCheck {
  kOk,
  kMissing,   // no dates file: the dates window should be opened
  kOutdated,  // the dates file names another year: the dates window should be opened
};

// The program settings the choice depends on.
struct ChooseOptions {
  bool remember_last = true;
  bool tree_folders = false;  // one report sub-folder per subgroup instead of a flat folder
  std::string container_key = std::string(kContainerKey);
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

struct ContestSetup {
  std::string hint;              // the menu entry's Name_cfg_file
  std::filesystem::path container;
  std::string caption;           // "Quillmar - " + Contest_name
  ContestConfig config;
  ContestDates dates;            // as the dates window reads them
  bool dates_file_exists = false;
  DerivedDates derived;          // day texts and start minutes the judging compares with
  core::Table tours;             // the tour table
  DatesCheck dates_check = DatesCheck::kOk;
  core::Table subgroups;         // the subgroup definitions
  // Flat-folder mode and no subgroup defined: the subgroup editor should be opened.
  bool subgroup_editor_wanted = false;
  JudgingSettings judging;
  // Contest_name_cbr, to be remembered as the last contest (only when the judge wants it).
  std::optional<std::string> last_contest;
};

// Chooses the contest of a menu entry whose hint is `name_cfg_file`: opens
// CONF/<hint before ".cfg">.conf. The dates messages go to `prompter`; the subgroup
// definitions are read from `program_settings` (SOption.ini).
// Throws ConfFormatError for a damaged container, core::FileError for a missing country
// file, DatesError for a day that does not exist.
ContestSetup ChooseContest(const std::filesystem::path& home, std::string_view name_cfg_file,
                           const core::IniFile& program_settings, core::Prompter& prompter,
                           const ChooseOptions& options = {});

// The dates check alone: the message for a missing dates file, or for one whose Year1 (or,
// with a second day, Year2) is not the current year (UTC).
DatesCheck CheckDates(const std::filesystem::path& home, std::string_view name_cfg_file,
                      int current_year, core::Prompter& prompter);

// Start-up: when the last contest is remembered, chooses every entry whose Contest_name_cbr
// is `last_contest` in menu order, ignoring the errors of a choice; the last one chosen stays
// chosen.
std::optional<ContestSetup> ChooseLastContest(const std::filesystem::path& home,
                                              const std::vector<ContestEntry>& entries,
                                              std::string_view last_contest,
                                              const core::IniFile& program_settings,
                                              core::Prompter& prompter,
                                              const ChooseOptions& options = {});

}  // namespace quillmar::contest
