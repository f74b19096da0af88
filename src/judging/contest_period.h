#pragma once
// Whether a QSO's own date and time lie inside the contest: day 1 from its start minute S1
// for the tours' length N·T, and the same on day 2 when the contest has a second day.

#include <optional>
#include <string>
#include <string_view>

#include "contest/choose.h"

namespace quillmar::judging {

enum class PeriodStatus {
  kInside,
  kOutsideTime,  // on a contest day, but before its start or after its end
  kOutsideDate,  // on a day that is no contest day
};

class ContestPeriod {
 public:
  // `end_slack` widens the end limits by that many minutes (listeners' reports end one
  // minute later than ordinary ones).
  explicit ContestPeriod(const contest::ContestSetup& setup, int end_slack = 0);

  // Classifies a date cell (YYYY-MM-DD) and a time cell (HHMM). Throws ConversionError when
  // the day, month, year, hours or minutes are not integers.
  PeriodStatus Classify(std::string_view date, std::string_view time) const;

  // "5-3-2021" of a date cell: day, month and year without leading zeros. Throws.
  static std::string DayText(std::string_view date);

  // False when the configuration gives no tour length (the period then has no end).
  bool HasEnd() const { return length_.has_value(); }

 private:
  std::string day1_;
  int s1_ = 0;
  bool second_day_ = false;
  std::string day2_;
  int s2_ = 0;
  std::optional<int> length_;  // N·T minutes
  int end_slack_ = 0;
};

}  // namespace quillmar::judging
