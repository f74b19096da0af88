#pragma once
// Review aids for the judge: where the unconfirmed QSOs of a judged contest most likely went
// wrong. They are advice only: nothing here changes a mark, a point or a result; they read
// the judged report tables and say where to look first.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/session.h"

namespace quillmar::scoring {

struct BustAdvice {
  std::string call;                     // the report's call
  std::size_t row = 0;                  // report-table row of the QSO
  std::string logged;                   // the call as logged
  std::vector<std::string> candidates;  // most likely first
};

struct ClockAdvice {
  std::string call;
  int offset_minutes = 0;  // the report's times minus its partners' times (median)
  int pairs = 0;           // QSOs matched with a partner's line
  int would_confirm = 0;   // QSOs not confirmed now whose times agree once corrected
};

struct ReverseLog {
  std::string call;                                       // a station that sent no report
  std::vector<std::pair<std::string, std::size_t>> qsos;  // (report's call, report-table row)
};

struct Advice {
  std::vector<BustAdvice> busted;
  std::vector<std::string> uniques;
  std::vector<ClockAdvice> clock;
  std::vector<ReverseLog> reverse_logs;
};

struct AdviceOptions {
  // Calls known to be on the air besides the participants (MASTER.SCP).
  std::vector<std::string> known_calls;
  // Time tolerance in minutes; below 0, the contest's judging setting (Time_Rashov).
  int tolerance = -1;
  // At most this many candidates per busted call.
  std::size_t max_candidates = 5;
  // A report's clock is judged from at least this many QSOs matched with partners.
  int min_clock_pairs = 5;
};

// True when `a` becomes `b` by one changed, missing, extra or swapped (neighbouring)
// character.
bool IsOneEdit(std::string_view a, std::string_view b);

// The calls of a MASTER.SCP file: one call a line, "#" lines are comments. A missing file
// gives an empty list.
std::vector<std::string> ReadMasterScp(const std::filesystem::path& file);
// Where Debian's hamradio-files keeps it.
inline constexpr const char* kDebianMasterScp = "/usr/share/hamradio-files/MASTER.SCP";

// Builds the advice from a judged session (after the judging run).
Advice BuildAdvice(const app::Session& session, const AdviceOptions& options);

}  // namespace quillmar::scoring
