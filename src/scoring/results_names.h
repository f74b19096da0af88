#pragma once
// The cells of a result row that come from the participant's report text (operators'
// names, years of birth, ranks held) and the confirmation percentage.

#include <cstddef>
#include <string>
#include <vector>

#include "app/report.h"
#include "core/journal.h"
#include "core/table.h"

namespace quillmar::scoring {

// Where the operator columns stand in the result table (-1: not displayed).
struct OperatorColumns {
  int names = -1;  // "Ф.И.О."
  int years = -1;  // "Год рождения"
  int ranks = -1;  // "Им. разряд"
};

// Fills the operator columns of `row` from the report's header lines: every "OPERATORS: "
// line gives tokens 1..3 as the name (" (Тренер)" added when the last token says so),
// token 4 as the year and token 5 as the rank, one operator per line of the cell; without
// such a line the journal says so (not twice in a row), and a "NAME: " line may still
// give the name. In the hard-wired contest the name gets its category in brackets.
void FillOperatorColumns(const app::Report& report, std::string_view call,
                         const OperatorColumns& columns, bool hard_wired_contest,
                         core::Table& table, std::size_t row, core::Journal& journal);

// The confirmation percentage: confirmed × 100 / claimed to one decimal (halves to even),
// "0" when nothing is claimed, ".0" added to a whole number other than 0 and 100.
std::string PercentText(std::size_t confirmed, std::size_t claimed);

}  // namespace quillmar::scoring
