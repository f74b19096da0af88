#include "app/band_plan.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "contest/schema.h"
#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::app {

static_assert(static_cast<int>(std::size(contest::kBandFlags)) == kBandCount,
              "a contest has one band switch per band of the plan");

int BandOfValue(double value) {
  int band = -1;
  for (const BandRow& row : kBandPlan) {
    if (static_cast<double>(row.lower) <= value && value <= static_cast<double>(row.upper)) {
      band = row.band;
    }
  }
  return band;
}

namespace {

// Most frequencies are whole kilohertz: those are read without the general number reader,
// since every QSO passes here several times while it is scored. The value is the one the
// general reader gives.
std::optional<int> WholeKhzBand(std::string_view text) {
  std::string_view digits = core::Trim(text);
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return BandOfValue(static_cast<double>(value));
}

}  // namespace

int BandOfFrequency(std::string_view text) {
  if (auto band = WholeKhzBand(text)) return *band;
  // Only "." separates decimals here; "14,025" is not a frequency.
  if (text.find(',') != std::string_view::npos) {
    throw BadFrequency("'" + std::string(text) + "' is not a valid floating point value");
  }
  auto value = core::ParseDouble(text);
  if (!value) throw BadFrequency("'" + std::string(text) + "' is not a valid floating point value");
  return BandOfValue(*value);
}

int BandOfFrequencyOrNone(std::string_view text) {
  // The same reading as BandOfFrequency without an exception for every unreadable cell.
  if (auto band = WholeKhzBand(text)) return *band;
  if (text.find(',') != std::string_view::npos) return -1;
  auto value = core::ParseDouble(text);
  return value ? BandOfValue(*value) : -1;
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
