#pragma once
// Builds a prefix list ("Prefix.lst") from the CTY country files (cty.dat with cty.csv),
// so that the call-sign parser has a list to work with: `qlm prefix build`.
//
// What the built file holds, field by field (numbered as the loader numbers them):
//
//   0  entry code: "0100" a DXCC country (type 1, level 0); "0600" a country of the WAE
//      list only (type 6: Sicily, Shetland, European Turkey, ...; cty.dat marks them with
//      "*"), so that the ADIF look-up of an entity finds its DXCC country; "0201" a region
//      of the country above it (type 2, level 1)
//   1  PointX: longitude EAST in 1/180 degree (cty.dat writes west-positive degrees)
//   2  PointY: latitude NORTH in 1/180 degree
//   3  Name: the country name of cty.dat
//   4  Text4: the country's primary prefix (cty.dat, without "*")
//   5  Zone5: CQ zone
//   6  Zone6: ITU zone
//   7  Group7: continent (AF, AN, AS, EU, NA, OC, SA)
//   8  Text8: UTC offset in hours, EAST positive ("-5", "5.5")
//   9  Adif: ADIF entity number (cty.csv)
//   10 Text10, 11, 12: empty
//   13 masks
//
// Regions are of two kinds. A zone region holds the calls of a cty.dat override ("(4)[7]")
// and only the fields it overrides (Name "CQ zone 4, ITU zone 7", Zone5, Zone6, Group7,
// Text8); the look-up takes the rest from the country and reports the name as Provinces.
// An exception region holds exact calls of another country that must stay inside this
// country's range (see below) and all the values of that country, its name included
// (reported as Provinces). Every entry has a point, so every matching entry counts.
//
// Masks: the country's prefixes, made exclusive of one another (see prefix_regions.h);
// its exact calls ("=" in cty.dat) as exact masks ("K4AB.", "3D2AG./P") where another
// country's range holds them. Exact calls that the parser never looks up as written
// (cty.dat lists "UA9KBF/4/N", looked up as "UA4") are left out. Countries are ordered so
// that a short key (a call area such as "K4" or "KH6", met in "K1ABC/4" and "W1ABC/KH6")
// resolves to the country of that area; an exact mask also takes the beginnings of its
// call that end in a digit, so an exact call whose country cannot come early enough, or
// that ends in a digit itself, goes into an exception region of the country holding it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "refdata/country_files.h"

namespace quillmar::refdata {

struct PrefixBuildOptions {
  // Below an exact call of another country, calls are covered up to this length.
  std::size_t max_call_length = 12;
  // Third header line of the file (the source files, their release).
  std::string source_note;
};

struct PrefixBuildReport {
  std::size_t countries = 0;  // entries of type 1 and 6
  std::size_t regions = 0;    // zone regions (type 2)
  std::size_t masks = 0;
  std::size_t exact_calls = 0;           // in the country file
  std::size_t exact_kept = 0;            // that the list resolves to their country's values
  std::size_t exact_below_holder = 0;    // of these, kept in a region of another country
  std::size_t exact_not_a_key = 0;       // never looked up as written
  std::size_t exact_duplicate = 0;       // listed by two countries: the first keeps it
  std::size_t exact_dropped = 0;         // in no country's range, and in conflict with keys
  std::size_t short_keys_unordered = 0;  // country pairs whose short keys conflict
  std::vector<std::string> warnings;
};

// The text of the prefix file (UTF-8; lines end with CR LF).
std::string BuildPrefixListText(const std::vector<CtyCountry>& countries,
                                const std::unordered_map<std::string, int>& adif,
                                const PrefixBuildOptions& options, PrefixBuildReport& report);

// Reads cty.dat and cty.csv, writes the prefix file (Windows-1251). Throws core::FileError
// for a file that cannot be read or written, CtyFormatError for malformed content.
PrefixBuildReport BuildPrefixFile(const std::filesystem::path& cty_dat,
                                  const std::filesystem::path& cty_csv,
                                  const std::filesystem::path& output,
                                  PrefixBuildOptions options = {});

}  // namespace quillmar::refdata
