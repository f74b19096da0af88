#pragma once
// The grid of text cells every stage works on: row 0 is the heading row, data rows start at
// 1, columns are numbered from 0. Name columns with enums and pass them straight in:
// table.Cell(row, ReportCol::Mark).
//
// Cells are kept compactly, because a report table of the largest contests holds millions
// of rows: a cell of up to seven bytes lives inside its 8-byte slot, a longer one in one
// text arena per table. A view returned by Cell() stays valid until the table changes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillmar::core {

static_assert(std::endian::native == std::endian::little, "cell slots assume little-endian");

template <typename E>
concept ColumnEnum = std::is_enum_v<E>;

class Table {
 public:
  Table() = default;
  Table(std::size_t rows, std::size_t cols);

  std::size_t RowCount() const { return rows_; }
  std::size_t ColCount() const { return cols_; }
  // Number of data rows (rows after the heading row).
  std::size_t DataRowCount() const { return rows_ > 0 ? rows_ - 1 : 0; }
  bool Empty() const { return rows_ == 0; }

  // Changes the size; cells that still fit keep their text, new cells are empty.
  void Resize(std::size_t rows, std::size_t cols);
  void SetRowCount(std::size_t rows) { Resize(rows, cols_); }
  void SetColCount(std::size_t cols) { Resize(rows_, cols); }
  void Clear();

  // Out-of-range cells read as empty text; writing one is a programming error (throws).
  std::string_view Cell(std::size_t row, std::size_t col) const;
  std::string CellText(std::size_t row, std::size_t col) const {
    return std::string(Cell(row, col));
  }
  void SetCell(std::size_t row, std::size_t col, std::string_view text);

  template <ColumnEnum E>
  std::string_view Cell(std::size_t row, E col) const {
    return Cell(row, static_cast<std::size_t>(col));
  }
  template <ColumnEnum E>
  std::string CellText(std::size_t row, E col) const {
    return CellText(row, static_cast<std::size_t>(col));
  }
  template <ColumnEnum E>
  void SetCell(std::size_t row, E col, std::string_view text) {
    SetCell(row, static_cast<std::size_t>(col), text);
  }

  std::vector<std::string> Row(std::size_t row) const;
  // Sets a row's cells from the start; cells beyond `cells` are cleared. Widens the table
  // when the row has more cells than columns.
  void SetRow(std::size_t row, const std::vector<std::string>& cells);
  void SetRow(std::size_t row, std::initializer_list<std::string_view> cells);
  // Appends a row and returns its number.
  std::size_t AppendRow();
  std::size_t AppendRow(const std::vector<std::string>& cells);
  std::size_t AppendRow(std::initializer_list<std::string_view> cells);
  // Copies one row of another table (the columns both have).
  void CopyRowFrom(std::size_t row, const Table& other, std::size_t other_row);

  void InsertRow(std::size_t row);
  // Removes one row; the later rows move up by one and the row count shrinks by one.
  void DeleteRow(std::size_t row);
  // Keeps the rows whose flag is true (flags indexed by row), in order; one pass.
  void KeepRows(const std::vector<bool>& keep);
  void SwapRows(std::size_t a, std::size_t b);
  // Puts the rows in the given order: new row i is old row order[i]. order.size() must be
  // RowCount().
  void Reorder(const std::vector<std::size_t>& order);

  // First row from `from` on whose cell in `col` equals `text`, or npos.
  std::size_t FindInColumn(std::size_t col, std::string_view text, std::size_t from = 1) const;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Memory the cells take (slots and arena), for the benchmarks.
  std::size_t MemoryBytes() const;

 private:
  using Slot = std::uint64_t;
  static constexpr std::size_t kInline = 7;

  Slot MakeSlot(std::string_view text);
  std::string_view SlotText(const Slot& slot) const;
  void Release(const Slot& slot);
  void MaybeCompact();

  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  std::vector<Slot> slots_;  // rows_ * cols_, row by row
  std::string arena_;
  std::size_t waste_ = 0;  // arena bytes no slot points to any more
};

}  // namespace quillmar::core
