#pragma once
// A table model the judge may type into: the same view of an engine table as TableModel,
// with chosen columns editable. Every edit goes straight into the table and is announced
// by `Edited`, so the window can hand the table back to the engine (store a setting).

#include "core/table.h"
#include "gui/models/table_model.h"

#include <vector>

namespace quillmar::gui {

class EditTableModel : public TableModel {
  Q_OBJECT
 public:
  explicit EditTableModel(QObject* parent = nullptr) : TableModel(parent) {}

  // nullptr shows nothing. `editable` lists the editable columns; empty: all of them.
  void SetEditableTable(core::Table* table, std::vector<int> editable = {});
  core::Table* editable_table() const { return table_; }
  // The table was changed from outside (a whole column filled at once).
  void Refresh();

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 signals:
  void Edited(int row, int column);

 private:
  bool Editable(int column) const;

  core::Table* table_ = nullptr;
  std::vector<int> editable_;
};

}  // namespace quillmar::gui
