/*
 * Backs the dates window. It loads a contest's dates file and tour table into a DatesForm, checks
 * the edited values and writes both files back, and ApplySavedDates then re-reads them into the
 * chosen ContestSetup. The three LoadDatesForm overloads differ only in where the tour count and
 * length come from, and all of them end in the first one. Which tour table is shown or stored
 * depends on auto_tours: it is rebuilt from the dates when that is on, and otherwise taken from
 * the .TTT file.
 */
#include "contest/dates_form.h"

#include "contest/conf_paths.h"
#include "contest/data_file.h"

namespace quillmar::contest {

namespace fs = std::filesystem;

namespace {

// Pads to two digits for messages: 5 gives "05", and 12 stays "12".
std::string Two(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Returns the message of the first failing check, in this order: year range, existence of the
// calendar day, hour, minute. It returns empty when all pass. The day is tested at 00:00 so that a
// bad hour or minute cannot mask it. Example: 31.02.2021 passes the year check, MinuteStamp gives
// nullopt, and the text reads "День 1: даты 31.02.2021 не существует".
std::string DayProblem(const char* field, int day, int month, int year, int hour, int minute) {
  std::string date = Two(day) + "." + Two(month) + "." + std::to_string(year);
  if (year < 1900 || year > 2200) return std::string(field) + ": год " + std::to_string(year) + " вне 1900..2200";
  if (!MinuteStamp(year, month, day, 0, 0)) return std::string(field) + ": даты " + date + " не существует";
  if (hour < 0 || hour > 23) return std::string(field) + ": часы от 0 до 23";
  if (minute < 0 || minute > 59) return std::string(field) + ": минуты от 0 до 59";
  return {};
}

}  // namespace

// When the file is missing, the dates stay the LoadDates defaults and tours stays the heading-only
// table, so the window can offer "Создать".
DatesForm LoadDatesForm(const fs::path& home, std::string_view name_cfg_file, int tour_count,
                        int tour_minutes) {
  DatesForm form;
  form.name_cfg_file = std::string(name_cfg_file);
  form.tour_count = tour_count;
  form.tour_minutes = tour_minutes;
  fs::path path = DatesPath(home, name_cfg_file);
  std::error_code ec;
  // With the error_code overload, a failure to query the file gives false instead of an exception.
  form.file_exists = fs::is_regular_file(path, ec);
  form.dates = LoadDates(path, ConfBaseName(name_cfg_file));
  if (!form.file_exists) return form;
  // BuildTourTable throws before anything is assigned, so a day that does not exist leaves
  // form.tours empty and does not fail the load.
  if (form.dates.auto_tours) {
    try {
      RebuildTours(form);
    } catch (const DatesError&) {
      // The window shows the bad day in its fields; saving names it.
    }
  } else if (auto table = LoadTourTable(TourTablePath(home, name_cfg_file))) {
    form.tours = std::move(*table);
  }
  return form;
}

// The file name comes from setup.hint, and the tour count and length from the already loaded
// configuration.
DatesForm LoadDatesForm(const fs::path& home, const ContestSetup& setup) {
  return LoadDatesForm(home, setup.hint, setup.config.Int(ConfKey::kKolwoTurs),
                       setup.config.Int(ConfKey::kDlitelTur));
}

DatesForm LoadDatesForm(const fs::path& home, const ContestEntry& entry) {
  // Only the two tour values are needed, so the container is read without the loading a
  // choice does (country file, tables), which could fail for reasons the dates do not share.
  TDataFile file(entry.file);
  // Missing keys give 1 tour of -1 minutes, and BuildTourTable turns that into a table with no
  // tours.
  return LoadDatesForm(home, entry.name_cfg_file, file.ReadInteger("ContestTurs", "KolwoTurs", 1),
                       file.ReadInteger("ContestTurs", "DlitelTur", -1));
}

// second_day decides whether the new file gets day-2 keys. The reload then replaces every other
// edit in the form with what the new file gives.
void CreateDatesForm(const fs::path& home, DatesForm& form) {
  CreateDatesFile(DatesPath(home, form.name_cfg_file), ConfBaseName(form.name_cfg_file),
                  form.dates.second_day);
  form = LoadDatesForm(home, form.name_cfg_file, form.tour_count, form.tour_minutes);
  // Set after the reload, so both minute fields start at 0 whatever the reload produced.
  form.dates.minute1 = 0;
  form.dates.minute2 = 0;
}

// Day 2 is checked only when the second day is on, and only after day 1 passed. The report period
// is checked last.
std::string ValidateDates(const ContestDates& d) {
  std::string problem = DayProblem("День 1", d.day1, d.month1, d.year1, d.hour1, d.minute1);
  if (problem.empty() && d.second_day) {
    problem = DayProblem("День 2", d.day2, d.month2, d.year2, d.hour2, d.minute2);
  }
  if (problem.empty() && (d.days_send_log < 1 || d.days_send_log > 90)) {
    problem = "Срок отправки отчёта: от 1 до 90 дней";
  }
  return problem;
}

void RebuildTours(DatesForm& form) {
  form.tours = BuildTourTable(form.dates, form.tour_count, form.tour_minutes);
}

std::string SaveDatesForm(const fs::path& home, const DatesForm& form) {
  // Checked before validation, so a form with no contest names that first.
  if (form.name_cfg_file.empty() || ConfBaseName(form.name_cfg_file).empty()) {
    return "Не выбрано соревнование";
  }
  std::string problem = ValidateDates(form.dates);
  if (!problem.empty()) return problem;
  // With automatic tours the stored table is the one the saved dates give, even when the
  // judge changed a date without rebuilding the shown table.
  core::Table tours = form.dates.auto_tours
                          ? BuildTourTable(form.dates, form.tour_count, form.tour_minutes)
                          : form.tours;
  SaveDates(DatesPath(home, form.name_cfg_file), ConfBaseName(form.name_cfg_file), form.dates);
  SaveTourTable(TourTablePath(home, form.name_cfg_file), tours);
  return {};
}

// Reads the same files SaveDatesForm writes. A missing dates file leaves the default dates and a
// heading-only table.
void ApplySavedDates(const fs::path& home, ContestSetup& setup) {
  fs::path dates_path = DatesPath(home, setup.hint);
  std::error_code ec;
  setup.dates_file_exists = fs::is_regular_file(dates_path, ec);
  core::Table tours = EmptyTourTable();
  ContestDates dates;
  if (setup.dates_file_exists) {
    dates = LoadDates(dates_path, ConfBaseName(setup.hint));
    if (dates.auto_tours) {
      tours = BuildTourTable(dates, setup.config.Int(ConfKey::kKolwoTurs),
                             setup.config.Int(ConfKey::kDlitelTur));
    } else if (auto table = LoadTourTable(TourTablePath(home, setup.hint))) {
      tours = std::move(*table);
    }
  }
  // Built first and moved in last, so a day that does not exist changes nothing.
  setup.dates = dates;
  setup.tours = std::move(tours);
  // A missing file makes RefreshDerivedDates return nullopt, so derived is reset to an empty
  // DerivedDates instead of keeping the values of a contest applied before.
  setup.derived =
      RefreshDerivedDates(dates_path, ConfBaseName(setup.hint)).value_or(DerivedDates{});
}

// chosen may be null. The apply step runs only when saving succeeded and the form's Name_cfg_file
// equals chosen's hint.
std::string SaveAndApplyDates(const fs::path& home, const DatesForm& form, ContestSetup* chosen) {
  std::string problem = SaveDatesForm(home, form);
  if (problem.empty() && chosen && chosen->hint == form.name_cfg_file) {
    ApplySavedDates(home, *chosen);
  }
  return problem;
}

}  // namespace quillmar::contest
