#pragma once

#include <cstdint>
#include <vector>

#include "gen/contest_model.h"
#include "gen/options.h"
#include "gen/stations.h"

namespace quillmar::gen {

enum class QsoKind : uint8_t {
  kNormal,
  kRepeated,     // a later QSO repeats it; kept free of faults so the repeat is clear
  kRepeat,       // the later one
  kOutOfPeriod,  // made before the start or after the end
};

// One QSO as it really happened, between stations a and b.
struct Qso {
  int32_t minute = 0;  // from the contest start; the contest holds minutes 0 .. length - 1
  uint32_t a = 0;
  uint32_t b = 0;
  uint32_t freq_khz = 0;
  uint32_t serial_a = 0;  // the serial number a sent
  uint32_t serial_b = 0;
  uint32_t earlier = 0;  // for a repeat: the QSO it repeats
  Band band = Band::k20;
  Mode mode = Mode::kCw;
  uint8_t rst_a = 0;  // report a sent, as an index into ReportText
  uint8_t rst_b = 0;
  QsoKind kind = QsoKind::kNormal;
};

// Report text for an index: 599, 589, ... on CW and 59, 58, ... on phone.
std::string_view ReportText(Mode mode, uint8_t index);
inline constexpr uint8_t kReportVariants = 5;

struct QsoPlan {
  std::vector<Qso> qsos;
  // Station s's QSOs in time order are by_station[offsets[s] .. offsets[s + 1]).
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> by_station;
};

// Lets the stations work each other: time slots of a few minutes, every station on one
// band and mode per slot, partners drawn among the stations on the same band and mode.
// Adds the repeats and out-of-period QSOs the fault rates ask for, then counts every
// station's serial numbers in time order.
QsoPlan PlanQsos(const GenOptions& options, const std::vector<Station>& stations);

}  // namespace quillmar::gen
