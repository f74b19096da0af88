/*
 * Tests for Table, a grid of text cells. Row 0 holds the heading, which DataRowCount leaves out of
 * its count and FindInColumn does not search. They check that short and long texts read back
 * alike, that memory use stays bounded, and that a cell can be set from another cell. They also
 * cover deleting, filtering, reordering, resizing, inserting and swapping rows, copies that share
 * nothing, and enum column indices.
 */
#include "core/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmar::core {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Collects every row, heading included, so a whole table can be compared at once.
Rows AllRows(const Table& t) {
  Rows out;
  for (std::size_t r = 0; r < t.RowCount(); ++r) out.push_back(t.Row(r));
  return out;
}

// Heading plus one row per text, column 1 holding the row's number as text.
Table Numbered(const std::vector<std::string>& texts) {
  // Starts with one row, the heading, so data row i is also numbered i in column 1.
  Table t(1, 2);
  t.SetRow(0, {"Текст", "№"});
  for (std::size_t i = 0; i < texts.size(); ++i) t.AppendRow({texts[i], std::to_string(i + 1)});
  return t;
}

// Seven bytes fit inside a cell's slot, eight go to the arena; both must read back the same.
const std::vector<std::string> kTexts = {"",
                                         "a",
                                         "1234567",
                                         "12345678",
                                         std::string("a\0b", 3),
                                         "Ёж",
                                         "Ёжик",
                                         "QSO за пределами соревнований!",
                                         std::string(300, 'x')};

// The (r + c) index puts each text in several cells and columns. Reads past the table give "", but
// writing past it throws out_of_range.
TEST(Table, KeepsShortAndLongCellsAlike) {
  Table t(kTexts.size(), 3);
  for (std::size_t r = 0; r < kTexts.size(); ++r) {
    for (std::size_t c = 0; c < 3; ++c) t.SetCell(r, c, kTexts[(r + c) % kTexts.size()]);
  }
  for (std::size_t r = 0; r < kTexts.size(); ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(t.Cell(r, c), kTexts[(r + c) % kTexts.size()]) << r << "," << c;
    }
  }
  EXPECT_EQ(t.Cell(99, 0), "");
  EXPECT_EQ(t.Cell(0, 99), "");
  EXPECT_THROW(t.SetCell(kTexts.size(), 0, "x"), std::out_of_range);
}

TEST(Table, ShortCellsTakeNoTextArena) {
  const std::size_t rows = 10000;
  Table small(rows, 2), large(rows, 2);
  // A fresh table's size is the baseline. "UA3ABC" has six bytes and must add nothing. "UA3ABC/P"
  // has eight and must add at least 10000 × 8 = 80000 bytes.
  std::size_t slots = small.MemoryBytes();
  for (std::size_t r = 0; r < rows; ++r) {
    small.SetCell(r, 0, "UA3ABC");    // a call sign: inside the slot
    large.SetCell(r, 0, "UA3ABC/P");  // one byte more: in the arena
  }
  EXPECT_EQ(small.MemoryBytes(), slots);
  EXPECT_GE(large.MemoryBytes(), slots + rows * 8);
}

// An empty view may point nowhere (what a default string_view holds); storing it must not
// copy from the null pointer, which the sanitizer build would stop at.
TEST(Table, AnEmptyCellFromANullViewIsEmpty) {
  Table t(1, 2);
  // The cell holds text first, so the empty view must replace it rather than merely start empty.
  t.SetCell(0, 0, "x");
  t.SetCell(0, 0, std::string_view());
  t.SetRow(0, {std::string_view(), std::string_view("y")});
  EXPECT_EQ(t.Cell(0, 0), "");
  EXPECT_EQ(t.Cell(0, 1), "y");
}

// Cell 1 grows, shrinks, empties and grows again, and the cells around it must never change.
TEST(Table, OverwritingCellsKeepsNeighboursAndBoundsMemory) {
  Table t(3, 1);
  t.SetCell(0, 0, "before 0 before");
  t.SetCell(2, 0, "after 2 after");
  const std::vector<std::string> sequence = {
      "long text number one", "shorter text", "tiny", "", "a text longer than all before it", "x"};
  for (const std::string& text : sequence) {
    t.SetCell(1, 0, text);
    EXPECT_EQ(t.Cell(1, 0), text);
    EXPECT_EQ(t.Cell(0, 0), "before 0 before");
    EXPECT_EQ(t.Cell(2, 0), "after 2 after");
  }

  // Stages rewrite marks over and over; the table must not keep every text it ever held.
  Table marks(100, 1);
  // Lengths alternate between 100 and 101. Keeping every old text would take about 100 cells ×
  // 1000 rounds × 100 bytes, roughly 10 MB, well above the 4 MiB bound.
  for (int round = 0; round < 1000; ++round) {
    std::string text(100 + round % 2, static_cast<char>('a' + round % 26));
    for (std::size_t r = 0; r < 100; ++r) marks.SetCell(r, 0, text);
  }
  EXPECT_LT(marks.MemoryBytes(), 4u << 20);
  // The last round is 999: length 100 + 1 = 101, letter 'a' + 999 % 26 = 'a' + 11 = 'l'.
  EXPECT_EQ(marks.Cell(42, 0), std::string(101, 'a' + 999 % 26));
}

TEST(Table, SetCellFromItsOwnCells) {
  Table t = Numbered({"a long text in the arena", "short"});
  t.SetCell(2, 0, t.Cell(1, 0));
  t.SetCell(1, 0, t.Cell(1, 0));
  t.SetCell(1, 1, t.Cell(2, 0));
  EXPECT_EQ(t.Cell(1, 0), "a long text in the arena");
  EXPECT_EQ(t.Cell(2, 0), "a long text in the arena");
  EXPECT_EQ(t.Cell(1, 1), "a long text in the arena");
}

TEST(Table, DeleteRowMovesLaterRowsUp) {
  Table t = Numbered({"first long text", "2", "third long text"});
  // Row 2 is the data row "2". The numbers in column 1 show that the rows after it kept their
  // order.
  t.DeleteRow(2);
  EXPECT_EQ(AllRows(t), (Rows{{"Текст", "№"}, {"first long text", "1"}, {"third long text", "3"}}));
  t.DeleteRow(7);  // beyond the table: nothing happens
  EXPECT_EQ(t.RowCount(), 3u);
  // RowCount includes the heading; DataRowCount does not.
  EXPECT_EQ(t.DataRowCount(), 2u);
}

TEST(Table, KeepRowsKeepsFlaggedRowsInOrder) {
  // Flags cover rows 0 to 3: the heading and "three" are kept, "one" and "two" are dropped, and
  // "four" is past the flags.
  Table t = Numbered({"one long text", "two", "three long text", "four"});
  t.KeepRows({true, false, false, true});  // flags index the heading too; rows past them stay
  EXPECT_EQ(AllRows(t), (Rows{{"Текст", "№"}, {"three long text", "3"}, {"four", "4"}}));
}

TEST(Table, ReorderPutsRowsInTheGivenOrder) {
  Table t = Numbered({"one long text", "two", "three long text"});
  // Each entry gives the old row for that new position: new row 1 is old row 3.
  t.Reorder({0, 3, 1, 2});
  EXPECT_EQ(AllRows(t),
            (Rows{{"Текст", "№"}, {"three long text", "3"}, {"one long text", "1"}, {"two", "2"}}));
  // A row twice would leave two cells sharing one text.
  Rows before = AllRows(t);
  EXPECT_THROW(t.Reorder({0, 1, 1, 2}), std::invalid_argument);
  EXPECT_THROW(t.Reorder({0, 1, 2, 4}), std::invalid_argument);
  EXPECT_THROW(t.Reorder({0, 1}), std::invalid_argument);
  EXPECT_EQ(AllRows(t), before);
}

// Growing pads with empty cells. Shrinking drops cells, and the text in column 3 does not come
// back when the table widens again.
TEST(Table, ResizeKeepsTheCellsThatStillFit) {
  Table t = Numbered({"first long text", "2"});
  t.Resize(3, 4);
  EXPECT_EQ(AllRows(t),
            (Rows{{"Текст", "№", "", ""}, {"first long text", "1", "", ""}, {"2", "2", "", ""}}));
  t.SetCell(1, 3, "a new long column");
  t.Resize(2, 1);
  EXPECT_EQ(AllRows(t), (Rows{{"Текст"}, {"first long text"}}));
  t.SetColCount(2);
  t.SetRowCount(3);
  EXPECT_EQ(AllRows(t), (Rows{{"Текст", ""}, {"first long text", ""}, {"", ""}}));
}

// A row longer than the table widens every row. Tracing it: after AppendRow the rows are heading,
// a, b, c. InsertRow(1) gives heading, empty, a, b, c, and swapping rows 2 and 4 gives heading,
// empty, c, b, a. So "b" sits in row 3.
TEST(Table, RowEditsWidenAndShift) {
  Table t = Numbered({"a", "b"});
  t.AppendRow({"c", "3", "an extra column"});
  EXPECT_EQ(t.ColCount(), 3u);
  t.InsertRow(1);
  t.SwapRows(2, 4);
  EXPECT_EQ(AllRows(t), (Rows{{"Текст", "№", ""},
                              {"", "", ""},
                              {"c", "3", "an extra column"},
                              {"b", "2", ""},
                              {"a", "1", ""}}));
  EXPECT_EQ(t.FindInColumn(0, "b"), 3u);
  EXPECT_EQ(t.FindInColumn(0, "Текст"), Table::npos);  // the heading is not searched
}

// Changes to either table, long texts in the arena included, never show in the other.
TEST(Table, CopiesAreIndependent) {
  Table original = Numbered({"a long text in the arena", "short"});
  Table copy = original;
  original.SetCell(1, 0, "changed, and long as well");
  original.DeleteRow(2);
  EXPECT_EQ(AllRows(copy),
            (Rows{{"Текст", "№"}, {"a long text in the arena", "1"}, {"short", "2"}}));
  copy.SetCell(2, 0, "another long text in the copy");
  EXPECT_EQ(AllRows(original), (Rows{{"Текст", "№"}, {"changed, and long as well", "1"}}));
}

// Cell, SetCell and CellText accept an enum class as the column index; an unset cell reads as "".
TEST(Table, NamedColumns) {
  enum class Col { kCall, kMark };
  Table t(2, 2);
  t.SetCell(1, Col::kMark, "++");
  EXPECT_EQ(t.Cell(1, Col::kMark), "++");
  EXPECT_EQ(t.CellText(1, Col::kCall), "");
}

}  // namespace
}  // namespace quillmar::core
