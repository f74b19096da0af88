#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gen/contest_model.h"
#include "gen/options.h"
#include "gen/regions.h"

namespace quillmar::gen {

enum class OperatorClass : uint8_t { kSingle, kMulti };
enum class Power : uint8_t { kHigh, kLow, kQrp };

struct Station {
  std::string call;
  bool submits = false;
  bool russian = false;
  OperatorClass op = OperatorClass::kSingle;
  std::optional<Band> only_band;  // single-band entry
  uint8_t mode_mask = 0;          // bit (1 << Mode) for every mode the station uses
  Power power = Power::kLow;
  std::string exch;  // what the station sends besides report and serial
  const Region* region = nullptr;
  std::optional<GeoPoint> position;
  int target_qsos = 0;

  bool Uses(Mode mode) const { return (mode_mask >> static_cast<int>(mode)) & 1; }
  bool Uses(Band band) const { return !only_band || *only_band == band; }
};

// The bands a contest of this kind is held on.
std::vector<Band> ContestBands(ContestKind kind);

std::string_view OperatorField(const Station& s);      // CATEGORY-OPERATOR value
std::string_view BandField(const Station& s);          // CATEGORY-BAND value
std::string_view ModeCategoryField(const Station& s);  // CATEGORY-MODE value
std::string_view PowerField(const Station& s);         // CATEGORY-POWER value
// Sub-folder of a station's report in a folder tree, one per category.
std::string CategoryFolder(const Station& s);

struct StationSet {
  std::vector<Station> stations;
  bool calls_from_file = false;
};

// Makes reports / (1 - nolog share) stations, of which `reports` send a report.
StationSet BuildStations(const GenOptions& options);

}  // namespace quillmar::gen
