#pragma once
// An EDI report (REG1TEST) as the converter reads it: a header of key=value lines and the
// "[QSORecords;" section of ";"-separated QSO records.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::convert {

// A QSO record with the number of its line in the file (1-based), for messages.
struct EdiRecordLine {
  std::size_t line = 0;
  std::string text;
};

// The header values the converter uses, each without blanks around it. A key met on
// several lines takes the value of the last one.
struct EdiReport {
  std::string call;                     // "PCall="
  std::string band;                     // "PBand=", as written
  std::string year;                     // "TDate=": the first four characters
  std::string locator;                  // "PWWLo="
  std::string email;                    // "RHBBS="
  std::string section;                  // "PSect="
  std::string name;                     // "RName="
  std::array<std::string, 3> operators;  // "MOpe1=" to "MOpe3="
  std::string address1;                 // "RAdr1="
  std::string address2;                 // "RAdr2="
  bool has_records_section = false;     // a "[QSORecords;" line was met
  // The lines after "[QSORecords;" up to the first "[END;" (or the end of the file) that
  // are longer than 27 characters: shorter ones cannot hold a record.
  std::vector<EdiRecordLine> records;
};

// Reads a decoded EDI text (UTF-8).
EdiReport ParseEdi(std::string_view text);

// The band value of a "PBand=" text: the GHz bands written as text become their band-plan
// values in MHz ("1,3 GHz" gives "1260"), then every character that is not a digit goes
// ("144 MHz" gives "144").
std::string EdiBandValue(std::string_view pband);

struct EdiCategory {
  std::string op;    // CATEGORY-OPERATOR
  std::string band;  // CATEGORY-BAND: "ALL" or empty
};
EdiCategory CategoryOf(std::string_view section);

// The NAME text of an "RName=" value, nullopt when it is empty. A value of fewer than five
// ";"-separated parts is kept as written; a longer one (some loggers write a list there)
// becomes its non-empty parts joined by ", ". Both are passed through RepairEncoding.
std::optional<std::string> NameText(std::string_view rname);
// The OPERATORS text of an "MOpe…=" value, nullopt when it is empty: fewer than five parts
// with every ";" turned into ", ", five or more as their non-empty parts joined by ", ";
// then RepairEncoding.
std::optional<std::string> OperatorsText(std::string_view mope);

// Splits a QSO record at ";" the way the program's string lists read delimited text:
// consecutive ";" give empty fields, a run of blanks also separates (blanks next to a ";"
// belong to it), a field in double quotes keeps its blanks, and a ";" at the very end
// gives a last empty field.
std::vector<std::string> SplitEdiRecord(std::string_view record);

// The mode of an EDI mode code: "PH", "CW", "AM", "FM", "RY" for 1, 2, 5, 6, 7; empty for
// any other number (the record keeps the mode before it); nullopt when the code is not a
// number at all.
std::optional<std::string_view> ModeOfCode(std::string_view code);

}  // namespace quillmar::convert
