/*
 * Shows a borrowed mail table in three columns: the name with a tick, an editable address, and the
 * send result. The judge's edits go straight into the table rows. A tick change also sends
 * TicksChanged, and Refresh makes the views read everything again after the table changed as a
 * whole.
 */
#include "gui/models/mail_table_model.h"

#include <QBrush>

namespace quillmar::gui {

namespace {
enum Column { kName = 0, kAddress = 1, kState = 2, kColumns = 3 };
}

QString SendStateText(const comms::MailRecipient& row) {
  switch (row.state) {
    case comms::SendState::kNotSent:
      return {};
    case comms::SendState::kSent:
      return "доставлено";
    case comms::SendState::kFailed:
      return "не доставлено: " + QString::fromStdString(row.error);
    case comms::SendState::kRefused:
      return "адрес неверен";
  }
  // Reached only for a state value outside the listed ones.
  return {};
}

void MailTableModel::SetTable(comms::MailTable* table) {
  beginResetModel();
  table_ = table;
  endResetModel();
}

void MailTableModel::Refresh() {
  // An empty reset makes the views ask again for every row count and cell.
  beginResetModel();
  endResetModel();
}

int MailTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_) return 0;
  return static_cast<int>(table_->Count());
}

int MailTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant MailTableModel::data(const QModelIndex& index, int role) const {
  if (!table_ || !index.isValid() || index.row() >= rowCount()) return {};
  const comms::MailRecipient& row = table_->rows()[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (index.column() == kName) return QString::fromStdString(row.name);
      if (index.column() == kAddress) return QString::fromStdString(row.address);
      // Gives the text of the result column. EditRole gives the same texts, so the address editor
      // starts from the current address.
      return SendStateText(row);
    case Qt::CheckStateRole:
      if (index.column() == kName) return row.ticked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::ForegroundRole:
      if (index.column() == kState &&
          (row.state == comms::SendState::kFailed || row.state == comms::SendState::kRefused)) {
        return QBrush(Qt::red);
      }
      return {};
    default:
      return {};
  }
}

bool MailTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!table_ || !index.isValid() || index.row() >= rowCount()) return false;
  comms::MailRecipient& row = table_->rows()[static_cast<std::size_t>(index.row())];
  // Any check value other than Qt::Checked clears the tick.
  if (index.column() == kName && role == Qt::CheckStateRole) {
    row.ticked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit TicksChanged();
    return true;
  }
  if (index.column() == kAddress && role == Qt::EditRole) {
    // Spaces around a typed address are cut off before it is stored.
    row.address = value.toString().trimmed().toStdString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
  }
  return false;
}

Qt::ItemFlags MailTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kName) f |= Qt::ItemIsUserCheckable;
  // The result column gets neither flag, so it can be neither ticked nor edited.
  if (index.column() == kAddress) f |= Qt::ItemIsEditable;
  return f;
}

QVariant MailTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Rows are numbered from 1.
  if (orientation == Qt::Vertical) return section + 1;
  switch (section) {
    case kName:
      return "Позывной/имя файла";
    case kAddress:
      return "E-MAIL";
    case kState:
      return "Результат отправки";
    default:
      return {};
  }
}

}  // namespace quillmar::gui
