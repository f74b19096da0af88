#pragma once
// A thin model over one of the engine's tables: row 0 is the heading, the data rows are
// the model's rows. Cells are read when a view asks for them, so a report of a million
// QSOs costs the window nothing until it is shown. The table is borrowed: the window
// attaches it when a stage has ended and detaches it before the next one starts.

#include <QAbstractTableModel>

#include "core/table.h"

namespace quillmar::gui {

class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // nullptr shows nothing. Resets the model.
  void SetTable(const core::Table* table);
  const core::Table* table() const { return table_; }
  // Columns beyond `count` are not shown (the unconfirmed table's hidden columns).
  void SetColumnLimit(int count);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  const core::Table* table_ = nullptr;
  int column_limit_ = -1;
};

}  // namespace quillmar::gui
