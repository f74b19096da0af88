#pragma once
// Statistics by country and by Russian region: the participants counted against the
// prefixes of two country files in the CTY format, DAT/wl_cty.dat (countries) and
// DAT/cty_rus.dat (regions). The tables then answer which country or region a participant
// belongs to (FindCallArea), for multipliers, result tables and the team standings.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/session.h"
#include "core/table.h"

namespace quillmar::intake {

inline constexpr std::string_view kCountryFile = "DAT/wl_cty.dat";
inline constexpr std::string_view kRegionFile = "DAT/cty_rus.dat";

// Columns of the country and region statistics tables.
enum class StatCol : std::size_t { kNumber = 0, kName, kCount, kCalls, kColumns };
// Columns of the team standings' region table.
enum class TeamRegionCol : std::size_t { kPlace = 0, kName, kPrefix };

// One entry of a CTY file as the statistics see it.
struct CtyStatEntry {
  std::string name;                 // as shown: "Main [#sub]" for a sub-entry
  std::size_t line = 0;             // 0-based number of its header line
  std::string prefixes;             // the cleaned prefix list
  std::vector<std::string> tokens;  // its tokens, decoration kept as written
};

// Reads the entries of a CTY file's lines: a line that does not begin with four spaces
// starts an entry (blank lines too); the following lines that do are its prefix lines.
std::vector<CtyStatEntry> ReadCtyEntries(const std::vector<std::string>& lines);

// Reads a CTY file into lines (UTF-8 as stored, else Windows-1251). Throws core::FileError.
std::vector<std::string> ReadCtyLines(const std::filesystem::path& file);

// Builds the country and region tables, the region prefix list and the team standings'
// regions from the participant list, writing the journal lines. A reference file that is
// missing or unreadable is shown to the judge by name and ends the statistics there (the
// tables keep what was filled); returns false then.
bool BuildStatistics(app::Session& session);

// The name of the area of a call from the call lists of the statistics tables:
//   mode 0: the first region whose list contains the call, else the first such country;
//   mode 1: the first country containing it that is neither Russia nor Kaliningrad, and
//           only when no region contains it;
//   mode 2: as mode 1, but a Russian call gives "Russia";
// empty when nothing is found. A list contains the call when it holds it as a whole call
// (RN3A does not place N3A); the call is compared upper-cased.
std::string FindCallArea(const core::Table& regions, const core::Table& countries, int mode,
                         std::string_view call);
std::string FindCallArea(const app::Session& session, int mode, std::string_view call);

// FindCallArea for many look-ups (a multiplier per QSO): remembers every answer. Build it
// after the statistics; it copies what it needs from the tables.
class CallAreaFinder {
 public:
  CallAreaFinder(const core::Table& regions, const core::Table& countries);
  explicit CallAreaFinder(const app::Session& session)
      : CallAreaFinder(session.stat_regions, session.stat_countries) {}
  const std::string& Find(int mode, std::string_view call);

 private:
  core::Table regions_;
  core::Table countries_;
  std::unordered_map<std::string, std::string> memo_[3];
};

}  // namespace quillmar::intake
