#pragma once
// A window of result tables, one tab each: the results window ("Результаты соревнований")
// after the run, and the claimed-results window. Tabs are made when tables are attached
// and dropped when they are detached before the next stage.

#include <QTabWidget>
#include <QWidget>
#include <vector>

#include "app/session.h"
#include "gui/models/table_model.h"

namespace quillmar::gui {

class ResultTablesWindow : public QWidget {
  Q_OBJECT
 public:
  ResultTablesWindow(const QString& title, QWidget* parent = nullptr);
  // nullptr or an empty list leaves no tab.
  void SetTables(const std::vector<app::ResultTable>* tables);
  QTabWidget* tabs() const { return tabs_; }
  std::vector<TableModel*> models() const { return models_; }

 private:
  QTabWidget* tabs_;
  std::vector<TableModel*> models_;
};

}  // namespace quillmar::gui
