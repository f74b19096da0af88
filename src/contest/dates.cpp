/*
 * Handles a contest's dates file and tour table. LoadDates, CreateDatesFile and SaveDates work on
 * an INI file whose day sections are a base name with "_1" or "_2" added, through one key table
 * shared by reading and writing. Times are minute stamps, whole minutes since the sys_days epoch.
 * DayStart and MinuteStamp build them, FormatTourTime and ParseTourTime convert them to and from
 * "DD.MM.YYYY HH:MM" text, BuildTourTable splits each day into tours, and TourLocator maps a stamp
 * back to its tour number.
 */
#include "contest/dates.h"

#include <algorithm>
#include <cstdio>

#include "core/files.h"
#include "core/ini.h"
#include "core/ini_keys.h"
#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::contest {

namespace fs = std::filesystem;
using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;
constexpr std::string_view kOdnoStage = "OdnoStage";
constexpr std::string_view kDaysSendLog = "DaysSendLog";
constexpr std::string_view kTableTimeTur = "TableTimeTur";
constexpr std::string_view kEmailSection = "E-mail_Menedger";

std::string Day1Section(std::string_view base) { return std::string(base) + "_1"; }
std::string Day2Section(std::string_view base) { return std::string(base) + "_2"; }

// The dates file's keys; the day sections are named after the contest's file.
core::IniKeyTable<ContestDates> DatesKeys(std::string_view base) {
  using D = ContestDates;
  // One table serves loading, creating and saving, so each field has a single section and key
  // name.
  const std::string s1 = Day1Section(base), s2 = Day2Section(base);
  return {
      core::IntKey<D>(s1, "Day1", &D::day1),
      core::IntKey<D>(s1, "Month1", &D::month1),
      core::IntKey<D>(s1, "Year1", &D::year1),
      core::IntKey<D>(s1, "Hour1", &D::hour1),
      core::IntKey<D>(s1, "Minute1", &D::minute1),
      core::IntKey<D>(s2, "Day2", &D::day2),
      core::IntKey<D>(s2, "Month2", &D::month2),
      core::IntKey<D>(s2, "Year2", &D::year2),
      core::IntKey<D>(s2, "Hour2", &D::hour2),
      core::IntKey<D>(s2, "Minute2", &D::minute2),
      core::BoolKey<D>(kOdnoStage, std::string(kOdnoStage), &D::second_day),
      core::BoolKey<D>(kTableTimeTur, "EnTimeTur", &D::auto_tours),
      core::IntKey<D>(kDaysSendLog, "Kolwo", &D::days_send_log, 1, 90),
  };
}

std::optional<year_month_day> MakeDate(int year, int month, int day) {
  // The ranges are checked before the casts to unsigned, so a negative month or day cannot wrap
  // into a large value. Then ok() rejects a day the month lacks, such as day 31 of month 4.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

std::string DayText(int day, int month, int year) {
  return std::to_string(day) + "-" + std::to_string(month) + "-" + std::to_string(year);
}

std::int64_t DayStart(int year, int month, int day, const char* which) {
  auto ymd = MakeDate(year, month, day);
  if (!ymd) {
    throw DatesError(std::string("the date of ") + which + " does not exist: " +
                     std::to_string(day) + "." + std::to_string(month) + "." +
                     std::to_string(year));
  }
  // The minute stamp of midnight is the day count since the epoch times 1440, so the day after the
  // epoch gives 1440.
  return sys_days(*ymd).time_since_epoch().count() * kMinutesPerDay;
}

}  // namespace

ContestDates LoadDates(const fs::path& path, std::string_view base) {
  ContestDates d;
  core::ReadKeys(core::IniFile(path), DatesKeys(base), ContestDates{}, d);
  return d;
}

bool CreateDatesFile(const fs::path& path, std::string_view base, bool second_day) {
  std::error_code ec;
  // An existing file is never overwritten; false tells the caller nothing was written.
  if (fs::exists(path, ec)) return false;
  core::IniFile ini;
  ini.SetPath(path);
  // The day keys are there and empty until the judge fills them in.
  const core::IniKeyTable<ContestDates> keys = DatesKeys(base);
  for (const auto& k : keys) {
    // Every key of the day-1 section, and of day 2 when second_day is set, is written empty.
    if (k.section == Day1Section(base) || (second_day && k.section == Day2Section(base))) {
      ini.WriteString(k.section, k.key, "");
    }
  }
  ini.WriteBool(kOdnoStage, kOdnoStage, second_day);
  ini.WriteString(kEmailSection, kEmailSection, "");
  ini.Save();
  return true;
}

void SaveDates(const fs::path& path, std::string_view base, const ContestDates& d) {
  // The file is read first, so the sections written below replace their keys in what was already
  // there.
  core::IniFile ini(path);
  ini.SetPath(path);
  const core::IniKeyTable<ContestDates> keys = DatesKeys(base);
  core::WriteKeys(ini, keys, d, Day1Section(base));
  // An older day-2 section stays as it is while the second day is off.
  if (d.second_day) core::WriteKeys(ini, keys, d, Day2Section(base));
  core::WriteKeys(ini, keys, d, kOdnoStage);
  core::WriteKeys(ini, keys, d, kTableTimeTur);
  core::WriteKeys(ini, keys, d, kDaysSendLog);
  ini.Save();
}

DerivedDates Derive(const ContestDates& d) {
  DerivedDates out;
  out.day1_text = DayText(d.day1, d.month1, d.year1);
  // Minutes after midnight: hour 14, minute 30 gives 870. The day texts are not zero-padded.
  out.s1 = d.hour1 * 60 + d.minute1;
  out.second_day = d.second_day;
  if (d.second_day) {
    out.day2_text = DayText(d.day2, d.month2, d.year2);
    out.s2 = d.hour2 * 60 + d.minute2;
  }
  return out;
}

std::optional<DerivedDates> RefreshDerivedDates(const fs::path& path, std::string_view base) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return Derive(LoadDates(path, base));
}

namespace {
constexpr std::size_t kTourColumns = static_cast<std::size_t>(TourCol::kEnd) + 1;
}  // namespace

core::Table EmptyTourTable() {
  core::Table t(1, kTourColumns);
  t.SetRow(0, {"№ тура", "Начало", "Конец"});
  return t;
}

core::Table BuildTourTable(const ContestDates& d, int tours, int tour_minutes) {
  core::Table table = EmptyTourTable();
  // A zero or negative count or length gives the heading row only.
  if (tours < 1 || tour_minutes < 1) return table;
  auto add_day = [&](std::int64_t start) {
    for (int i = 1; i <= tours; ++i) {
      // Tour i covers start + (i-1)*m through start + i*m - 1, so tours never overlap. With m =
      // 20, tours 1 and 2 cover minutes 0..19 and 20..39 after the start.
      std::int64_t from = start + static_cast<std::int64_t>(i - 1) * tour_minutes;
      std::int64_t to = start + static_cast<std::int64_t>(i) * tour_minutes - 1;
      std::size_t row = table.AppendRow();
      // The number is the row index, so day 2 continues the count: with 3 tours a day, its tours
      // are 4, 5 and 6.
      table.SetRow(row, {std::to_string(row), FormatTourTime(from), FormatTourTime(to)});
    }
  };
  // DayStart throws DatesError for a date that does not exist, so no partial table is returned.
  add_day(DayStart(d.year1, d.month1, d.day1, "day 1") + d.hour1 * 60 + d.minute1);
  if (d.second_day) {
    add_day(DayStart(d.year2, d.month2, d.day2, "day 2") + d.hour2 * 60 + d.minute2);
  }
  return table;
}

void AddManualTour(core::Table& table, std::string_view start, std::string_view end) {
  if (table.Empty()) table = EmptyTourTable();
  int number = 1;
  if (table.RowCount() > 1) {
    // The next number follows the last row's number. A last number that is not an integer counts
    // as 0, which gives 1.
    number = core::ToIntDef(table.Cell(table.RowCount() - 1, TourCol::kNumber), 0) + 1;
  }
  std::size_t row = table.AppendRow();
  table.SetCell(row, TourCol::kNumber, std::to_string(number));
  table.SetCell(row, TourCol::kStart, start);
  table.SetCell(row, TourCol::kEnd, end);
}

std::optional<core::Table> LoadTourTable(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::string bytes = core::ReadFileBytes(path);
  // Bytes that are valid UTF-8 are taken as they are; anything else is read as Windows-1251.
  std::string text = core::IsValidUtf8(bytes) ? bytes : core::Cp1251ToUtf8(bytes);
  std::vector<std::string> lines = core::SplitLines(text);
  // One line per cell, row after row.
  std::size_t rows = lines.size() / kTourColumns;
  // Lines past the last full group of three are dropped. Row 0 is the first three lines, which
  // hold the heading when SaveTourTable wrote the file.
  core::Table table(rows, kTourColumns);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < kTourColumns; ++c) {
      table.SetCell(r, c, lines[r * kTourColumns + c]);
    }
  }
  return table;
}

void SaveTourTable(const fs::path& path, const core::Table& table) {
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    for (std::size_t c = 0; c < kTourColumns; ++c) lines.push_back(table.CellText(r, c));
  }
  // Written in Windows-1251 with CRLF line ends through a temporary file, the form LoadTourTable
  // reads back.
  core::WriteFileAtomic(path, core::Utf8ToCp1251(core::JoinCrLf(lines)));
}

std::optional<std::int64_t> MinuteStamp(int year, int month, int day, int hour, int minute) {
  auto ymd = MakeDate(year, month, day);
  if (!ymd) return std::nullopt;
  // Hour and minute are not range-checked here; ParseTourTime checks them before the call.
  return sys_days(*ymd).time_since_epoch().count() * kMinutesPerDay + hour * 60 + minute;
}

std::optional<std::int64_t> ParseTourTime(std::string_view text) {
  std::vector<std::string> parts = core::SplitWords(text);
  if (parts.size() != 2) return std::nullopt;
  std::vector<std::string> date = core::Split(parts[0], '.');
  std::vector<std::string> time = core::Split(parts[1], ':');
  if (date.size() != 3 || time.size() != 2) return std::nullopt;
  int v[5];
  // Text of the form "DD.MM.YYYY HH:MM", as FormatTourTime writes it, yields year, month, day,
  // hour and minute in that order.
  const std::string* fields[5] = {&date[2], &date[1], &date[0], &time[0], &time[1]};
  for (int i = 0; i < 5; ++i) {
    const std::string& f = *fields[i];
    // Digits only, so a sign or a blank inside a field is rejected before ParseInt32.
    if (f.empty() || f.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    auto n = core::ParseInt32(f);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  if (v[3] > 23 || v[4] > 59) return std::nullopt;
  return MinuteStamp(v[0], v[1], v[2], v[3], v[4]);
}

std::string FormatTourTime(std::int64_t stamp) {
  // Floor division keeps minute within 0..1439 for stamps before the epoch. A stamp of -1 gives
  // day -1 and minute 1439, which is 23:59 of the day before.
  std::int64_t day = stamp >= 0 ? stamp / kMinutesPerDay : -((-stamp + kMinutesPerDay - 1) / kMinutesPerDay);
  std::int64_t minute = stamp - day * kMinutesPerDay;
  year_month_day ymd{sys_days{days{day}}};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04d %02d:%02d", static_cast<unsigned>(ymd.day()),
                static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()),
                static_cast<int>(minute / 60), static_cast<int>(minute % 60));
  return buf;
}

TourLocator::TourLocator(const core::Table& tours) {
  for (std::size_t r = 1; r < tours.RowCount(); ++r) {
    auto start = ParseTourTime(tours.Cell(r, TourCol::kStart));
    auto end = ParseTourTime(tours.Cell(r, TourCol::kEnd));
    // A row whose start or end does not parse is left out instead of failing the whole table.
    if (!start || !end) continue;
    tours_.push_back({*start, *end, tours.CellText(r, TourCol::kNumber)});
  }
}

std::string_view TourLocator::TourOf(std::int64_t minute_stamp) const {
  // The search starts from the last tour, so where tours overlap the later row's number is
  // returned; a stamp in no tour gives an empty view. The view points into this locator and is
  // valid only while the locator lives.
  for (auto it = tours_.rbegin(); it != tours_.rend(); ++it) {
    if (it->start <= minute_stamp && minute_stamp <= it->end) return it->number;
  }
  return {};
}

std::chrono::year_month_day ReportDeadline(const ContestDates& d) {
  std::int64_t start = d.second_day ? DayStart(d.year2, d.month2, d.day2, "day 2")
                                    : DayStart(d.year1, d.month1, d.day1, "day 1");
  // start is a whole number of days in minutes, so the division gives that day exactly. The
  // deadline is days_send_log days after the last contest day: with 10, that is ten days after day
  // 2 when there is one.
  return year_month_day{sys_days{days{start / kMinutesPerDay + d.days_send_log}}};
}

std::string FormatDate(std::chrono::year_month_day date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return buf;
}

}  // namespace quillmar::contest
