/*
 * Extends TableModel with a writable table pointer and a list of editable columns. setData writes
 * straight into that table, then announces the change to the views and through Edited.
 */
#include "gui/models/edit_table_model.h"

#include <algorithm>

namespace quillmar::gui {

void EditTableModel::SetEditableTable(core::Table* table, std::vector<int> editable) {
  table_ = table;
  editable_ = std::move(editable);
  SetTable(table);
}

void EditTableModel::Refresh() {
  if (rowCount() == 0 || columnCount() == 0) return;
  // Announces every cell as changed without a model reset, so the row and column counts stay as
  // they are.
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool EditTableModel::Editable(int column) const {
  // An empty list makes every column editable; a list such as {2, 5} allows only columns 2 and 5.
  return editable_.empty() || std::find(editable_.begin(), editable_.end(), column) != editable_.end();
}

Qt::ItemFlags EditTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = TableModel::flags(index);
  if (table_ && index.isValid() && Editable(index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant EditTableModel::data(const QModelIndex& index, int role) const {
  // The editor starts from the cell's text.
  return TableModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
}

bool EditTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!table_ || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() ||
      index.column() >= columnCount() || !Editable(index.column())) {
    return false;
  }
  // Table row 0 is not a view row, so view row 0 writes table row 1.
  table_->SetCell(static_cast<std::size_t>(index.row()) + 1, static_cast<std::size_t>(index.column()),
                  value.toString().toStdString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  emit Edited(index.row(), index.column());
  return true;
}

}  // namespace quillmar::gui
