#pragma once
// Laying out converted QSOs as Cabrillo QSO lines by the contest's QSO-line template
// (TeloString), so that the Cabrillo reader splits them as it splits any report of the
// contest.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/table.h"

namespace quillmar::convert {

// Columns of the converted QSO table: one row per QSO of the station being converted.
enum class ConvertedCol : std::size_t {
  kFrequency = 0,
  kMode,
  kDate,      // YEAR-MO-DA
  kTime,
  kOwnCall,
  kSentRst,
  kSentNr,
  kSentExch,  // own locator, or sent number and own locator for manual numbers
  kCall,
  kRcvdRst,
  kRcvdNr,
  kRcvdExch,
  kTimeKey,   // sorts the QSOs by time when the template has no sent number
  kCount
};
inline constexpr std::size_t kConvertedColumns = static_cast<std::size_t>(ConvertedCol::kCount);

// The converted QSO table with its (empty) heading row.
core::Table NewConvertedTable();

// The template tokens, in the order their values are put into a line.
enum class Token : std::size_t {
  kFrequency = 0,  // "*f"
  kMode,           // "MD"
  kDate,           // "YEAR-MO-DA"
  kTime,           // "TIME"
  kOwnCall,        // "myC*"
  kSentRst,        // "mRS"
  kSentNr,         // "mNu"
  kSentExch,       // "mD"
  kManualSent,     // "mRuchN"
  kCall,           // "CAL"
  kRcvdRst,        // "RST"
  kRcvdNr,         // "Num"
  kRcvdExch,       // "Dp"
  kManualRcvd,     // "RuchNu"
  kCount
};
inline constexpr std::size_t kTokenCount = static_cast<std::size_t>(Token::kCount);

// Where the tokens of a template stand (character positions, case-sensitive search).
class LineTemplate {
 public:
  static LineTemplate Parse(std::string_view tmpl);

  bool Has(Token token) const { return Column(token).has_value(); }
  std::optional<std::size_t> Column(Token token) const {
    return columns_[static_cast<std::size_t>(token)];
  }
  // Width of the frequency token: "*****f" 6, "****f" 5, "***f" 4, "**f" 3; 0 for a bare
  // "*f" or none.
  std::size_t FrequencyWidth() const { return frequency_width_; }

 private:
  std::array<std::optional<std::size_t>, kTokenCount> columns_{};
  std::size_t frequency_width_ = 0;
};

// The frequency text of a band value: right-aligned to the width of the template's
// frequency token when the contest follows the template; a value as wide or wider is kept.
std::string FrequencyText(std::string_view band_value, const LineTemplate& tmpl,
                          bool follows_template);

// The time key of a record's date (YYMMDD) and time (HHMM): month, day and time as digits of
// fixed width, so that text order is time order across days and months.
std::string TimeKey(std::string_view yymmdd, std::string_view time);

// Sorts the data rows (stable): by sent number when the template has "mNu", else by the
// time key. Numbers compare by value ("2" before "10") and come before other texts, which
// compare as texts.
void SortConverted(core::Table& qsos, const LineTemplate& tmpl);

// The Cabrillo QSO line of one converted row: "QSO:", the frequency straight after it, and
// every other value at its token's column. A value too wide for its gap pushes the next one
// on, always leaving a blank between two values, so no two values ever run together.
// Trailing blanks and then trailing ";" are removed.
std::string QsoLine(const core::Table& qsos, std::size_t row, const LineTemplate& tmpl);

}  // namespace quillmar::convert
