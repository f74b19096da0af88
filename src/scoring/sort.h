#pragma once
// Ordering of the result tables: the descending sort by one column and the reordering of
// equal results by their confirmation percentage.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal.h"
#include "core/table.h"

namespace quillmar::scoring {

// A result cell that must be a number is not one. It stops the result build.
class NotANumberError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The order the descending selection sort leaves: for each position r from the first, the
// first of the greatest remaining values is exchanged with the value at r. Element k of the
// answer is the index (into `values`) of the value that ends at position k. Equal values do
// not keep their order (the exchange carries the value at r away), which is why this is
// not a stable sort; the answer is found in n log n steps.
std::vector<std::size_t> SelectionSortOrder(const std::vector<double>& values);

// Sorts the data rows of the table by `column` read as a decimal, greatest first, as the
// selection sort above; whole rows move, and the sorted cells of every position but the
// last are rewritten as the shortest decimal text. Throws NotANumberError when a cell is
// not a number (a table of one row is left alone without being read).
void SortByColumn(core::Table& table, std::size_t column);
// The same over the rows first .. last (inclusive).
void SortByColumn(core::Table& table, std::size_t column, std::size_t first, std::size_t last);

// Within every run of rows with equal results, the rows are put in descending order of the
// percentage column, and each run gets its journal line naming the table's caption and the
// run's first and last rows. Throws NotANumberError for a result or a percentage that is no
// number.
void CorrectTies(core::Table& table, std::string_view caption, std::size_t result_column,
                 std::size_t percent_column, core::Journal& journal);

}  // namespace quillmar::scoring
