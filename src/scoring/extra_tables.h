#pragma once
// The extra result tables the judge defines in the judging settings ("Дополнительные
// результаты"): rankings of the participants by the QSOs they made with the stations of a
// country-file entry, with the stations of a call-sign list, or by all confirmed QSOs, on
// chosen bands, optionally only for some subgroups and some participants.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/session.h"
#include "core/table.h"

namespace quillmar::scoring {

// Columns of an extra result table.
enum class ExtraResultCol : std::size_t { kPlace = 0, kCall, kValue, kPercent, kCount };

// A country file (CTY format) loaded for the extra tables, with its entries ("SG_CTY"):
// the name before the first ": " of every line that neither is nor begins with four blanks,
// and that line's number.
class CountryFile {
 public:
  explicit CountryFile(std::vector<std::string> lines);
  // Whether the call begins with one of the prefix tokens of the entry named `entry`
  // (exact, the first entry of that name). An entry that is not in the file: false.
  bool CallInAreaEntry(std::string_view entry, std::string_view call);

 private:
  std::vector<std::string> lines_;
  std::unordered_map<std::string, std::size_t> entry_line_;           // first line of each name
  std::unordered_map<std::size_t, std::vector<std::string>> tokens_;  // by entry line
  std::unordered_map<std::string, bool> memo_;                        // entry + "\n" + call
};

// A call-sign list: a call is listed when some line holds the call followed by a blank, or
// is the call.
class CallFile {
 public:
  explicit CallFile(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool Lists(std::string_view call);

 private:
  std::vector<std::string> lines_;
  std::unordered_map<std::string, bool> memo_;
};

// Appends one empty table per definition row to the session's result tables: caption the
// definition's title, headings "Место", "Позывной", the value kind, "% подтв.".
void AddExtraTables(app::Session& session);

// Fills the extra tables, which follow the first `subgroup_tables` result tables (the
// subgroup tables, whose "% подтвержд." cells they copy). A file that cannot be loaded
// throws core::FileError, a points cell that is no number NotANumberError.
void FillExtraTables(app::Session& session, std::size_t subgroup_tables);

}  // namespace quillmar::scoring
