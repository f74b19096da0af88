/*
 * Shows a copied vector of FTP entries as a flat five-column table with display texts only.
 * SetEntries replaces the whole copy inside a model reset.
 */
#include "gui/models/ftp_list_model.h"

namespace quillmar::gui {

namespace {
// The last "Тип" column is kept empty, as the old list had it.
const char* const kHeadings[] = {"Имя", "Размер", "Тип", "Изменен", "Тип"};
constexpr int kColumns = 5;
}  // namespace

void FtpListModel::SetEntries(std::vector<comms::FtpEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

int FtpListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int FtpListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant FtpListModel::data(const QModelIndex& index, int role) const {
  // Only DisplayRole is answered, so the entries have no tooltips or icons.
  if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
  const comms::FtpEntry& entry = entries_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      return QString::fromStdString(entry.name);
    case 1:
      // The size goes out as a number, not as text.
      return static_cast<qulonglong>(entry.size);
    case 2:
      return QString(comms::KindText(entry.kind));
    case 3:
      return QString::fromStdString(comms::FormatFtpTime(entry.modified));
    // The fifth column, and any other column index, shows an empty text.
    default:
      return QString();
  }
}

QVariant FtpListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Rows are numbered from 1.
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= kColumns) return {};
  return QString(kHeadings[section]);
}

}  // namespace quillmar::gui
