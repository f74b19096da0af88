/*
 * Serves a borrowed engine table to Qt views: table row 0 feeds the column headings, and each
 * later table row is one model row. Cells are converted to text only when a view asks for them.
 * SetTable and SetColumnLimit both reset the model so that views ask again for the counts. A
 * non-negative column limit caps every count and read.
 */
#include "gui/models/table_model.h"

namespace quillmar::gui {

void TableModel::SetTable(const core::Table* table) {
  beginResetModel();
  table_ = table;
  endResetModel();
}

void TableModel::SetColumnLimit(int count) {
  beginResetModel();
  column_limit_ = count;
  endResetModel();
}

int TableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_) return 0;
  return static_cast<int>(table_->DataRowCount());
}

int TableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_) return 0;
  int cols = static_cast<int>(table_->ColCount());
  return column_limit_ >= 0 ? std::min(cols, column_limit_) : cols;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  // Both bounds go through rowCount and columnCount, so a column beyond the limit is never read.
  if (!table_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  // The +1 skips the heading: model row 0 reads table row 1.
  std::string_view cell = table_->Cell(static_cast<std::size_t>(index.row()) + 1,
                                       static_cast<std::size_t>(index.column()));
  // A tooltip is given only for a cell holding a line break; a one-line cell has none.
  if (role == Qt::ToolTipRole && cell.find('\n') == std::string_view::npos) return {};
  return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !table_ || section < 0) return {};
  if (orientation == Qt::Vertical) {
    // Rows are numbered from 1, so section 0 shows 1.
    return section < rowCount() ? QVariant(section + 1) : QVariant();
  }
  if (section >= columnCount()) return {};
  std::string_view cell = table_->Cell(0, static_cast<std::size_t>(section));
  return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
}

}  // namespace quillmar::gui
