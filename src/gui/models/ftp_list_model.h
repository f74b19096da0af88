#pragma once
// "Файлы на сервере": the entries of the current FTP folder. The model keeps its own copy,
// taken when a listing has ended, so the worker may list the next folder meanwhile.

#include <QAbstractTableModel>
#include <vector>

#include "comms/ftp_client.h"

namespace quillmar::gui {

class FtpListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit FtpListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetEntries(std::vector<comms::FtpEntry> entries);
  const std::vector<comms::FtpEntry>& entries() const { return entries_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<comms::FtpEntry> entries_;
};

}  // namespace quillmar::gui
