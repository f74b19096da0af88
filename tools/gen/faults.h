#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gen/options.h"
#include "gen/qso_plan.h"
#include "gen/stations.h"

namespace quillmar::gen {

enum class Fault : uint8_t {
  kNone,
  kBustedCall,
  kWrongSerial,
  kWrongExch,
  kWrongRst,
  kTimeShift,
  kWrongBand,
  kNotInLog,  // the correspondent's report lacks this QSO
  kOmitted,   // the other side of kNotInLog: this report lacks the line
  kDupe,      // the line repeats an earlier QSO
  kOutOfPeriod,
  kClockShift,  // every time of one report off by a constant (a PC clock in another zone)
};

// Name of a fault in _truth.csv.
std::string_view FaultName(Fault fault);

// Fault of each side of each QSO: entry 2 * k is station a's line of QSO k, 2 * k + 1
// station b's. Only stations that send a report get faults.
std::vector<Fault> AssignFaults(const GenOptions& options, const std::vector<Station>& stations,
                                const QsoPlan& plan);

}  // namespace quillmar::gen
