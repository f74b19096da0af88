/*
 * Decides, for each side of each planned QSO, the one fault that side's log line carries, using
 * its own random stream so that a seed repeats its choices. Repeats and out-of-period QSOs get
 * their fixed faults. Other sides may first draw a not-in-log pair, which marks the
 * correspondent's line omitted, and then one uniform draw picks among the six one-sided faults by
 * their rates.
 */
#include "gen/faults.h"

#include <array>

#include "gen/random.h"

namespace quillmar::gen {
namespace {

constexpr uint64_t kStreamFaults = 5;

}  // namespace

std::string_view FaultName(Fault fault) {
  switch (fault) {
    case Fault::kNone:
      return "none";
    case Fault::kBustedCall:
      return "busted_call";
    case Fault::kWrongSerial:
      return "wrong_serial";
    case Fault::kWrongExch:
      return "wrong_exch";
    case Fault::kWrongRst:
      return "wrong_rst";
    case Fault::kTimeShift:
      return "time_shift";
    case Fault::kWrongBand:
      return "wrong_band";
    case Fault::kNotInLog:
      return "not_in_log";
    case Fault::kOmitted:
      return "omitted";
    case Fault::kDupe:
      return "dupe";
    case Fault::kOutOfPeriod:
      return "out_of_period";
    case Fault::kClockShift:
      return "clock_shift";
  }
  return "none";
}

std::vector<Fault> AssignFaults(const GenOptions& o, const std::vector<Station>& stations,
                                const QsoPlan& plan) {
  // The draws come from one Rng made from the seed and kStreamFaults, in QSO and side order;
  // adding or reordering a draw changes every later choice.
  Rng rng(MixSeed(o.seed, kStreamFaults));
  const FaultRates& r = o.rates;
  const std::array<Fault, 6> kinds = {Fault::kBustedCall, Fault::kWrongSerial, Fault::kWrongExch,
                                      Fault::kWrongRst,   Fault::kTimeShift,   Fault::kWrongBand};
  const std::array<double, 6> rates = {r.busted_call, r.wrong_serial, r.wrong_exch,
                                       r.wrong_rst,   r.time_shift,   r.wrong_band};
  const bool two_bands = ContestBands(o.kind).size() > 1;

  std::vector<Fault> faults(plan.qsos.size() * 2, Fault::kNone);
  for (size_t k = 0; k < plan.qsos.size(); ++k) {
    const Qso& q = plan.qsos[k];
    const std::array<uint32_t, 2> side_station = {q.a, q.b};
    for (size_t side = 0; side < 2; ++side) {
      const size_t at = 2 * k + side;
      if (!stations[side_station[side]].submits) continue;
      if (q.kind == QsoKind::kRepeat) {
        faults[at] = Fault::kDupe;
        continue;
      }
      if (q.kind == QsoKind::kOutOfPeriod) {
        faults[at] = Fault::kOutOfPeriod;
        continue;
      }
      // What a repeat repeats stays clean, or the repeat would no longer look like one.
      if (q.kind == QsoKind::kRepeated || faults[at] != Fault::kNone) continue;
      // Needs both sides to submit and the other line to be still clean. When side a takes it,
      // side b's turn finds kOmitted already set and skips.
      const size_t other = 2 * k + (1 - side);
      if (stations[side_station[1 - side]].submits && faults[other] == Fault::kNone &&
          rng.Chance(r.not_in_log)) {
        faults[at] = Fault::kNotInLog;
        faults[other] = Fault::kOmitted;
        continue;
      }
      // The rates are consecutive slices of [0,1). With the defaults, x = 0.03 misses busted_call
      // (0.02), leaves 0.01 and lands in wrong_serial. An x past their sum gives no fault, and a
      // wrong_band hit in a one-band contest also leaves the line clean.
      double x = rng.Unit();
      for (size_t i = 0; i < kinds.size(); ++i) {
        if (x < rates[i]) {
          if (kinds[i] != Fault::kWrongBand || two_bands) faults[at] = kinds[i];
          break;
        }
        x -= rates[i];
      }
    }
  }
  return faults;
}

}  // namespace quillmar::gen
