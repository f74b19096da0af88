/*
 * Shows a list of result tables as one read-only tab each. SetTables drops every old tab and its
 * model, then builds a view per table, and the models point straight at the caller's tables.
 */
#include "gui/windows/result_tables_window.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/models/table_view.h"

namespace quillmar::gui {

ResultTablesWindow::ResultTablesWindow(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), tabs_(new QTabWidget(this)) {
  setWindowTitle(title);
  resize(900, 560);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(tabs_);
}

// Old pages are deleted, and their models with them, before models_ is cleared. The caller must
// detach with nullptr before its tables go, because each model keeps a pointer into them.
void ResultTablesWindow::SetTables(const std::vector<app::ResultTable>* tables) {
  while (tabs_->count() > 0) {
    QWidget* page = tabs_->widget(0);
    tabs_->removeTab(0);
    delete page;
  }
  models_.clear();
  if (!tables) return;
  for (const app::ResultTable& result : *tables) {
    auto* model = new TableModel(this);
    model->SetTable(&result.table);
    QTableView* view = MakeTableView(model);
    // Reparenting puts the model under its view, so deleting a page in the next SetTables deletes
    // its model too.
    model->setParent(view);
    // The place column numbers the rows already; the last column keeps its own width.
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(false);
    FitColumns(view, 200);
    models_.push_back(model);
    tabs_->addTab(view, QString::fromStdString(result.name));
  }
}

}  // namespace quillmar::gui
