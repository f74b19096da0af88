/*
 * Holds a contest's typed configuration values and tables, and fills them from a container. The
 * constructor sets every schema value to its default and every table to a heading row.
 * LoadContestConfig then overwrites the values key by key, rebuilds the stored tables from their
 * records, builds SG_CTY from a country file under the program folder, and last appends the loose
 * multiplier patterns as rows. Values sit in an array indexed by ConfKey, and each typed getter or
 * setter first checks the key's schema type.
 */
#include "contest/contest_config.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "contest/conf_paths.h"
#include "core/encoding.h"
#include "core/text.h"

namespace quillmar::contest {

ContestConfig::ContestConfig() {
  for (const KeyDef& d : Schema()) {
    // Integer and boolean keys share the number field, a boolean as 0 or 1; text keys use the text
    // field.
    Value& v = values_[static_cast<std::size_t>(d.id)];
    v.number = d.number_default;
    v.text = std::string(d.text_default);
  }
  for (const TableDef& t : Tables()) tables_[static_cast<std::size_t>(t.id)] = core::Table(1, t.columns);
}

// The one type check behind every getter and setter. Using a key as any type other than its schema
// type throws std::logic_error, so a boolean key cannot be read through Int.
const ContestConfig::Value& ContestConfig::Checked(ConfKey key, ValueType type) const {
  const KeyDef& d = Def(key);
  if (d.type != type) {
    throw std::logic_error("configuration key " + std::string(d.key) + " read with a wrong type");
  }
  return values_[static_cast<std::size_t>(key)];
}

const std::string& ContestConfig::Text(ConfKey key) const {
  return Checked(key, ValueType::kText).text;
}
int ContestConfig::Int(ConfKey key) const { return Checked(key, ValueType::kInteger).number; }
bool ContestConfig::Bool(ConfKey key) const { return Checked(key, ValueType::kBool).number != 0; }

void ContestConfig::SetText(ConfKey key, std::string value) {
  Checked(key, ValueType::kText);
  values_[static_cast<std::size_t>(key)].text = std::move(value);
}
void ContestConfig::SetInt(ConfKey key, int value) {
  Checked(key, ValueType::kInteger);
  values_[static_cast<std::size_t>(key)].number = value;
}
void ContestConfig::SetBool(ConfKey key, bool value) {
  Checked(key, ValueType::kBool);
  values_[static_cast<std::size_t>(key)].number = value ? 1 : 0;
}

bool ContestConfig::UsesBand(int band_index) const {
  // An index outside kBandFlags gives false instead of reading past the array.
  if (band_index < 0 || band_index >= static_cast<int>(std::size(kBandFlags))) return false;
  return Bool(kBandFlags[band_index]);
}

int ContestConfig::BandCount() const {
  return static_cast<int>(std::count_if(std::begin(kBandFlags), std::end(kBandFlags),
                                        [this](ConfKey k) { return Bool(k); }));
}

std::vector<CountryFileEntry> CountryFileEntries(const std::vector<std::string>& lines) {
  std::vector<CountryFileEntry> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Continuation lines of a country carry its prefixes, not a new country.
    if (line.rfind("    ", 0) == 0) continue;
    auto colon = line.find(": ");
    // A line without ": " still adds an entry, with an empty name and its index i, so each entry
    // keeps its own line number.
    out.push_back({colon == std::string::npos ? std::string() : line.substr(0, colon), i});
  }
  return out;
}

namespace {

// A missing record falls back to the schema default, so a key absent from the container keeps the
// value the constructor gave it.
void ReadValue(const TDataFile& file, const KeyDef& d, ContestConfig& config) {
  switch (d.type) {
    case ValueType::kText:
      config.SetText(d.id, file.ReadString(d.section, d.key, d.text_default));
      break;
    case ValueType::kInteger:
      config.SetInt(d.id, file.ReadInteger(d.section, d.key, d.number_default));
      break;
    case ValueType::kBool:
      config.SetBool(d.id, file.ReadBool(d.section, d.key, d.number_default != 0));
      break;
  }
}

void ReadStoredTable(const TDataFile& file, const TableDef& def, core::Table& table) {
  int wanted = file.ReadInteger(def.section, def.count_key, 0);
  // A row count larger than the records the section holds can only be damage; it must not
  // make a grid of millions of empty rows.
  std::size_t rows = wanted <= 0 ? 0 : static_cast<std::size_t>(wanted);
  // For example, a count of 1000000 in a section that holds 12 records gives 12 rows. A zero or
  // negative count gives the heading row only.
  rows = std::min(rows, file.CountRecords(def.section));
  // Row 0 is the heading; data rows 1..rows are read from the cell records named by CellKey(r, c).
  table = core::Table(rows + 1, def.columns);
  for (std::size_t r = 1; r <= rows; ++r) {
    for (std::size_t c = 0; c < def.columns; ++c) {
      table.SetCell(r, c, file.ReadString(def.section, CellKey(r, c)));
    }
  }
}

// The configuration's three loose patterns of a multiplier type become rows of its table
// that apply on every band and are worth one multiplier.
void AppendExtraRows(const ContestConfig& config, std::initializer_list<ConfKey> keys,
                     core::Table& table) {
  for (ConfKey k : keys) {
    const std::string& text = config.Text(k);
    // An empty pattern adds no row.
    if (text.empty()) continue;
    std::size_t row = table.AppendRow();
    table.SetCell(row, MultTableCol::kPattern, text);
    table.SetCell(row, MultTableCol::kBand, "-1");
    table.SetCell(row, MultTableCol::kWeight, "1");
  }
}

void ReadCountryTable(const std::filesystem::path& home, ContestConfig& config) {
  const std::string& name = config.Text(ConfKey::kSG_CTY_FileDB);
  core::Table& table = config.MutableTable(ConfTable::kSG_CTY);
  // The table and the stored lines are cleared first, so an empty SG_CTY_FileDB leaves SG_CTY as a
  // heading row with no lines.
  table = core::Table(1, Def(ConfTable::kSG_CTY).columns);
  config.SetCountryFileLines({});
  if (name.empty()) return;
  std::vector<std::string> lines = core::SplitLines(core::ReadTextFile(DatFile(home, name)));
  for (const CountryFileEntry& e : CountryFileEntries(lines)) {
    // Each row holds the entry name and its 0-based line number as text. That number indexes
    // CountryFileLines().
    table.AppendRow({e.name, std::to_string(e.line)});
  }
  config.SetCountryFileLines(std::move(lines));
}

}  // namespace

ContestConfig LoadContestConfig(const TDataFile& file, const std::filesystem::path& home) {
  ContestConfig config;
  for (const KeyDef& d : Schema()) {
    // These three are read only when the keys they hang on say so; otherwise they keep
    // their defaults for this contest, whatever the container holds.
    if (d.id == ConfKey::kTeloString && config.Int(ConfKey::kWTochKratTelo) != 1) continue;
    // config.Int in the check above sees the loaded WTochKratTelo only if Schema() lists it before
    // TeloString. DopolnKontrNumb is read straight from the container, so its place in the schema
    // does not matter.
    if ((d.id == ConfKey::kNaimenDopolnKontrNumb || d.id == ConfKey::kZnachDopolnKontrNumb) &&
        !file.ReadBool(Def(ConfKey::kDopolnKontrNumb).section, Def(ConfKey::kDopolnKontrNumb).key,
                       false)) {
      continue;
    }
    ReadValue(file, d, config);
  }
  // Only the first kStoredTableCount entries of Tables() come from records; SG_CTY is built next,
  // from the country file.
  for (std::size_t i = 0; i < kStoredTableCount; ++i) {
    const TableDef& def = Tables()[i];
    ReadStoredTable(file, def, config.MutableTable(def.id));
  }
  ReadCountryTable(home, config);
  // This runs after the stored tables are read because ReadStoredTable replaces the whole table.
  // Rows appended any earlier would be lost.
  AppendExtraRows(config,
                  {ConfKey::kContestMnovitely2Str1, ConfKey::kContestMnovitely2Str2,
                   ConfKey::kContestMnovitely2Str3},
                  config.MutableTable(ConfTable::kSGMnovRaport));
  AppendExtraRows(config,
                  {ConfKey::kContestMnovitely3Str1, ConfKey::kContestMnovitely3Str2,
                   ConfKey::kContestMnovitely3Str3},
                  config.MutableTable(ConfTable::kSGMnovCALL));
  return config;
}

}  // namespace quillmar::contest
