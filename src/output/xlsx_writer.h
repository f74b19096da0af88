#pragma once
// Spreadsheet workbooks (.xlsx): one sheet per table, every cell written as text, the
// heading row as the sheet's first row. A sheet name is made valid and unique when the
// call or caption it comes from is not one.
//
// The judging workbook of a large contest holds thousands of sheets and millions of cells:
// each sheet is laid out and compressed on its own (on the free processors, a few ahead
// of the file) and stored as soon as the ones before it are, so only those few are held.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/table.h"

namespace quillmar::output {

// The name a sheet gets for `wanted`: the characters a sheet name cannot hold ([ ] : * ? / \)
// become "_", an apostrophe may not open or close it, it is cut to 31 characters, and a
// name already in `used` (letter case ignored) gets " (2)", " (3)" ... in its last places.
std::string ValidSheetName(std::string_view wanted, const std::vector<std::string>& used);

class XlsxWriter {
 public:
  // A cell's text as it goes into the sheet, given its row and column in the table.
  using CellText = std::function<std::string(std::size_t row, std::size_t col, std::string_view)>;

  // Starts a workbook that Close() writes to `file`. Throws core::FileError.
  explicit XlsxWriter(std::filesystem::path file);
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // Adds a sheet holding the table (row 0 first); returns the sheet's name. The table and
  // what `cell_text` reads must stay as they are until Close() or the writer's end.
  std::string AddSheet(std::string_view name, const core::Table& table,
                       const CellText& cell_text = {});
  // Writes the file, replacing an existing one only once the new one is complete.
  // Throws core::FileError.
  void Close();

 private:
  struct State;

  void Abandon();

  std::filesystem::path file_;
  std::filesystem::path temp_;
  std::unique_ptr<State> state_;
  std::vector<std::string> names_;
  // Rows and columns of each sheet, for its filter range.
  std::vector<std::pair<std::size_t, std::size_t>> sizes_;
};

}  // namespace quillmar::output
