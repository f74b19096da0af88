#include "judging/contest_period.h"

#include "contest/contest_config.h"
#include "core/numbers.h"
#include "judging/exchange_rules.h"

namespace quillmar::judging {

ContestPeriod::ContestPeriod(const contest::ContestSetup& setup, int end_slack)
    : day1_(setup.derived.day1_text),
      s1_(setup.derived.s1),
      second_day_(setup.derived.second_day),
      day2_(setup.derived.day2_text),
      s2_(setup.derived.s2),
      end_slack_(end_slack) {
  int tours = setup.config.Int(contest::ConfKey::kKolwoTurs);
  int minutes = setup.config.Int(contest::ConfKey::kDlitelTur);
  // A configuration without a tour length (DlitelTur -1) would put the end of the period
  // before its start and throw out every QSO of the contest; such a period has no end.
  if (tours >= 1 && minutes >= 1) length_ = tours * minutes;
}

std::string ContestPeriod::DayText(std::string_view date) {
  auto part = [&](std::size_t pos, std::size_t len) {
    auto v = core::ParseInt32(pos < date.size() ? date.substr(pos, len) : std::string_view());
    if (!v) throw ConversionError("'" + std::string(date) + "' is not a valid date");
    return *v;
  };
  int day = part(8, 2);
  int month = part(5, 2);
  int year = part(0, 4);
  return std::to_string(day) + "-" + std::to_string(month) + "-" + std::to_string(year);
}

PeriodStatus ContestPeriod::Classify(std::string_view date, std::string_view time) const {
  std::string day = DayText(date);
  int t = MinuteOfDay(time);
  bool on_day1 = day == day1_;
  bool on_day2 = second_day_ && day == day2_;
  if (!on_day1 && !on_day2) return PeriodStatus::kOutsideDate;
  // A day-2 QSO before the day's start is as far outside as a day-1 QSO before S1.
  auto within = [&](int start) {
    return t >= start && (!length_ || t <= start + *length_ - 1 + end_slack_);
  };
  if ((on_day1 && within(s1_)) || (on_day2 && within(s2_))) return PeriodStatus::kInside;
  return PeriodStatus::kOutsideTime;
}

}  // namespace quillmar::judging
