/*
 * Finds the date and time at the end of a file name's stem, laid out by a mask, and gives them as
 * a FileStamp to compare in seconds or show as text. ReadFileStamp reads each token the layout
 * holds into its field through kFields, then checks the layout's other characters and the calendar
 * date; fields whose token is absent keep their defaults.
 */
#include "convert/file_stamp.h"

#include <chrono>
#include <cstdio>

#include "core/text.h"

namespace quillmar::convert {

namespace {

struct Field {
  std::string_view token;
  int FileStamp::*member;
  int min;
  int max;
};

// Tokens are case-sensitive, so "MM" (month) and "mm" (minute) stay apart.
constexpr Field kFields[] = {
    {"yyyy", &FileStamp::year, 0, 9999}, {"MM", &FileStamp::month, 1, 12},
    {"dd", &FileStamp::day, 1, 31},      {"hh", &FileStamp::hour, 0, 23},
    {"mm", &FileStamp::minute, 0, 59},   {"ss", &FileStamp::second, 0, 59},
};

std::optional<int> Digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::int64_t FileStamp::Seconds() const {
  using namespace std::chrono;
  sys_days days{year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                               std::chrono::day{static_cast<unsigned>(day)}}};
  return days.time_since_epoch().count() * std::int64_t{86400} + hour * 3600 + minute * 60 +
         second;
}

std::string FileStamp::Text() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d:%02d", day, month, year, hour,
                minute, second);
  return buffer;
}

std::optional<FileStamp> ReadFileStamp(std::string_view file_name, std::string_view mask) {
  std::size_t underscore = mask.find('_');
  std::string_view layout = underscore == std::string_view::npos ? mask : mask.substr(underscore + 1);
  constexpr std::size_t kExtension = 4;
  // Names and layouts are ASCII when they fit at all; a byte count is a character count.
  if (layout.empty() || file_name.size() < kExtension + layout.size()) return std::nullopt;
  std::string_view stem = file_name.substr(0, file_name.size() - kExtension);
  std::string_view part = stem.substr(stem.size() - layout.size());

  FileStamp stamp;
  std::string covered(layout.size(), '\0');
  // Only a token's first place in the layout is read; covered marks it with "#" so the check below
  // skips it.
  for (const Field& field : kFields) {
    std::size_t at = layout.find(field.token);
    if (at == std::string_view::npos) continue;
    std::optional<int> value = Digits(part.substr(at, field.token.size()));
    if (!value || *value < field.min || *value > field.max) return std::nullopt;
    stamp.*field.member = *value;
    covered.replace(at, field.token.size(), field.token.size(), '#');
  }
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (covered[i] != '#' && part[i] != layout[i]) return std::nullopt;
  }
  std::chrono::year_month_day date{std::chrono::year{stamp.year},
                                   std::chrono::month{static_cast<unsigned>(stamp.month)},
                                   std::chrono::day{static_cast<unsigned>(stamp.day)}};
  // A day of 31 passes the range check in any month; ok() rejects it for a 30-day month. A layout
  // without "yyyy" leaves year 0, which ok() accepts.
  if (!date.ok()) return std::nullopt;
  return stamp;
}

}  // namespace quillmar::convert
