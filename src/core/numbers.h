#pragma once
// Number formatting and rounding. The decimal separator is always "." whatever the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::core {

// Half to even, as the program's whole-number rounding does everywhere: 100.5 -> 100,
// 101.5 -> 102, -2.5 -> -2.
double RoundHalfEven(double value);
std::int64_t RoundToInt(double value);
// Half to even at the first decimal: 2.25 -> 2.2, 2.35 -> 2.4 (on the decimal text, not on
// the binary approximation).
double RoundTenthsHalfEven(double value);

// Shortest decimal text of the number taken to fifteen significant digits, "." as
// separator, no exponent for ordinary magnitudes, no trailing zeros: 12 -> "12",
// 0.5 -> "0.5", -3.25 -> "-3.25", 0.1 + 0.2 -> "0.3".
std::string FormatNumber(double value);
// Fixed number of decimals.
std::string FormatFixed(double value, int decimals);

// Whole text must be an integer (optional sign, blanks around allowed). nullopt otherwise.
std::optional<std::int64_t> ParseInt(std::string_view text);
std::optional<int> ParseInt32(std::string_view text);
// Integer with a default for anything that is not one.
int ToIntDef(std::string_view text, int fallback);
// Whole text must be a decimal number with "." (a "," is accepted as well).
std::optional<double> ParseDouble(std::string_view text);

}  // namespace quillmar::core
