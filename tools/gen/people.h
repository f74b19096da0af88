#pragma once

#include <span>
#include <string>
#include <string_view>

#include "gen/random.h"
#include "gen/text_encoding.h"

namespace quillmar::gen {

enum class FieldLayout : uint8_t {
  kColumns,  // fixed-width columns
  kTabs,     // one tab between fields
  kGlued,    // columns, but the frequency follows "QSO:" without a blank
};

// A made-up logging program and the habits of the files it writes.
struct Logger {
  std::string_view name;  // CREATED-BY value; empty: the program writes no such line
  FileEncoding encoding;
  bool crlf;
  FieldLayout layout;
  int serial_width;       // serial numbers padded with zeros to this width; 0 = not padded
  bool vhf_in_khz;        // VHF frequency as 144050 instead of 144
  bool created_by_first;  // CREATED-BY right after START-OF-LOG
  double russian_weight;  // how often Russian stations use it
  double other_weight;    // how often the others do
};

std::span<const Logger> AllLoggers();

struct PersonName {
  std::string native;  // Cyrillic for Russian stations
  std::string latin;
};

PersonName RandomPerson(bool russian, Rng& rng);

}  // namespace quillmar::gen
