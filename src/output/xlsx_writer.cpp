#include "output/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSheetNameMax = 31;
// The longest text a spreadsheet cell holds.
constexpr std::size_t kCellTextMax = 32767;
// Column widths in characters: the longest line of a column plus a margin for the filter
// button of the heading, and a cap so one long remark does not push the others off screen.
constexpr double kColumnMargin = 3;
constexpr double kColumnWidthMin = 6;
constexpr double kColumnWidthMax = 60;

std::size_t LongestLine(std::string_view text) {
  std::size_t longest = 0;
  while (true) {
    std::size_t end = text.find('\n');
    longest = std::max(longest, core::CharLength(text.substr(0, end)));
    if (end == std::string_view::npos) return longest;
    text.remove_prefix(end + 1);
  }
}

bool IsForbidden(char c) {
  return c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\';
}

bool Used(std::string_view name, const std::vector<std::string>& used) {
  return std::any_of(used.begin(), used.end(),
                     [&](const std::string& u) { return core::EqualsNoCase(u, name); });
}

std::string CellValue(std::string_view text) {
  std::string valid = core::SanitizeUtf8(text);
  if (valid.size() > kCellTextMax && core::CharLength(valid) > kCellTextMax) {
    valid = core::CharLeft(valid, kCellTextMax);
  }
  return valid;
}

std::string LibraryError(lxw_error error) { return lxw_strerror(error); }

// Columns as wide as their texts, the heading row kept in view and a filter on it, so that
// a reader who opens the workbook sees whole names and regions and can sort at once.
void ShapeSheet(lxw_worksheet* sheet, const std::vector<std::size_t>& longest, std::size_t rows) {
  for (std::size_t c = 0; c < longest.size(); ++c) {
    double width = std::clamp(static_cast<double>(longest[c]) + kColumnMargin, kColumnWidthMin,
                              kColumnWidthMax);
    auto col = static_cast<lxw_col_t>(c);
    worksheet_set_column(sheet, col, col, width, nullptr);
  }
  if (rows == 0 || longest.empty()) return;
  worksheet_freeze_panes(sheet, 1, 0);
  worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows - 1),
                       static_cast<lxw_col_t>(longest.size() - 1));
}

}  // namespace

std::string ValidSheetName(std::string_view wanted, const std::vector<std::string>& used) {
  std::string base = core::SanitizeUtf8(wanted);
  for (char& c : base) {
    if (IsForbidden(c) || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (!base.empty() && base.front() == '\'') base.front() = '_';
  base = core::CharLeft(base, kSheetNameMax);
  if (!base.empty() && base.back() == '\'') base.back() = '_';
  // The spreadsheet program keeps this name for itself.
  if (base.empty() || core::EqualsNoCase(base, "History")) base += "_";
  std::string name = base;
  for (int n = 2; Used(name, used); ++n) {
    std::string suffix = " (" + std::to_string(n) + ")";
    name = core::CharLeft(base, kSheetNameMax - suffix.size()) + suffix;
  }
  return name;
}

XlsxWriter::XlsxWriter(fs::path file) : file_(std::move(file)) {
  temp_ = file_;
  temp_ += ".part";
  lxw_workbook_options options{};
  // Rows are written in order, so the sheets need not be held in memory: the judging
  // workbook of a large contest holds millions of cells.
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE;
  workbook_ = workbook_new_opt(temp_.c_str(), &options);
  if (!workbook_) throw core::FileError(file_, "cannot start the workbook");
}

XlsxWriter::~XlsxWriter() { Abandon(); }

void XlsxWriter::Abandon() {
  if (!workbook_) return;
  lxw_workbook_free(workbook_);
  workbook_ = nullptr;
  std::error_code ec;
  fs::remove(temp_, ec);
}

std::string XlsxWriter::AddSheet(std::string_view name, const core::Table& table,
                                 const CellText& cell_text) {
  if (!workbook_) throw core::FileError(file_, "the workbook is already closed");
  std::string sheet_name = ValidSheetName(name, names_);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_, sheet_name.c_str());
  if (!sheet) throw core::FileError(file_, "cannot add the sheet " + sheet_name);
  names_.push_back(sheet_name);
  const std::size_t rows = std::min<std::size_t>(table.RowCount(), LXW_ROW_MAX);
  const std::size_t cols = std::min<std::size_t>(table.ColCount(), LXW_COL_MAX);
  std::vector<std::size_t> longest(cols, 0);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < cols; ++c) {
      std::string text = cell_text ? cell_text(r, c, table.Cell(r, c)) : table.CellText(r, c);
      if (text.empty()) continue;
      longest[c] = std::max(longest[c], LongestLine(text));
      lxw_error error =
          worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                 CellValue(text).c_str(), nullptr);
      if (error != LXW_NO_ERROR) throw core::FileError(file_, LibraryError(error));
    }
  }
  ShapeSheet(sheet, longest, rows);
  return sheet_name;
}

void XlsxWriter::Close() {
  if (!workbook_) throw core::FileError(file_, "the workbook is already closed");
  // A workbook has at least one sheet, as a new one in the spreadsheet program has.
  if (names_.empty()) AddSheet("Лист1", core::Table());
  lxw_error error = workbook_close(workbook_);
  workbook_ = nullptr;
  std::error_code ec;
  if (error != LXW_NO_ERROR) {
    fs::remove(temp_, ec);
    throw core::FileError(file_, LibraryError(error));
  }
  fs::rename(temp_, file_, ec);
  if (ec) {
    std::string reason = ec.message();
    fs::remove(temp_, ec);
    throw core::FileError(file_, "cannot replace the file: " + reason);
  }
}

}  // namespace quillmar::output
