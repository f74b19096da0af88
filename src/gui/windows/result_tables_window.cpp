#include "gui/windows/result_tables_window.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace quillmar::gui {

ResultTablesWindow::ResultTablesWindow(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), tabs_(new QTabWidget(this)) {
  setWindowTitle(title);
  resize(900, 560);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(tabs_);
}

void ResultTablesWindow::SetTables(const std::vector<app::ResultTable>* tables) {
  while (tabs_->count() > 0) {
    QWidget* page = tabs_->widget(0);
    tabs_->removeTab(0);
    delete page;
  }
  models_.clear();
  if (!tables) return;
  for (const app::ResultTable& result : *tables) {
    auto* view = new QTableView;
    auto* model = new TableModel(view);
    model->SetTable(&result.table);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->resizeColumnsToContents();
    models_.push_back(model);
    tabs_->addTab(view, QString::fromStdString(result.name));
  }
}

}  // namespace quillmar::gui
