#pragma once
// What the dates window edits: a contest's dates and its tour table, held apart from the
// files until the judge saves. Loading and editing never write; Save writes the dates file
// and the .TTT file; ApplySavedDates then brings the chosen contest up to date at once, so
// the period tests of the next run use the saved dates without choosing the contest again.

#include <filesystem>
#include <string>
#include <string_view>

#include "contest/choose.h"
#include "contest/contest_list.h"
#include "contest/dates.h"
#include "core/table.h"

namespace quillmar::contest {

struct DatesForm {
  std::string name_cfg_file;   // the contest's Name_cfg_file (menu hint)
  bool file_exists = false;    // false: the window shows "Отсутствует" and offers "Создать"
  ContestDates dates;
  core::Table tours = EmptyTourTable();
  int tour_count = 0;          // ContestTurs/KolwoTurs of the configuration
  int tour_minutes = 0;        // ContestTurs/DlitelTur
};

// Reads the dates file (defaults when missing) and the tour table: built from the dates with
// automatic tours on, else the .TTT file (an empty table when it is missing). A built table
// whose day does not exist is left empty; Validate names the field.
DatesForm LoadDatesForm(const std::filesystem::path& home, std::string_view name_cfg_file,
                        int tour_count, int tour_minutes);
DatesForm LoadDatesForm(const std::filesystem::path& home, const ContestSetup& setup);
// The same for a contest of the menu that is not the chosen one: the tour count and length
// come from its container. Throws ConfFormatError for a damaged container.
DatesForm LoadDatesForm(const std::filesystem::path& home, const ContestEntry& entry);

// "Создать": creates the dates file (an existing one is left alone) and loads it again; both
// minute fields start at 0.
void CreateDatesForm(const std::filesystem::path& home, DatesForm& form);

// Empty when every value can be saved; otherwise the message naming the first bad field
// ("День 1: даты 31.02.2021 не существует", "Срок отправки отчёта: от 1 до 90 дней", ...).
std::string ValidateDates(const ContestDates& dates);

// "Сформировать таблицу": the automatic table from the current dates. Throws DatesError for
// a day that does not exist.
void RebuildTours(DatesForm& form);

// "Сохранить": refuses (returns the message of ValidateDates, writes nothing) a value that
// cannot be right; otherwise writes the dates file and the tour table (with automatic tours
// the one the dates give) and returns empty.
std::string SaveDatesForm(const std::filesystem::path& home, const DatesForm& form);

// Re-reads the saved dates and tours into the chosen contest: dates, derived day texts and
// start minutes, tour table and the dates-file flag. Throws DatesError like choosing does.
void ApplySavedDates(const std::filesystem::path& home, ContestSetup& setup);

// "Сохранить" as the window does it: saves, and when the form is the chosen contest's (the
// selector may show another one) applies the dates to it. Returns SaveDatesForm's answer.
std::string SaveAndApplyDates(const std::filesystem::path& home, const DatesForm& form,
                              ContestSetup* chosen);

}  // namespace quillmar::contest
