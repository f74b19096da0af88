#include "gen/qso_plan.h"

#include <algorithm>
#include <array>
#include <optional>

#include "gen/random.h"

namespace quillmar::gen {
namespace {

constexpr uint64_t kStreamSchedule = 2;
constexpr uint64_t kStreamPairing = 3;
constexpr uint64_t kStreamExtras = 4;
constexpr uint64_t kStreamLeftovers = 7;
constexpr int kMinSlotMinutes = 10;
constexpr int kQsosPerSlot = 8;
constexpr int kStationsPerCombo = 16;
constexpr int kPartnerTries = 8;
constexpr int kCommonSlotTries = 24;
constexpr int kLoneSlotTries = 16;
constexpr size_t kLookAhead = 16;  // QSOs fetched ahead when walking a station's list

// Open-addressing set of non-zero 64-bit keys; the pairing asks it once per QSO, so it
// must stay cheap at millions of entries.
class KeySet {
 public:
  explicit KeySet(size_t expected) {
    size_t capacity = 1024;
    while (capacity < expected * 2) capacity *= 2;
    slots_.assign(capacity, 0);
  }

  bool Contains(uint64_t key) const {
    for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }

  void Insert(uint64_t key) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return;
      if (slots_[i] == 0) {
        slots_[i] = key;
        ++size_;
        return;
      }
    }
  }

 private:
  size_t Home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 17) & (slots_.size() - 1);
  }

  void Grow() {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    size_ = 0;
    for (uint64_t key : old) {
      if (key != 0) Insert(key);
    }
  }

  std::vector<uint64_t> slots_;
  size_t size_ = 0;
};

struct Combo {
  Band band;
  Mode mode;
  bool operator==(const Combo&) const = default;
};

struct StationSlot {
  int slot;
  uint8_t index;  // into the planner's combos_
};

struct SlotEntry {
  uint32_t station;
  uint16_t quota;
  uint8_t group;  // band * kModeCount + mode
};

class Planner {
 public:
  Planner(const GenOptions& o, const std::vector<Station>& stations)
      : o_(o),
        stations_(stations),
        bands_(ContestBands(o.kind)),
        slot_count_(SlotCount(o, stations)),
        used_(ExpectedQsos(stations)),
        made_(stations.size(), 0) {
    for (Band b : bands_) {
      for (Mode m : o.modes) combos_.push_back({b, m});
    }
  }

  QsoPlan Run() {
    BuildSchedule();
    Pair();
    PairLeftovers();
    AddExtras();
    Index();
    return std::move(plan_);
  }

 private:
  static size_t ExpectedQsos(const std::vector<Station>& stations) {
    size_t sum = 0;
    for (const Station& s : stations) sum += static_cast<size_t>(s.target_qsos);
    return sum / 2 + 16;
  }

  // Slots short enough for band changes in a big contest, long enough in a small one that
  // a station meets most others in a slot.
  static int SlotCount(const GenOptions& o, const std::vector<Station>& stations) {
    double sum = 0;
    for (const Station& s : stations) sum += s.target_qsos;
    const double average = stations.empty() ? 0 : sum / static_cast<double>(stations.size());
    const int most = std::max(1, o.minutes / kMinSlotMinutes);
    return std::clamp(static_cast<int>(average / kQsosPerSlot + 0.5), 1, most);
  }

  int SlotStart(int slot) const { return slot * o_.minutes / slot_count_; }

  // 1 around noon UTC, 0 around midnight, in between at dawn and dusk.
  double Daylight(int slot) const {
    const int64_t at = ToEpochMinutes(o_.start) + SlotStart(slot);
    const int hour = static_cast<int>(((at % 1440) + 1440) % 1440 / 60);
    if (hour >= 8 && hour < 16) return 1;
    if (hour >= 20 || hour < 4) return 0;
    return hour < 8 ? (hour - 4) / 4.0 : (20 - hour) / 4.0;
  }

  uint64_t Key(uint32_t x, uint32_t y, Band band, Mode mode) const {
    const uint64_t lo = std::min(x, y);
    const uint64_t hi = std::max(x, y);
    const uint64_t kind =
        o_.unique == Uniqueness::kBand
            ? static_cast<uint64_t>(band)
            : static_cast<uint64_t>(band) * kModeCount + static_cast<uint64_t>(mode);
    return (lo << 27) | (hi << 5) | (kind + 1);
  }

  std::vector<int> ActiveSlots(const Station& s, Rng& rng) const {
    const int rate = rng.Between(5, 12);
    const int wanted = std::clamp((s.target_qsos + rate - 1) / rate, 1, slot_count_);
    const int shortest = std::max(1, slot_count_ / 12);
    const int longest = std::max(shortest, slot_count_ / 4);
    std::vector<uint8_t> active(static_cast<size_t>(slot_count_), 0);
    int covered = 0;
    while (covered < wanted) {
      const int start = static_cast<int>(rng.Below(static_cast<uint64_t>(slot_count_)));
      const int length = rng.Between(shortest, longest);
      for (int k = start; k < std::min(slot_count_, start + length) && covered < wanted; ++k) {
        if (!active[static_cast<size_t>(k)]) {
          active[static_cast<size_t>(k)] = 1;
          ++covered;
        }
      }
    }
    std::vector<int> slots;
    for (int k = 0; k < slot_count_; ++k) {
      if (active[static_cast<size_t>(k)]) slots.push_back(k);
    }
    return slots;
  }

  double ComboWeight(Combo c, int slot) const {
    const BandInfo& info = InfoOf(c.band);
    const double day = Daylight(slot);
    const double band = info.night_weight + (info.day_weight - info.night_weight) * day;
    return band * (c.mode == Mode::kFm ? 0.5 : 1.0);
  }

  // The band and mode combinations in use during a slot. Few stations crowd on few
  // combinations, as in a small contest, so that they still find each other.
  std::vector<Combo> SlotCombos(int slot, int active, Rng& rng) const {
    std::vector<Combo> pool = combos_;
    std::vector<double> weights;
    for (Combo c : pool) weights.push_back(ComboWeight(c, slot));
    const size_t wanted =
        std::clamp<size_t>(static_cast<size_t>(active / kStationsPerCombo), 1, pool.size());
    std::vector<Combo> chosen;
    while (chosen.size() < wanted) {
      const size_t at = rng.Weighted(weights);
      chosen.push_back(pool[at]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
      weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return chosen;
  }

  uint8_t IndexOf(Combo c) const {
    uint8_t index = 0;
    while (!(combos_[index] == c)) ++index;
    return index;
  }

  // A long slot is cut into one window per band and mode, in an order of its own, and a
  // QSO falls into its window: a station that worked several bands in a slot then
  // changes band a few times, not at every QSO.
  int Minute(int slot, Combo c, Rng& rng) const {
    const int begin = SlotStart(slot);
    const int length = SlotStart(slot + 1) - begin;
    const int windows = static_cast<int>(combos_.size());
    if (length < 2 * windows)
      return begin + static_cast<int>(rng.Below(static_cast<uint64_t>(length)));
    const int rank = window_rank_[static_cast<size_t>(slot)][IndexOf(c)];
    const int from = begin + rank * length / windows;
    const int to = begin + (rank + 1) * length / windows;
    return from + static_cast<int>(rng.Below(static_cast<uint64_t>(to - from)));
  }

  Combo PickCombo(const Station& s, const std::vector<Combo>& in_use, int slot,
                  std::optional<Combo> previous, Rng& rng) const {
    std::vector<Combo> usable;
    for (Combo c : in_use) {
      if (s.Uses(c.band) && s.Uses(c.mode)) usable.push_back(c);
    }
    if (previous && rng.Chance(0.5)) {
      for (Combo c : usable) {
        if (c == *previous) return c;
      }
    }
    if (usable.empty()) {
      for (Combo c : combos_) {
        if (s.Uses(c.band) && s.Uses(c.mode)) usable.push_back(c);
      }
    }
    std::vector<double> weights;
    for (Combo c : usable) weights.push_back(ComboWeight(c, slot));
    return usable[rng.Weighted(weights)];
  }

  void BuildSchedule() {
    Rng rng(MixSeed(o_.seed, kStreamSchedule));
    std::vector<std::vector<int>> active(stations_.size());
    std::vector<int> active_count(static_cast<size_t>(slot_count_), 0);
    for (size_t id = 0; id < stations_.size(); ++id) {
      active[id] = ActiveSlots(stations_[id], rng);
      for (int k : active[id]) ++active_count[static_cast<size_t>(k)];
    }
    in_use_.assign(static_cast<size_t>(slot_count_), {});
    window_rank_.assign(static_cast<size_t>(slot_count_), {});
    for (int k = 0; k < slot_count_; ++k) {
      in_use_[static_cast<size_t>(k)] = SlotCombos(k, active_count[static_cast<size_t>(k)], rng);
      std::vector<int>& rank = window_rank_[static_cast<size_t>(k)];
      for (size_t i = 0; i < combos_.size(); ++i) rank.push_back(static_cast<int>(i));
      rng.Shuffle(std::span<int>(rank));
    }
    schedule_.assign(static_cast<size_t>(slot_count_), {});
    timeline_.assign(stations_.size(), {});
    for (uint32_t id = 0; id < stations_.size(); ++id) {
      const Station& s = stations_[id];
      const std::vector<int>& slots = active[id];
      std::vector<uint16_t> quota(slots.size(), 0);
      for (int q = 0; q < s.target_qsos; ++q) ++quota[rng.Below(slots.size())];
      std::optional<Combo> previous;
      for (size_t k = 0; k < slots.size(); ++k) {
        const int slot = slots[k];
        const Combo c = PickCombo(s, in_use_[static_cast<size_t>(slot)], slot, previous, rng);
        previous = c;
        timeline_[id].push_back({slot, IndexOf(c)});
        if (quota[k] == 0) continue;
        const auto group =
            static_cast<uint8_t>(static_cast<int>(c.band) * kModeCount + static_cast<int>(c.mode));
        schedule_[static_cast<size_t>(slot)].push_back({id, quota[k], group});
      }
    }
  }

  uint32_t Frequency(Band band, Mode mode, Rng& rng) const {
    const FreqRange r = InfoOf(band).ranges[static_cast<size_t>(mode)];
    return static_cast<uint32_t>(rng.Between(r.low_khz, r.high_khz));
  }

  uint8_t Report(Rng& rng) const {
    return rng.Chance(0.9) ? 0 : static_cast<uint8_t>(rng.Between(1, kReportVariants - 1));
  }

  void AddQso(uint32_t a, uint32_t b, Band band, Mode mode, int minute, Rng& rng) {
    Qso q;
    q.minute = minute;
    q.a = a;
    q.b = b;
    q.band = band;
    q.mode = mode;
    q.freq_khz = Frequency(band, mode, rng);
    q.rst_a = Report(rng);
    q.rst_b = Report(rng);
    plan_.qsos.push_back(q);
    used_.Insert(Key(a, b, band, mode));
    ++made_[a];
    ++made_[b];
  }

  // What a station could not place in one slot it tries again in its next slot on the
  // air, so that its QSOs stay on its own bands and times.
  void Pair() {
    Rng rng(MixSeed(o_.seed, kStreamPairing));
    std::array<std::vector<uint32_t>, kBandCount * kModeCount> stubs;
    std::vector<int> carried(stations_.size(), 0);
    std::vector<uint32_t> unpaired;
    for (int slot = 0; slot < slot_count_; ++slot) {
      for (const SlotEntry& e : schedule_[static_cast<size_t>(slot)]) {
        const auto count = static_cast<size_t>(e.quota + carried[e.station]);
        carried[e.station] = 0;
        stubs[e.group].insert(stubs[e.group].end(), count, e.station);
      }
      for (size_t g = 0; g < stubs.size(); ++g) {
        const auto band = static_cast<Band>(g / kModeCount);
        const auto mode = static_cast<Mode>(g % kModeCount);
        unpaired.clear();
        PairGroup(stubs[g], slot, {band, mode}, unpaired, rng);
        for (uint32_t id : unpaired) ++carried[id];
        stubs[g].clear();
      }
    }
  }

  void PairGroup(std::vector<uint32_t>& v, int slot, Combo c, std::vector<uint32_t>& unpaired,
                 Rng& rng) {
    rng.Shuffle(std::span<uint32_t>(v));
    size_t i = 0;
    while (i < v.size()) {
      const uint32_t a = v[i];
      bool found = false;
      for (int t = 0; t < kPartnerTries && !found && i + 1 < v.size(); ++t) {
        const size_t j = t == 0 ? i + 1 : i + 1 + rng.Below(v.size() - i - 1);
        if (v[j] != a && !used_.Contains(Key(a, v[j], c.band, c.mode))) {
          std::swap(v[i + 1], v[j]);
          found = true;
        }
      }
      if (!found) {
        unpaired.push_back(a);
        ++i;
        continue;
      }
      AddQso(a, v[i + 1], c.band, c.mode, Minute(slot, c, rng), rng);
      i += 2;
    }
  }

  struct Placement {
    Combo combo;
    int minute;
  };

  bool Usable(uint32_t a, uint32_t b, Combo c) const {
    return stations_[a].Uses(c.band) && stations_[a].Uses(c.mode) && stations_[b].Uses(c.band) &&
           stations_[b].Uses(c.mode) && !used_.Contains(Key(a, b, c.band, c.mode));
  }

  // Bit i set: a and b may still work each other on combos_[i].
  uint32_t UsableMask(uint32_t a, uint32_t b) const {
    uint32_t mask = 0;
    for (size_t i = 0; i < combos_.size(); ++i) {
      if (Usable(a, b, combos_[i])) mask |= 1U << i;
    }
    return mask;
  }

  static const StationSlot* SlotOf(const std::vector<StationSlot>& timeline, int slot) {
    const auto it =
        std::lower_bound(timeline.begin(), timeline.end(), slot,
                         [](const StationSlot& x, int wanted) { return x.slot < wanted; });
    return it != timeline.end() && it->slot == slot ? &*it : nullptr;
  }

  // A time and a band and mode for a QSO of a and b, disturbing their logs as little as
  // possible: best when both are on the air on the same band and mode; else when one of
  // them is on the air and the other is not (the other comes on for a moment: an odd
  // QSO, but no band change in the middle of a run); else on either one's band and mode;
  // else on any both can use.
  std::optional<Placement> Place(uint32_t a, uint32_t b, Rng& rng) const {
    const uint32_t usable = UsableMask(a, b);
    if (usable == 0) return std::nullopt;
    const auto open = [usable](const StationSlot& s) { return (usable >> s.index) & 1U; };
    const std::vector<StationSlot>& mine = timeline_[a];
    const std::vector<StationSlot>& theirs = timeline_[b];
    for (int t = 0; t < kCommonSlotTries; ++t) {
      const StationSlot& at = mine[rng.Below(mine.size())];
      const StationSlot* other = SlotOf(theirs, at.slot);
      if (other != nullptr && other->index == at.index && open(at))
        return At(at.slot, at.index, rng);
    }
    for (int t = 0; t < kLoneSlotTries; ++t) {
      const bool mine_first = t % 2 == 0;
      const std::vector<StationSlot>& on = mine_first ? mine : theirs;
      const StationSlot& at = on[rng.Below(on.size())];
      if (open(at) && SlotOf(mine_first ? theirs : mine, at.slot) == nullptr) {
        return At(at.slot, at.index, rng);
      }
    }
    const StationSlot& at = mine[rng.Below(mine.size())];
    if (open(at)) return At(at.slot, at.index, rng);
    if (const StationSlot* other = SlotOf(theirs, at.slot); other != nullptr && open(*other)) {
      return At(at.slot, other->index, rng);
    }
    std::vector<uint8_t> left;
    for (size_t i = 0; i < combos_.size(); ++i) {
      if ((usable >> i) & 1U) left.push_back(static_cast<uint8_t>(i));
    }
    return At(at.slot, left[rng.Below(left.size())], rng);
  }

  Placement At(int slot, uint8_t index, Rng& rng) const {
    return Placement{combos_[index], Minute(slot, combos_[index], rng)};
  }

  // Quota left over where a band was too thin is paired across bands, so that small
  // contests reach their size too; most such QSOs still keep one side on its band.
  void PairLeftovers() {
    Rng rng(MixSeed(o_.seed, kStreamLeftovers));
    std::vector<uint32_t> stubs;
    for (uint32_t id = 0; id < stations_.size(); ++id) {
      for (int k = made_[id]; k < stations_[id].target_qsos; ++k) stubs.push_back(id);
    }
    rng.Shuffle(std::span<uint32_t>(stubs));
    std::vector<uint32_t> unpaired;
    size_t i = 0;
    while (i < stubs.size()) {
      const uint32_t a = stubs[i];
      bool found = false;
      for (int t = 0; t < kPartnerTries && !found && i + 1 < stubs.size(); ++t) {
        const size_t j = t == 0 ? i + 1 : i + 1 + rng.Below(stubs.size() - i - 1);
        if (stubs[j] == a) continue;
        if (const std::optional<Placement> p = Place(a, stubs[j], rng)) {
          std::swap(stubs[i + 1], stubs[j]);
          AddQso(a, stubs[i + 1], p->combo.band, p->combo.mode, p->minute, rng);
          found = true;
        }
      }
      if (!found) unpaired.push_back(a);
      i += found ? 2 : 1;
    }
    PairWithAnyone(unpaired, rng);
  }

  // The last stubs often belong to a few busy stations that have run out of partners
  // with quota left; they get partners drawn by activity, who then log a QSO or so more
  // than they aimed at.
  void PairWithAnyone(const std::vector<uint32_t>& stubs, Rng& rng) {
    std::vector<double> cumulative(stations_.size());
    double sum = 0;
    for (size_t k = 0; k < stations_.size(); ++k) {
      sum += stations_[k].target_qsos;
      cumulative[k] = sum;
    }
    for (const uint32_t a : stubs) {
      for (int t = 0; t < kPartnerTries; ++t) {
        const double x = rng.Unit() * sum;
        const auto b = static_cast<uint32_t>(
            std::upper_bound(cumulative.begin(), cumulative.end(), x) - cumulative.begin());
        if (b >= stations_.size() || b == a) continue;
        if (const std::optional<Placement> p = Place(a, b, rng)) {
          AddQso(a, b, p->combo.band, p->combo.mode, p->minute, rng);
          break;
        }
      }
    }
  }

  // Repeats and QSOs outside the period are real QSOs, so both sides log them.
  void AddExtras() {
    Rng rng(MixSeed(o_.seed, kStreamExtras));
    const size_t base = plan_.qsos.size();
    for (size_t k = 0; k < base; ++k) {
      if (rng.Chance(o_.rates.dupe) && plan_.qsos[k].kind == QsoKind::kNormal &&
          plan_.qsos[k].minute < o_.minutes - 1) {
        AddRepeat(static_cast<uint32_t>(k), rng);
      }
      if (rng.Chance(o_.rates.out_of_period)) AddOutOfPeriod(plan_.qsos[k], rng);
    }
  }

  void AddRepeat(uint32_t k, Rng& rng) {
    Qso repeat = plan_.qsos[k];
    const int room = o_.minutes - 1 - repeat.minute;
    repeat.minute += 1 + static_cast<int>(rng.Below(static_cast<uint64_t>(std::min(room, 240))));
    repeat.rst_a = Report(rng);
    repeat.rst_b = Report(rng);
    repeat.kind = QsoKind::kRepeat;
    repeat.earlier = k;
    plan_.qsos[k].kind = QsoKind::kRepeated;
    plan_.qsos.push_back(repeat);
  }

  void AddOutOfPeriod(Qso near, Rng& rng) {
    const uint32_t a = near.a;
    for (int t = 0; t < 10; ++t) {
      const auto b = static_cast<uint32_t>(rng.Below(stations_.size()));
      const Station& sb = stations_[b];
      if (b == a || !sb.Uses(near.band) || !sb.Uses(near.mode) ||
          used_.Contains(Key(a, b, near.band, near.mode))) {
        continue;
      }
      const int off = 1 + static_cast<int>(rng.Below(30));
      const int minute = rng.Chance(0.5) ? -off : o_.minutes - 1 + off;
      AddQso(a, b, near.band, near.mode, minute, rng);
      plan_.qsos.back().kind = QsoKind::kOutOfPeriod;
      return;
    }
  }

  // Serial numbers count each station's QSOs in time order; ties keep the order in
  // which the QSOs were made up, so a repeat never comes before what it repeats.
  void Index() {
    std::vector<Qso>& qsos = plan_.qsos;
    plan_.offsets.assign(stations_.size() + 1, 0);
    for (const Qso& q : qsos) {
      ++plan_.offsets[q.a + 1];
      ++plan_.offsets[q.b + 1];
    }
    for (size_t s = 0; s < stations_.size(); ++s) plan_.offsets[s + 1] += plan_.offsets[s];
    // Sorting keys that carry the minute avoids a jump into the QSO array per comparison.
    std::vector<uint64_t> keys(plan_.offsets.back());
    std::vector<uint32_t> fill(plan_.offsets.begin(), plan_.offsets.end() - 1);
    for (uint32_t k = 0; k < qsos.size(); ++k) {
      const uint64_t key =
          (static_cast<uint64_t>(static_cast<uint32_t>(qsos[k].minute) ^ 0x80000000U) << 32) | k;
      keys[fill[qsos[k].a]++] = key;
      keys[fill[qsos[k].b]++] = key;
    }
    plan_.by_station.assign(keys.size(), 0);
    for (size_t s = 0; s < stations_.size(); ++s) {
      const size_t first = plan_.offsets[s];
      const size_t last = plan_.offsets[s + 1];
      std::sort(keys.begin() + static_cast<std::ptrdiff_t>(first),
                keys.begin() + static_cast<std::ptrdiff_t>(last));
      uint32_t serial = 0;
      for (size_t at = first; at < last; ++at) {
        const auto k = static_cast<uint32_t>(keys[at]);
        plan_.by_station[at] = k;
        if (at + kLookAhead < last) {
          __builtin_prefetch(&qsos[static_cast<uint32_t>(keys[at + kLookAhead])], 1);
        }
        Qso& q = qsos[k];
        (q.a == s ? q.serial_a : q.serial_b) = ++serial;
      }
    }
  }

  const GenOptions& o_;
  const std::vector<Station>& stations_;
  const std::vector<Band> bands_;
  const int slot_count_;
  std::vector<Combo> combos_;
  std::vector<std::vector<Combo>> in_use_;          // by slot
  std::vector<std::vector<int>> window_rank_;       // by slot, by index into combos_
  std::vector<std::vector<StationSlot>> timeline_;  // by station, slots ascending
  std::vector<std::vector<SlotEntry>> schedule_;    // by slot
  KeySet used_;
  std::vector<int> made_;  // QSOs so far, by station
  QsoPlan plan_;
};

}  // namespace

std::string_view ReportText(Mode mode, uint8_t index) {
  static constexpr std::array<std::string_view, kReportVariants> kCw = {"599", "589", "579", "569",
                                                                        "559"};
  static constexpr std::array<std::string_view, kReportVariants> kPhone = {"59", "58", "57", "56",
                                                                           "55"};
  return mode == Mode::kCw ? kCw[index % kReportVariants] : kPhone[index % kReportVariants];
}

QsoPlan PlanQsos(const GenOptions& options, const std::vector<Station>& stations) {
  return Planner(options, stations).Run();
}

}  // namespace quillmar::gen
