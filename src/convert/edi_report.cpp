/*
 * Reads an EDI report's lines into an EdiReport and shapes its header values and records into the
 * texts the converter writes. ParseEdi walks the lines once through three stages (header, records,
 * after) and picks up key values on every line that is not taken as a record. The other functions
 * each take one such value or one record line and return a shaped result: band digits, the
 * operator and band category, name and operator lists, a record's fields and the mode of a mode
 * code. None of them keeps state between calls.
 */
#include "convert/edi_report.h"

#include <utility>

#include "core/encoding.h"
#include "core/text.h"

namespace quillmar::convert {

namespace {

// The value after `key` when the line holds it (anywhere in the line), trimmed.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
  std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  // The value runs from just after the key to the end of the line, so "PWWLo= KO85 " gives "KO85".
  return core::Trim(line.substr(at + key.size()));
}

// The same with the key's letter case ignored. Keys are ASCII, so an ASCII upper-cased
// copy keeps every byte position of the line.
std::optional<std::string_view> ValueOfNoCase(std::string_view line, std::string_view upper_line,
                                              std::string_view upper_key) {
  // Searching the upper-cased copy but cutting from the original keeps the value's own letter
  // case.
  std::size_t at = upper_line.find(upper_key);
  if (at == std::string_view::npos) return std::nullopt;
  return core::Trim(line.substr(at + upper_key.size()));
}

// Leaves into unchanged when the key was absent, so an earlier line's value stays until a later
// line holds the key.
void Keep(std::optional<std::string_view> value, std::string& into) {
  if (value) into = std::string(*value);
}

std::vector<std::string> NonEmptyParts(std::string_view value) {
  std::vector<std::string> parts;
  // Split keeps empty parts; they are dropped here after trimming, so "A; ;B" gives two parts.
  for (const std::string& part : core::Split(value, ';')) {
    std::string_view trimmed = core::Trim(part);
    if (!trimmed.empty()) parts.emplace_back(trimmed);
  }
  return parts;
}

std::string JoinComma(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += ", ";
    out += part;
  }
  return out;
}

// The part count at which NameText and OperatorsText stop keeping the written value and join the
// non-empty parts.
constexpr std::size_t kLongListParts = 5;

// Bytes 1 to 32 count as blank; NUL does not, nor does any byte of 0x80 or above, whether char is
// signed or not.
bool IsBlank(char c) { return c > 0 && static_cast<unsigned char>(c) <= ' '; }

}  // namespace

EdiReport ParseEdi(std::string_view text) {
  EdiReport edi;
  // kHeader lasts until "[QSORecords;", kRecords until "[END;", then kAfter; the stage only moves
  // forward.
  enum class Part { kHeader, kRecords, kAfter } part = Part::kHeader;
  std::vector<std::string> lines = core::SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (part == Part::kRecords) {
      // The "[END;" line is not a record and still falls through to the key search below.
      if (line.find("[END;") != std::string::npos) {
        part = Part::kAfter;
      } else if (core::CharLength(line) > 27) {
        edi.records.push_back({i + 1, line});
        continue;
      }
    }
    // Upper-cased once per line for the six keys matched without case; the keys after them must
    // match case as written.
    std::string upper = core::AsciiUpper(line);
    Keep(ValueOfNoCase(line, upper, "PCALL="), edi.call);
    Keep(ValueOfNoCase(line, upper, "PBAND="), edi.band);
    Keep(ValueOfNoCase(line, upper, "RNAME="), edi.name);
    Keep(ValueOfNoCase(line, upper, "MOPE1="), edi.operators[0]);
    Keep(ValueOfNoCase(line, upper, "MOPE2="), edi.operators[1]);
    Keep(ValueOfNoCase(line, upper, "MOPE3="), edi.operators[2]);
    if (auto date = ValueOf(line, "TDate=")) edi.year = core::CharLeft(*date, 4);
    Keep(ValueOf(line, "PWWLo="), edi.locator);
    Keep(ValueOf(line, "RHBBS="), edi.email);
    Keep(ValueOf(line, "PSect="), edi.section);
    Keep(ValueOf(line, "RAdr1="), edi.address1);
    Keep(ValueOf(line, "RAdr2="), edi.address2);
    // Checked after the key search, so the "[QSORecords;" line is read for keys too; a second such
    // line changes nothing.
    if (part == Part::kHeader && line.find("[QSORecords;") != std::string::npos) {
      part = Part::kRecords;
      edi.has_records_section = true;
    }
  }
  return edi;
}

std::string EdiBandValue(std::string_view pband) {
  struct Named {
    std::string_view text;
    std::string_view value;
  };
  // Tested in this order; a later match overrides an earlier one.
  static constexpr Named kNamed[] = {
      {"1,3 GHz", "1260"},  {"1.3 GHz", "1260"},  {"2,3 GHz", "2400"},  {"2.3 GHz", "2400"},
      {"3,4 GHz", "3600"},  {"3.4 GHz", "3600"},  {"5,7 GHz", "5650"},  {"5.7 GHz", "5650"},
      {"10 GHz", "10000"},  {"24 GHz", "24000"},  {"47 GHz", "47000"},  {"76 GHz", "76000"},
      {"120 GHz", "122250"}, {"144 GHz", "134000"}, {"248 GHz", "241000"},
  };
  std::string_view value = pband;
  for (const Named& named : kNamed) {
    if (pband.find(named.text) != std::string_view::npos) value = named.value;
  }
  // With no entry matched, "432 MHz" gives "432" and text with no digits gives an empty string;
  // without its entry, "2.3 GHz" would give only "23".
  std::string digits;
  for (char c : value) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

EdiCategory CategoryOf(std::string_view section) {
  EdiCategory category;
  category.op = std::string(section);
  std::string upper = core::ToUpper(section);
  // A later word found replaces an earlier one, so "multi-op-2" gives "MULTI-OP-2", not
  // "MULTI-OP"; with no word found, op keeps the section as written.
  for (std::string_view word : {"SINGLE-OP", "MULTI-OP", "MULTI-OP-2", "CHECKLOG"}) {
    if (upper.find(word) != std::string::npos) category.op = std::string(word);
  }
  if (upper.find("MULTI-BAND") != std::string::npos) category.band = "ALL";
  return category;
}

std::optional<std::string> NameText(std::string_view rname) {
  // A value of blanks only counts as empty.
  if (core::Trim(rname).empty()) return std::nullopt;
  if (core::Split(rname, ';').size() < kLongListParts) return core::RepairEncoding(rname);
  return core::RepairEncoding(JoinComma(NonEmptyParts(rname)));
}

std::optional<std::string> OperatorsText(std::string_view mope) {
  if (core::Trim(mope).empty()) return std::nullopt;
  if (core::Split(mope, ';').size() < kLongListParts) {
    // Empty parts stay here, so "A;;B" gives "A, , B"; with five or more parts they are dropped,
    // so "A;;B;C;D" gives "A, B, C, D".
    return core::RepairEncoding(core::ReplaceAll(std::string(mope), ";", ", "));
  }
  return core::RepairEncoding(JoinComma(NonEmptyParts(mope)));
}

std::vector<std::string> SplitEdiRecord(std::string_view record) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < record.size() && IsBlank(record[i])) ++i;
  };
  // Leading blanks are skipped, so an empty or all-blank record gives no fields.
  skip_blanks();
  while (i < record.size()) {
    std::string field;
    if (record[i] == '"') {
      // A doubled quote inside stands for one quote.
      ++i;
      while (i < record.size()) {
        if (record[i] == '"') {
          if (i + 1 < record.size() && record[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // A quote that is never closed takes the rest of the record.
        field.push_back(record[i++]);
      }
    } else {
      std::size_t start = i;
      while (i < record.size() && !IsBlank(record[i]) && record[i] != ';') ++i;
      field.assign(record.substr(start, i - start));
    }
    fields.push_back(std::move(field));
    skip_blanks();
    if (i < record.size() && record[i] == ';') {
      // Example: `a; "b c" ;` gives "a", "b c" and, from the final ";", a last empty field.
      if (i + 1 == record.size()) fields.emplace_back();
      ++i;
      skip_blanks();
    }
  }
  return fields;
}

std::optional<std::string_view> ModeOfCode(std::string_view code) {
  if (code.empty()) return std::nullopt;
  for (char c : code) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Leading zeros go, so "02" reads as 2; a code of zeros only leaves no digits and gets the empty
  // result.
  std::string_view digits = code.substr(std::min(code.find_first_not_of('0'), code.size()));
  if (digits == "1") return "PH";
  if (digits == "2") return "CW";
  if (digits == "5") return "AM";
  if (digits == "6") return "FM";
  if (digits == "7") return "RY";
  return std::string_view();
}

}  // namespace quillmar::convert
