#pragma once
// Contest dates and tours. The same contest configuration serves its contest every year, so
// the dates are the judge's: one INI file per contest, CONF/<Name_cfg_file>, holding day 1,
// an optional day 2, the days allowed for sending reports and whether the tour table is
// built from the dates; the tour table itself is kept in CONF/<name>.TTT.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace quillmar::contest {

// A date that does not exist (31.02) where a tour table is built from it.
class DatesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The year of a dates file that names none (a new file's keys stay empty until the judge
// fills them in). Every reading of the file takes this one: the dates window, the tour
// table, the deadline, the day the QSO dates are compared with and the outdated check must
// all speak of the same day. Long past, so such a contest is always called outdated.
inline constexpr int kMissingYear = 2014;

struct ContestDates {
  int day1 = 1, month1 = 1, year1 = kMissingYear, hour1 = 0, minute1 = 0;
  int day2 = 2, month2 = 1, year2 = kMissingYear, hour2 = 0, minute2 = 0;
  bool second_day = false;  // OdnoStage
  int days_send_log = 14;   // DaysSendLog/Kolwo, 1..90
  bool auto_tours = true;   // TableTimeTur/EnTimeTur
};

// The dates file of a contest: `path` is CONF/<Name_cfg_file>, `base` that name before
// ".cfg" (the day sections are base + "_1" and base + "_2").
// Reads every value with the defaults of ContestDates; a missing file gives the defaults.
ContestDates LoadDates(const std::filesystem::path& path, std::string_view base);
// Creates the file with the five keys of day 1 (and of day 2 when `second_day`) present
// and empty, OdnoStage and an empty E-mail_Menedger. An existing file is left alone and
// false returned.
bool CreateDatesFile(const std::filesystem::path& path, std::string_view base, bool second_day);
// Writes day 1, day 2 only when the second day is on (an older day-2 section stays as it
// is), OdnoStage, EnTimeTur and Kolwo; the other keys of the file are kept.
void SaveDates(const std::filesystem::path& path, std::string_view base,
               const ContestDates& dates);

// What the judging compares QSO dates and times with: the day texts ("5-3-2021", no
// leading zeros) and the start minutes S1, S2. No day-2 values when the second day is off.
struct DerivedDates {
  std::string day1_text;
  int s1 = 0;
  bool second_day = false;
  std::string day2_text;
  int s2 = 0;
};
// The once-a-second refresh of a loaded contest: day 1, OdnoStage and, only when it is on,
// day 2, read as LoadDates reads them. nullopt when the file does not exist, so the values
// in force stay as they are.
std::optional<DerivedDates> RefreshDerivedDates(const std::filesystem::path& path,
                                                std::string_view base);
DerivedDates Derive(const ContestDates& dates);

// The tour table: heading "№ тура", "Начало", "Конец"; start and end inclusive to the minute.
enum class TourCol { kNumber = 0, kStart = 1, kEnd = 2 };
core::Table EmptyTourTable();
// Tours 1..tours of `tour_minutes` from the start of day 1, then (second day on) as many
// more, numbered on, from the start of day 2; times as "dd.MM.yyyy HH:mm". A tour count or
// length below 1 (a configuration without DlitelTur has -1) gives no tours at all: tours
// whose end precedes their start would hold no QSO anyway, and an empty table says so
// plainly. Throws DatesError for a day that does not exist.
core::Table BuildTourTable(const ContestDates& dates, int tours, int tour_minutes);
// Appends a hand-made tour numbered one more than the previous row (1 for the first).
void AddManualTour(core::Table& table, std::string_view start, std::string_view end);

// The .TTT file: the cells one per line, row by row, heading row first. Loading takes
// lines / 3 rows (a trailing incomplete row is dropped); nullopt when the file is missing.
std::optional<core::Table> LoadTourTable(const std::filesystem::path& path);
void SaveTourTable(const std::filesystem::path& path, const core::Table& table);

// Minutes since 1970-01-01 00:00 UTC, or nullopt for a date that does not exist.
std::optional<std::int64_t> MinuteStamp(int year, int month, int day, int hour, int minute);
// "dd.MM.yyyy HH:mm" or a hand-typed "d.M.yyyy H:mm" as a minute stamp.
std::optional<std::int64_t> ParseTourTime(std::string_view text);
std::string FormatTourTime(std::int64_t minute_stamp);

// Finds the tour of a QSO time: the last row whose start <= t <= end. Rows whose times do
// not parse take no QSO.
class TourLocator {
 public:
  explicit TourLocator(const core::Table& tours);
  // The tour number text, or empty when no tour holds the time.
  std::string_view TourOf(std::int64_t minute_stamp) const;

 private:
  struct Tour {
    std::int64_t start;
    std::int64_t end;
    std::string number;
  };
  std::vector<Tour> tours_;
};

// The last day reports are due: the last contest day (day 2 when it is on) plus Kolwo days.
// Throws DatesError when that day does not exist.
std::chrono::year_month_day ReportDeadline(const ContestDates& dates);
std::string FormatDate(std::chrono::year_month_day date);  // "dd.MM.yyyy"

}  // namespace quillmar::contest
