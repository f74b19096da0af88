/*
 * Builds the contest's stations: how many there are, which submit, their calls, places, exchanges,
 * categories and QSO targets. BuildStations draws from one Rng in a fixed order: pool shuffle,
 * submitter shuffle, then per station its placement, category and activity. Changing one draw
 * therefore shifts all later ones. Targets come last, because SetTargets needs every station's
 * bands and modes to know how many partners each could find. The field helpers are also used by
 * the report writer for headers and _stations.csv.
 */
#include "gen/stations.h"

#include <algorithm>
#include <cmath>

#include "gen/call_pool.h"
#include "gen/random.h"

namespace quillmar::gen {
namespace {

constexpr uint64_t kStreamStations = 1;

// Single-band entries crowd on the middle bands.
double SingleBandWeight(Band band) {
  switch (band) {
    case Band::k160:
      return 1;
    case Band::k80:
      return 2;
    case Band::k40:
      return 3;
    case Band::k20:
      return 4;
    case Band::k15:
      return 2;
    case Band::k10:
      return 1.5;
    case Band::k144:
      return 3;
    case Band::k432:
      return 1;
  }
  return 1;
}

uint8_t Bit(Mode mode) { return static_cast<uint8_t>(1 << static_cast<int>(mode)); }

uint8_t PickHfModes(const std::vector<Mode>& modes, Rng& rng) {
  uint8_t all = 0;
  for (Mode m : modes) all |= Bit(m);
  if (modes.size() < 2) return all;
  const double x = rng.Unit();
  if (x < 0.5) return all;
  if (x < 0.85 && (all & Bit(Mode::kCw))) return Bit(Mode::kCw);
  if (all & Bit(Mode::kPh)) return Bit(Mode::kPh);
  return all;
}

// Each mode is taken on its own chance: CW 0.45, phone 0.85, others 0.5. If none is taken, one is
// drawn at random, so a non-empty mode list never gives an empty mask.
uint8_t PickVhfModes(const std::vector<Mode>& modes, Rng& rng) {
  uint8_t mask = 0;
  for (Mode m : modes) {
    const double p = m == Mode::kCw ? 0.45 : (m == Mode::kPh ? 0.85 : 0.5);
    if (rng.Chance(p)) mask |= Bit(m);
  }
  return mask != 0 ? mask : Bit(modes[rng.Below(modes.size())]);
}

// Multi-op with chance 0.12. Only single-ops can be single-band, with chance 0.25 on HF and 0.5 on
// VHF. HF multi-ops are high power with chance 0.7 and VHF stations with 0.3. HF single-ops are
// split 35% high, 50% low and 15% QRP.
void PickCategory(const GenOptions& o, const std::vector<Band>& bands, Station& s, Rng& rng) {
  s.op = rng.Chance(0.12) ? OperatorClass::kMulti : OperatorClass::kSingle;
  const bool hf = o.kind == ContestKind::kHf;
  if (s.op == OperatorClass::kSingle && rng.Chance(hf ? 0.25 : 0.5)) {
    std::vector<double> weights;
    for (Band b : bands) weights.push_back(SingleBandWeight(b));
    s.only_band = bands[rng.Weighted(weights)];
  }
  s.mode_mask = hf ? PickHfModes(o.modes, rng) : PickVhfModes(o.modes, rng);
  const double x = rng.Unit();
  if (s.op == OperatorClass::kMulti || !hf) {
    s.power = x < (hf ? 0.7 : 0.3) ? Power::kHigh : Power::kLow;
  } else {
    s.power = x < 0.35 ? Power::kHigh : (x < 0.85 ? Power::kLow : Power::kQrp);
  }
}

// Mean 1, most stations small, a few big: 0.1 + 2.7 u^2 for u uniform in [0, 1).
double ActivityFactor(Rng& rng) {
  const double u = rng.Unit();
  // The result runs from 0.1 to 2.8. u = 0.5 gives 0.775, and the mean of u² is 1/3, which gives
  // the mean of 1.
  return 0.1 + 2.7 * u * u;
}

std::vector<const Region*> RegionsNear(GeoPoint center, double radius_km) {
  std::vector<const Region*> near;
  for (const Region& r : AllRegions()) {
    // The 50 km margin keeps regions whose centre lies just outside the disc, since stations near
    // its edge may still be nearest to them.
    if (ApproxDistanceKm(center, {r.lat, r.lon}) <= radius_km + 50) near.push_back(&r);
  }
  return near;
}

// Rejection sampling in the bounding square gives an even spread over the disc and accepts about
// π/4 of tries. Radius 0 returns the centre.
GeoPoint RandomPointInDisc(GeoPoint center, double radius_km, Rng& rng) {
  for (;;) {
    const double dx = (rng.Unit() * 2 - 1) * radius_km;
    const double dy = (rng.Unit() * 2 - 1) * radius_km;
    if (dx * dx + dy * dy <= radius_km * radius_km) return Offset(center, dx, dy);
  }
}

// A foreign station gets o.dx_exch and no region or position. A Russian one gets its region from
// its call and a position within 60 km of that region's centre.
void PlaceHf(const GenOptions& o, CallPool& pool, bool russian, Station& s, Rng& rng) {
  s.russian = russian;
  if (!russian) {
    s.call = pool.TakeForeign(rng);
    s.exch = o.dx_exch;
    return;
  }
  s.call = pool.TakeRussian(nullptr, rng);
  s.region = &RegionOfCall(s.call);
  s.exch = std::string(s.region->code);
  s.position = RandomPointInDisc({s.region->lat, s.region->lon}, 60, rng);
}

// Takes the nearest of the regions near the centre and draws a call for it. With no region near,
// the call is foreign and russian stays false. Either way the exchange is the position's locator.
void PlaceVhf(const GenOptions& o, CallPool& pool, const std::vector<const Region*>& near,
              Station& s, Rng& rng) {
  const GeoPoint center{o.center_lat, o.center_lon};
  s.position = RandomPointInDisc(center, o.radius_km, rng);
  if (near.empty()) {
    s.call = pool.TakeForeign(rng);
  } else {
    const Region* nearest = near.front();
    for (const Region* r : near) {
      if (ApproxDistanceKm(*s.position, {r->lat, r->lon}) <
          ApproxDistanceKm(*s.position, {nearest->lat, nearest->lon})) {
        nearest = r;
      }
    }
    s.call = pool.TakeRussian(nearest, rng);
    s.russian = true;
    s.region = nearest;
  }
  s.exch = MakeLocator(*s.position);
}

// How many QSOs a station could make at most: one per other station and band (and mode,
// where modes count apart) both can use. In a small contest this, not the station's
// zeal, limits its log.
std::vector<double> Capacities(const GenOptions& o, const std::vector<Band>& bands,
                               const std::vector<Station>& stations) {
  // With kBandMode each band and mode pair is its own slot. Otherwise each band is one slot, open
  // to a station that uses any contest mode.
  const bool by_mode = o.unique == Uniqueness::kBandMode;
  const size_t kinds = by_mode ? o.modes.size() : 1;
  const auto can = [&](const Station& s, size_t b, size_t m) {
    if (!s.Uses(bands[b])) return false;
    if (by_mode) return s.Uses(o.modes[m]);
    for (Mode mode : o.modes) {
      if (s.Uses(mode)) return true;
    }
    return false;
  };
  std::vector<double> count(bands.size() * kinds, 0);
  for (const Station& s : stations) {
    for (size_t b = 0; b < bands.size(); ++b) {
      for (size_t m = 0; m < kinds; ++m) count[b * kinds + m] += can(s, b, m) ? 1 : 0;
    }
  }
  std::vector<double> capacity(stations.size(), 0);
  for (size_t i = 0; i < stations.size(); ++i) {
    for (size_t b = 0; b < bands.size(); ++b) {
      for (size_t m = 0; m < kinds; ++m) {
        // count includes the station itself, hence the −1. With ten stations all on two bands,
        // each can make 18.
        if (can(stations[i], b, m)) capacity[i] += count[b * kinds + m] - 1;
      }
    }
  }
  return capacity;
}

// Targets follow the activity factors, scaled so that the reports hold --qsos lines on
// average, but stay within a share of what a station could make at all so that the
// pairing finds partners.
void SetTargets(const GenOptions& o, const std::vector<Band>& bands, const std::vector<double>& raw,
                std::vector<Station>& stations) {
  constexpr double kUsableShare = 0.8;
  const std::vector<double> capacity = Capacities(o, bands, stations);
  const double wanted = static_cast<double>(o.qsos) * o.reports;
  const auto submitted_sum = [&](double scale) {
    double sum = 0;
    for (size_t i = 0; i < stations.size(); ++i) {
      if (stations[i].submits) sum += std::min(raw[i] * scale, kUsableShare * capacity[i]);
    }
    return sum;
  };
  double lo = 0;
  double hi = 1;
  while (submitted_sum(hi) < wanted && hi < 1e12) hi *= 2;
  for (int k = 0; k < 60; ++k) {
    const double mid = (lo + hi) / 2;
    (submitted_sum(mid) < wanted ? lo : hi) = mid;
  }
  for (size_t i = 0; i < stations.size(); ++i) {
    const double target = std::min(raw[i] * hi, kUsableShare * capacity[i]);
    // Rounds to the nearest whole QSO and never goes below 1, even with a capacity of 0.
    // Non-submitters are scaled the same way but do not count toward wanted.
    stations[i].target_qsos = std::max(1, static_cast<int>(target + 0.5));
  }
}

}  // namespace

// Bands run from low to high, and the report writer picks neighbouring bands by this order.
std::vector<Band> ContestBands(ContestKind kind) {
  if (kind == ContestKind::kVhf) return {Band::k144, Band::k432};
  return {Band::k160, Band::k80, Band::k40, Band::k20, Band::k15, Band::k10};
}

std::string_view OperatorField(const Station& s) {
  return s.op == OperatorClass::kMulti ? "MULTI-OP" : "SINGLE-OP";
}

std::string_view BandField(const Station& s) {
  return s.only_band ? InfoOf(*s.only_band).category : "ALL";
}

// Counts only CW, phone and FM. A station using none of them reports FM.
std::string_view ModeCategoryField(const Station& s) {
  int count = 0;
  for (Mode m : {Mode::kCw, Mode::kPh, Mode::kFm}) count += s.Uses(m) ? 1 : 0;
  if (count > 1) return "MIXED";
  if (s.Uses(Mode::kCw)) return "CW";
  if (s.Uses(Mode::kPh)) return "SSB";
  return "FM";
}

std::string_view PowerField(const Station& s) {
  switch (s.power) {
    case Power::kHigh:
      return "HIGH";
    case Power::kLow:
      return "LOW";
    case Power::kQrp:
      return "QRP";
  }
  return "LOW";
}

std::string CategoryFolder(const Station& s) {
  if (s.op == OperatorClass::kMulti) return "MO";
  return "SO-" + std::string(BandField(s));
}

StationSet BuildStations(const GenOptions& o) {
  Rng rng(MixSeed(o.seed, kStreamStations));
  CallPool pool;
  pool.LoadFile(o.calls_path);
  pool.Shuffle(rng);
  const int total =
      static_cast<int>(std::ceil(static_cast<double>(o.reports) / (1.0 - o.nolog_share) - 1e-9));
  const std::vector<Band> bands = ContestBands(o.kind);
  const std::vector<const Region*> near = RegionsNear({o.center_lat, o.center_lon}, o.radius_km);

  StationSet set;
  set.calls_from_file = pool.from_file();
  set.stations.resize(static_cast<size_t>(total));
  std::vector<uint32_t> order(set.stations.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  rng.Shuffle(std::span<uint32_t>(order));
  // Submitters are chosen through the shuffled order, so they are spread over the indices.
  for (int i = 0; i < o.reports; ++i) set.stations[order[static_cast<size_t>(i)]].submits = true;

  // On HF the first russians indices are Russian; because submitters were shuffled, Russians and
  // others submit alike.
  const int russians = static_cast<int>(o.ru_share * total + 0.5);
  std::vector<double> raw(set.stations.size());
  for (size_t i = 0; i < set.stations.size(); ++i) {
    Station& s = set.stations[i];
    if (o.kind == ContestKind::kHf) {
      PlaceHf(o, pool, static_cast<int>(i) < russians, s, rng);
    } else {
      PlaceVhf(o, pool, near, s, rng);
    }
    PickCategory(o, bands, s, rng);
    double factor = ActivityFactor(rng);
    // Multi-ops are scaled up, single-band entries down, and non-submitters down the most, before
    // SetTargets scales them all together.
    if (s.op == OperatorClass::kMulti) factor *= 1.6;
    if (s.only_band) factor *= 0.6;
    if (!s.submits) factor *= 0.35;
    raw[i] = factor;
  }
  SetTargets(o, bands, raw, set.stations);
  return set;
}

}  // namespace quillmar::gen
