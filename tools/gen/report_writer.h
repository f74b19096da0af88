#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gen/faults.h"
#include "gen/options.h"
#include "gen/qso_plan.h"
#include "gen/stations.h"

namespace quillmar::gen {

inline constexpr size_t kFaultKinds = static_cast<size_t>(Fault::kClockShift) + 1;

struct WriteSummary {
  size_t files = 0;
  size_t qso_lines = 0;
  uint64_t bytes = 0;
  std::array<size_t, kFaultKinds> faults{};  // lines per fault kind, as in _truth.csv
};

// Writes one Cabrillo report per submitting station, each in the habits of a made-up
// logging program, plus _truth.csv and _stations.csv. Throws std::runtime_error when a
// file cannot be written.
WriteSummary WriteReports(const GenOptions& options, const std::vector<Station>& stations,
                          const QsoPlan& plan, const std::vector<Fault>& faults);

}  // namespace quillmar::gen
