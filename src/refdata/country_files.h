#pragma once
// Reading the CTY country files (cty.dat and its companion cty.csv, as Debian's
// hamradio-files ships them) for the prefix-list builder.
//
// cty.dat: per country a header line of eight ":"-terminated fields (name, CQ zone, ITU
// zone, continent, latitude north, longitude WEST, UTC offset WEST, primary prefix, "*"
// before the prefixes of WAE-only countries), then lines beginning with blanks that hold
// the country's prefixes and exact calls ("=" before them), separated by "," and ended by
// ";". Each may carry overrides: (CQ zone) [ITU zone] <lat/lon> {continent} ~UTC offset~.
// cty.csv: one line per country whose third field is its ADIF entity number.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmar::refdata {

struct CtyOverride {
  std::optional<int> cq_zone;
  std::optional<int> itu_zone;
  std::optional<double> latitude;   // north
  std::optional<double> longitude;  // west, as the file writes it
  std::string continent;
  std::optional<double> utc_offset;  // west, as the file writes it

  bool Any() const {
    return cq_zone || itu_zone || latitude || longitude || !continent.empty() || utc_offset;
  }
  bool operator==(const CtyOverride&) const = default;
};

struct CtyItem {
  std::string text;  // the prefix or the call, without "=" and without overrides
  bool exact = false;
  CtyOverride overrides;
};

struct CtyCountry {
  std::string name;
  int cq_zone = 0;
  int itu_zone = 0;
  std::string continent;
  double latitude = 0;         // north
  double longitude = 0;        // west, as the file writes it
  double utc_offset = 0;       // west, as the file writes it
  std::string primary_prefix;  // without the "*"
  bool wae_only = false;       // "*" before the primary prefix
  std::vector<CtyItem> items;
};

// A malformed line of cty.dat or cty.csv; what() names the file and the line.
class CtyFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses cty.dat text. Throws CtyFormatError naming the line of a malformed header.
std::vector<CtyCountry> ParseCtyDat(std::string_view text);

// ADIF entity numbers of cty.csv by primary prefix as cty.dat writes it ("*" included).
// Throws CtyFormatError naming the line of a malformed line.
std::unordered_map<std::string, int> ParseCtyCsvAdif(std::string_view text);

}  // namespace quillmar::refdata
