#include "app/band_plan.h"

#include <string>

#include "core/numbers.h"

namespace quillmar::app {

int BandOfValue(double value) {
  int band = -1;
  for (const BandRow& row : kBandPlan) {
    if (static_cast<double>(row.lower) <= value && value <= static_cast<double>(row.upper)) {
      band = row.band;
    }
  }
  return band;
}

int BandOfFrequency(std::string_view text) {
  // Only "." separates decimals here; "14,025" is not a frequency.
  if (text.find(',') != std::string_view::npos) {
    throw BadFrequency("'" + std::string(text) + "' is not a valid floating point value");
  }
  auto value = core::ParseDouble(text);
  if (!value) throw BadFrequency("'" + std::string(text) + "' is not a valid floating point value");
  return BandOfValue(*value);
}

int BandOfFrequencyOrNone(std::string_view text) {
  try {
    return BandOfFrequency(text);
  } catch (const BadFrequency&) {
    return -1;
  }
}

core::Table BandPlanTable() {
  core::Table t(kBandCount, 3);
  for (const BandRow& row : kBandPlan) {
    t.SetRow(static_cast<std::size_t>(row.band),
             {std::to_string(row.band), std::to_string(row.lower), std::to_string(row.upper)});
  }
  return t;
}

}  // namespace quillmar::app
