/*
 * Checks SortByColumn against a plain selection sort on random tables, then pins down its tie
 * order, how it rewrites number text, and how it stops on a cell that is not a number. It also
 * checks CorrectTies, which reorders each run of equal results by percentage and writes one
 * journal line per run. MakeTable and Column let each case be written as data rows only. Row 0 is
 * never treated as data.
 */
#include "scoring/sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/numbers.h"

namespace quillmar::scoring {
namespace {

// The selection sort as the judges' program has always run it, quadratic and all: the
// reference the fast sort must agree with, row for row and text for text.
void LiteralSortByColumn(core::Table& table, std::size_t column, std::size_t first,
                         std::size_t last) {
  // Each position r from first up to last - 1 takes the largest value among rows r..last. The
  // comparison is a strict >, so among equal values the earliest row found wins. The swap can
  // carry row r's old contents past its equals. Row `last` is never a target of this loop, so its
  // text is never rewritten.
  for (std::size_t r = first; r < last; ++r) {
    std::size_t best = r;
    // Every cell in the range must parse, because the optional is dereferenced unchecked. The
    // random tables below only ever hold numbers.
    double best_value = *core::ParseDouble(table.Cell(r, column));
    for (std::size_t k = r + 1; k <= last; ++k) {
      double value = *core::ParseDouble(table.Cell(k, column));
      if (value > best_value) {
        best = k;
        best_value = value;
      }
    }
    table.SwapRows(r, best);
    // The winner's cell is replaced by FormatNumber's text. For example, "700.50" becomes "700.5"
    // and "600.0" becomes "600".
    table.SetCell(r, column, core::FormatNumber(best_value));
  }
}

core::Table MakeTable(const std::vector<std::vector<std::string>>& rows) {
  // The table starts with one leading row, row 0, which Column skips. Its width is taken from the
  // first data row, and an empty list gives a width of 1.
  core::Table table(1, rows.empty() ? 1 : rows[0].size());
  for (const auto& row : rows) table.AppendRow(row);
  return table;
}

std::vector<std::string> Column(const core::Table& table, std::size_t column) {
  std::vector<std::string> out;
  for (std::size_t r = 1; r < table.RowCount(); ++r) out.push_back(table.CellText(r, column));
  return out;
}

TEST(SortByColumnTest, AgreesWithTheLiteralSelectionSortOnRandomTables) {
  // The fixed seed makes every run draw the same tables, so a failing round number can be
  // reproduced.
  std::mt19937 random(20240607);
  for (int round = 0; round < 400; ++round) {
    std::size_t rows = 1 + random() % 60;
    // Drawing from at most 8 distinct values makes ties common.
    int spread = 1 + static_cast<int>(random() % 8);  // few distinct values: many ties
    core::Table table(1, 3);
    for (std::size_t r = 0; r < rows; ++r) {
      int value = static_cast<int>(random() % spread);
      // One value in three gets ".0", so equal numbers can carry different texts. A sort that
      // moves the wrong one of two equal rows then shows up in the comparison.
      std::string text = std::to_string(value) + (random() % 3 == 0 ? ".0" : "");
      // Column 0 holds the row's first position and column 2 a random tag. Together they make rows
      // with equal values tell apart when whole rows are compared.
      table.AppendRow({std::to_string(r), text, "x" + std::to_string(random() % 5)});
    }
    // first lies in 1..rows and last in first..rows. first == last gives a one-row range that
    // nothing moves.
    std::size_t first = 1 + random() % rows;
    std::size_t last = first + random() % (rows - first + 1);
    if (round % 2 == 0) {
      first = 1;
      last = rows;
    }
    core::Table expected = table;
    LiteralSortByColumn(expected, 1, first, last);
    SortByColumn(table, 1, first, last);
    // Every row is compared, including row 0 and the rows outside the range, so the test also
    // proves those rows are left untouched.
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
      ASSERT_EQ(table.Row(r), expected.Row(r)) << "round " << round << " row " << r;
    }
  }
}

TEST(SortByColumnTest, EqualValuesFollowTheExchangesNotTheirFirstOrder) {
  // Position 1 takes the 9 and sends A to row 3, past B: the sort is not stable.
  auto table = MakeTable({{"A", "5"}, {"B", "5"}, {"C", "9"}});
  SortByColumn(table, 1);
  EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"C", "B", "A"}));
}

TEST(SortByColumnTest, RewritesEveryPositionButTheLast) {
  auto table = MakeTable({{"A", "500.0"}, {"B", "700.50"}, {"C", "600.0"}});
  SortByColumn(table, 1);
  // Trace: at position 1, 700.50 from row 2 wins and is written as "700.5". At position 2, 600.0
  // beats 500.0 and becomes "600". The last row keeps its own text "500.0".
  EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"700.5", "600", "500.0"}));
}

TEST(SortByColumnTest, ACellThatIsNoNumberStopsTheSort) {
  auto table = MakeTable({{"A", "5"}, {"B", "x"}});
  EXPECT_THROW(SortByColumn(table, 1), NotANumberError);
  auto single = MakeTable({{"A", "x"}});
  // With one data row there is no position to fill before the last, so the non-number is never
  // read.
  EXPECT_NO_THROW(SortByColumn(single, 1));
}

struct TieCase {
  const char* name;
  // Columns are call, result, percentage. The calls and percentages fields are the expected
  // columns 0 and 2 after the correction.
  std::vector<std::vector<std::string>> rows;  // call, result, percentage
  std::vector<std::string> calls;
  std::vector<std::string> percentages;
  std::vector<std::string> journal;
};

TEST(CorrectTiesTest, ReordersEqualResultsByPercentage) {
  // In "run at the end", B and C tie at 500 in data rows 2 and 3. C's 95.5 comes before B's 90.0,
  // and the journal names rows 2 to 3. A table with no equal results writes no journal line.
  const std::vector<TieCase> cases = {
      {"run at the end",
       {{"A", "700", "80.0"}, {"B", "500", "90.0"}, {"C", "500", "95.5"}},
       {"A", "C", "B"},
       {"80.0", "95.5", "90.0"},
       {"Коррекция результатов для \"SOAB\" выполнена (строки от ID: 2 до ID: 3)"}},
      {"hundred and nought keep their texts",
       {{"A", "10", "0"}, {"B", "10", "100"}, {"C", "10", "50.0"}},
       {"B", "C", "A"},
       {"100", "50.0", "0"},
       {"Коррекция результатов для \"SOAB\" выполнена (строки от ID: 1 до ID: 3)"}},
      {"two runs",
       {{"A", "9", "1.0"},
        {"B", "9", "2.0"},
        {"C", "5", "3.0"},
        {"D", "4", "1.0"},
        {"E", "4", "66.7"}},
       {"B", "A", "C", "E", "D"},
       {"2.0", "1.0", "3.0", "66.7", "1.0"},
       {"Коррекция результатов для \"SOAB\" выполнена (строки от ID: 1 до ID: 2)",
        "Коррекция результатов для \"SOAB\" выполнена (строки от ID: 4 до ID: 5)"}},
      {"equal percentages keep the sort's order",
       {{"A", "7", "50.0"}, {"B", "7", "50.0"}},
       {"A", "B"},
       {"50.0", "50.0"},
       {"Коррекция результатов для \"SOAB\" выполнена (строки от ID: 1 до ID: 2)"}},
      {"nought percentages do not lose their leading digit",
       {{"A", "0", "0"}, {"B", "0", "0.5"}, {"C", "0", "0"}},
       {"B", "A", "C"},
       {"0.5", "0", "0"},
       {"Коррекция результатов для \"SOAB\" выполнена (строки от ID: 1 до ID: 3)"}},
      {"no ties", {{"A", "3", "1.0"}, {"B", "2", "9.0"}}, {"A", "B"}, {"1.0", "9.0"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = MakeTable(c.rows);
    core::Journal journal;
    // Column 1 holds the results and column 2 the percentages. The name "SOAB" appears quoted in
    // each journal line.
    CorrectTies(table, "SOAB", 1, 2, journal);
    EXPECT_EQ(Column(table, 0), c.calls);
    EXPECT_EQ(Column(table, 2), c.percentages);
    EXPECT_EQ(journal.Lines(), c.journal);
  }
}

TEST(CorrectTiesTest, EmptyPercentagesStayEmpty) {
  auto table = MakeTable({{"A", "4", ""}, {"B", "4", ""}});
  core::Journal journal;
  CorrectTies(table, "Extra", 1, 2, journal);
  EXPECT_EQ(Column(table, 2), (std::vector<std::string>{"", ""}));
}

TEST(CorrectTiesTest, AResultThatIsNoNumberStopsTheCorrection) {
  auto table = MakeTable({{"A", "4", "1.0"}, {"B", "?", "2.0"}});
  core::Journal journal;
  EXPECT_THROW(CorrectTies(table, "SOAB", 1, 2, journal), NotANumberError);
}

}  // namespace
}  // namespace quillmar::scoring
