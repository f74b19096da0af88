#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gen/contest_model.h"

namespace quillmar::gen {

// Share of QSO lines that receive each fault; a line receives at most one.
struct FaultRates {
  double busted_call = 0.02;
  double wrong_serial = 0.02;
  double wrong_exch = 0.01;
  double wrong_rst = 0.01;
  double time_shift = 0.01;
  double wrong_band = 0.01;
  double not_in_log = 0.02;
  double dupe = 0.01;
  double out_of_period = 0.005;
};

// What makes two QSOs with one station different QSOs rather than a repeat.
enum class Uniqueness : uint8_t { kBand, kBandMode };

struct GenOptions {
  uint64_t seed = 1;
  int reports = 0;
  int qsos = 0;
  std::string out_dir;
  ContestKind kind = ContestKind::kHf;
  std::string contest;
  DateTime start;
  int minutes = 0;
  std::vector<Mode> modes;
  Uniqueness unique = Uniqueness::kBandMode;
  std::string calls_path = "/usr/share/hamradio-files/MASTER.SCP";
  double nolog_share = 0.1;
  double ru_share = 0.5;
  double center_lat = 55.75;
  double center_lon = 37.62;
  double radius_km = 300;
  std::string dx_exch;
  int tolerance = 2;
  // Minutes added to every time of one report (the first station that sends one); 0: none.
  int clock_shift = 0;
  FaultRates rates;
  bool tree = false;
  bool plain = false;
  bool vhf_khz = false;
  bool force = false;
  bool quiet = false;
};

struct ParseResult {
  std::optional<GenOptions> options;  // empty on error or --help
  bool help = false;
  std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace quillmar::gen
