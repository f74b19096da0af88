/*
 * Chooses a contest. ChooseContest loads the container named by the menu entry's hint, applies the
 * saved dates, checks the dates file, and reads the subgroups and judging settings into a fresh
 * ContestSetup. CheckDates reports a missing or outdated dates file through the prompter.
 * ChooseLastContest repeats the choice at start-up for each menu entry that matches the remembered
 * contest.
 */
#include "contest/choose.h"

#include "contest/conf_paths.h"
#include "contest/data_file.h"
#include "contest/dates_form.h"
#include "contest/subgroups.h"
#include "core/files.h"

namespace quillmar::contest {

namespace fs = std::filesystem;

namespace {

// The time is floored to whole days before conversion, so the year is that of the UTC date of now.
int UtcYear(std::chrono::system_clock::time_point now) {
  auto day = std::chrono::floor<std::chrono::days>(now);
  return static_cast<int>(std::chrono::year_month_day{day}.year());
}

}  // namespace

DatesCheck CheckDates(const fs::path& home, std::string_view name_cfg_file, int current_year,
                      core::Prompter& prompter) {
  fs::path path = DatesPath(home, name_cfg_file);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    prompter.Message("Ошибка настроек соревнований",
                     "Не найден конфигурационный файл соревнований (" +
                         std::string(name_cfg_file) + ")!",
                     core::MessageIcon::kInformation);
    return DatesCheck::kMissing;
  }
  const ContestDates dates = LoadDates(path, ConfBaseName(name_cfg_file));
  // Year2 counts only with a second day. A two-day contest whose days fall in different years is
  // therefore reported outdated in either year.
  bool outdated =
      current_year != dates.year1 || (dates.second_day && current_year != dates.year2);
  if (!outdated) return DatesCheck::kOk;
  prompter.Message("Время файла истекло",
                   "Возможно истёк срок действия конфигурационного файла соревнований (" +
                       std::string(name_cfg_file) + ")!\nПроверьте дату/время начала соревнований!",
                   core::MessageIcon::kInformation);
  return DatesCheck::kOutdated;
}

ContestSetup ChooseContest(const fs::path& home, std::string_view name_cfg_file,
                           const core::IniFile& program_settings, core::Prompter& prompter,
                           const ChooseOptions& options) {
  ContestSetup setup;
  setup.hint = std::string(name_cfg_file);
  setup.container = ContainerPath(home, name_cfg_file);
  // Opening the container with options.container_key lets the key be replaced, e.g. by a caller's
  // own ChooseOptions.
  TDataFile file(setup.container, options.container_key);
  setup.config = LoadContestConfig(file, home);
  setup.caption = "Quillmar - " + setup.config.Text(ConfKey::kContest_name);

  ApplySavedDates(home, setup);
  // The dates check uses the Name_cfg_file stored in the container, not the menu hint it was
  // opened by.
  const std::string& own_cfg = setup.config.Text(ConfKey::kName_cfg_file);
  setup.dates_check = CheckDates(home, own_cfg, UtcYear(options.now), prompter);

  const std::string& cbr = setup.config.Text(ConfKey::kContest_name_cbr);
  setup.subgroups = LoadSubgroups(program_settings, cbr);
  // The subgroup editor is asked for only in flat-folder mode and only when the subgroup table has
  // no data rows.
  setup.subgroup_editor_wanted = !options.tree_folders && setup.subgroups.DataRowCount() == 0;
  if (options.remember_last) setup.last_contest = cbr;

  LoadJudgingSettings(JudgingFilesOf(home, own_cfg, cbr), setup.judging);
  return setup;
}

std::optional<ContestSetup> ChooseLastContest(const fs::path& home,
                                              const std::vector<ContestEntry>& entries,
                                              std::string_view last_contest,
                                              const core::IniFile& program_settings,
                                              core::Prompter& prompter,
                                              const ChooseOptions& options) {
  std::optional<ContestSetup> chosen;
  if (!options.remember_last) return chosen;
  // Each matching entry is chosen in turn. A later success replaces an earlier one, while a
  // failure keeps the previous choice, so the result is the last entry that loaded. Dates messages
  // may appear once per entry.
  for (std::size_t i : EntriesToChooseAgain(entries, last_contest)) {
    try {
      chosen = ChooseContest(home, entries[i].name_cfg_file, program_settings, prompter, options);
    } catch (const ConfFormatError&) {
      // A contest that cannot be chosen again at start is simply not chosen; the judge
      // chooses one from the menu and is told then what is wrong with it.
    } catch (const core::FileError&) {
    } catch (const DatesError&) {
    }
  }
  return chosen;
}

}  // namespace quillmar::contest
