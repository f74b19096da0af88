#pragma once
// The participant mail table of the mailing window: the report name with its tick (the
// letter still to be sent), the address the judge may correct, and what became of the last
// try. The table is borrowed from the window, which swaps it only between two runs.

#include <QAbstractTableModel>

#include "comms/mail_table.h"

namespace quillmar::gui {

class MailTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit MailTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // nullptr shows nothing. Resets the model.
  void SetTable(comms::MailTable* table);
  // The table changed as a whole (a run ended, every tick changed).
  void Refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 signals:
  // A tick was set or cleared by the judge ("Выбрано:" follows).
  void TicksChanged();

 private:
  comms::MailTable* table_ = nullptr;
};

// The last column's words for a row's state.
QString SendStateText(const comms::MailRecipient& row);

}  // namespace quillmar::gui
