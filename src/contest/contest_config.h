#pragma once
// The configuration of the chosen contest: every value of the schema, typed, and the
// configuration tables. Judging stages read it; only the loader fills it.
//
//   const ContestConfig& c = setup.config;
//   if (c.Bool(ConfKey::kRaznBands)) ...;
//   int minutes = c.Int(ConfKey::kCherez_min_zn);
//   const core::Table& points = c.Table(ConfTable::kSGOchki);
//
// Access is an array index; asking a key for a type it does not have throws
// std::logic_error (a programming error, never bad input).

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "contest/data_file.h"
#include "contest/schema.h"
#include "core/table.h"

namespace quillmar::contest {

class ContestConfig {
 public:
  // Every value at its default; every table a heading row only.
  ContestConfig();

  const std::string& Text(ConfKey key) const;
  int Int(ConfKey key) const;
  bool Bool(ConfKey key) const;
  void SetText(ConfKey key, std::string value);
  void SetInt(ConfKey key, int value);
  void SetBool(ConfKey key, bool value);

  // The ContestBands flag of band index 0..20 (false outside).
  bool UsesBand(int band_index) const;
  // How many bands the contest flags.
  int BandCount() const;

  const core::Table& Table(ConfTable table) const {
    return tables_[static_cast<std::size_t>(table)];
  }
  core::Table& MutableTable(ConfTable table) { return tables_[static_cast<std::size_t>(table)]; }

  // The lines of the country file named by SG_CTY_FileDB (SG_CTY column 1 indexes them).
  const std::vector<std::string>& CountryFileLines() const { return country_lines_; }
  void SetCountryFileLines(std::vector<std::string> lines) { country_lines_ = std::move(lines); }

 private:
  struct Value {
    int number = 0;
    std::string text;
  };
  const Value& Checked(ConfKey key, ValueType type) const;

  std::array<Value, kConfKeyCount> values_;
  std::array<core::Table, kConfTableCount> tables_;
  std::vector<std::string> country_lines_;
};

// Reads a configuration from its container: every key (a missing one keeps its default),
// the stored tables, SG_CTY from DAT/<SG_CTY_FileDB> under `home`, then the extra
// multiplier rows. TeloString is read only when WTochKratTelo is 1, NaimenDopolnKontrNumb
// and ZnachDopolnKontrNumb only when DopolnKontrNumb is set.
// Throws ConfFormatError for a damaged container and core::FileError for a missing
// country file.
ContestConfig LoadContestConfig(const TDataFile& file, const std::filesystem::path& home);

// The entries of a country file (DAT list file): the text before the first ": " of every
// line that neither is nor begins with four blanks, with the line's 0-based number. A line
// without ": " gives an empty name.
struct CountryFileEntry {
  std::string name;
  std::size_t line = 0;
};
std::vector<CountryFileEntry> CountryFileEntries(const std::vector<std::string>& lines);

}  // namespace quillmar::contest
