/*
 * Holds the fixed band table and the mode names, and converts between calendar dates and minutes
 * since 1970-01-01 00:00 UTC. ParseDateTime checks the fields, then round-trips the date through
 * ToEpochMinutes and FromEpochMinutes to reject days past a month's end. FormatDateTime goes the
 * other way, into a fixed 15-character buffer. The calendar math treats March as month one, so the
 * leap day is the last day of its year, and counts whole 400-year eras of 146097 days.
 */
#include "gen/contest_model.h"

#include <charconv>

namespace quillmar::gen {
namespace {

// CW and phone segments follow the usual region 1 band plans; FM exists on VHF only.
constexpr std::array<BandInfo, kBandCount> kBands = {{
    {Band::k160, "160M", "", {{{1810, 1838}, {1843, 1990}, {0, 0}}}, 0.2, 2.0},
    {Band::k80, "80M", "", {{{3500, 3570}, {3600, 3790}, {0, 0}}}, 0.8, 4.0},
    {Band::k40, "40M", "", {{{7000, 7040}, {7060, 7195}, {0, 0}}}, 3.0, 5.0},
    {Band::k20, "20M", "", {{{14000, 14070}, {14130, 14340}, {0, 0}}}, 5.0, 2.0},
    {Band::k15, "15M", "", {{{21000, 21070}, {21160, 21440}, {0, 0}}}, 4.0, 0.5},
    {Band::k10, "10M", "", {{{28000, 28070}, {28400, 28690}, {0, 0}}}, 2.5, 0.1},
    {Band::k144, "2M", "144", {{{144020, 144150}, {144200, 144390}, {145200, 145575}}}, 3.0, 3.0},
    {Band::k432, "432", "432", {{{432020, 432150}, {432200, 432390}, {433400, 433575}}}, 1.5, 1.5},
}};

// Days from 1970-01-01 to the given date. 1970-01-01 itself gives 0: y becomes 1969, era 4, yoe
// 369, doy 306 and doe 135080, and 4 * 146097 + 135080 = 719468. Negative years round the era
// down.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil. The year is found with March as month 1, then moved on by one for
// January and February.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yoe + era * 400) + (m <= 2 ? 1 : 0);
}

// True only when the whole text is a number, so "12a" or an empty field fails.
bool ParseInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Writes exactly width digits, filled from the right and zero-padded; a value with more digits
// loses its leading ones.
void PutDigits(char* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

// Indexes kBands by the enum's value, so the table's rows must stay in the order of Band.
const BandInfo& InfoOf(Band band) { return kBands[static_cast<size_t>(band)]; }

std::string_view ModeField(Mode mode) {
  switch (mode) {
    case Mode::kCw:
      return "CW";
    case Mode::kPh:
      return "PH";
    case Mode::kFm:
      return "FM";
  }
  // Reached only for a value outside the enum.
  return "CW";
}

std::string_view ModeName(Mode mode) {
  switch (mode) {
    case Mode::kCw:
      return "cw";
    case Mode::kPh:
      return "ph";
    case Mode::kFm:
      return "fm";
  }
  return "cw";
}

std::optional<Mode> ModeFromName(std::string_view name) {
  for (Mode mode : {Mode::kCw, Mode::kPh, Mode::kFm}) {
    if (name == ModeName(mode)) return mode;
  }
  // An alias that is accepted on input but never produced by ModeName.
  if (name == "ssb") return Mode::kPh;
  return std::nullopt;
}

bool IsVhf(Band band) { return band == Band::k144 || band == Band::k432; }

std::optional<DateTime> ParseDateTime(std::string_view text) {
  // Length and separators are checked before any number is read, so 2024-3-16T12:00 fails at once.
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':') {
    return std::nullopt;
  }
  DateTime t;
  if (!ParseInt(text.substr(0, 4), t.year) || !ParseInt(text.substr(5, 2), t.month) ||
      !ParseInt(text.substr(8, 2), t.day) || !ParseInt(text.substr(11, 2), t.hour) ||
      !ParseInt(text.substr(14, 2), t.minute)) {
    return std::nullopt;
  }
  // Here the day is only checked for being positive; the round trip below catches a day too large.
  if (t.year < 1900 || t.year > 2999 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 ||
      t.minute > 59) {
    return std::nullopt;
  }
  // A day past the month's end would come back as another date.
  if (FromEpochMinutes(ToEpochMinutes(t)).day != t.day) return std::nullopt;
  return t;
}

int64_t ToEpochMinutes(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 1440 + t.hour * 60 + t.minute;
}

DateTime FromEpochMinutes(int64_t minutes) {
  // Division truncates toward zero, so a negative remainder moves the time to the previous day: -1
  // becomes day -1, minute 1439, which is 1969-12-31 23:59.
  int64_t days = minutes / 1440;
  int64_t rest = minutes % 1440;
  if (rest < 0) {
    rest += 1440;
    --days;
  }
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 60);
  t.minute = static_cast<int>(rest % 60);
  return t;
}

// Writes 15 characters and adds no terminating null.
void FormatDateTime(int64_t epoch_minutes, char* out) {
  const DateTime t = FromEpochMinutes(epoch_minutes);
  PutDigits(out, t.year, 4);
  out[4] = '-';
  PutDigits(out + 5, t.month, 2);
  out[7] = '-';
  PutDigits(out + 8, t.day, 2);
  out[10] = ' ';
  PutDigits(out + 11, t.hour, 2);
  PutDigits(out + 13, t.minute, 2);
}

}  // namespace quillmar::gen
