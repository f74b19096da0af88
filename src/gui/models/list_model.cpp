/*
 * Shows a borrowed vector of strings as a one-column list. The vector must outlive the model's use
 * of it, until SetList(nullptr) or another SetList.
 */
#include "gui/models/list_model.h"

namespace quillmar::gui {

void ListModel::SetList(const std::vector<std::string>* list) {
  beginResetModel();
  list_ = list;
  endResetModel();
}

std::string ListModel::Text(int row) const {
  // Rows out of range, or no list at all, give an empty string.
  if (!list_ || row < 0 || row >= rowCount()) return {};
  return (*list_)[static_cast<std::size_t>(row)];
}

int ListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !list_) return 0;
  return static_cast<int>(list_->size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() != 0) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  return QString::fromStdString((*list_)[static_cast<std::size_t>(index.row())]);
}

}  // namespace quillmar::gui
