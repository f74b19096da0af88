#include "gui/main_window/tables_page.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace quillmar::gui {

TablesPage::TablesPage(QWidget* parent) : QWidget(parent), tabs_(new QTabWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(tabs_);
  tabs_->tabBar()->setAutoHide(true);
}

void TablesPage::AddTable(const QString& caption, Pick pick) {
  auto* view = new QTableView;
  auto* model = new TableModel(view);
  view->setModel(model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->setVisible(false);
  view->horizontalHeader()->setStretchLastSection(true);
  tabs_->addTab(view, caption);
  picks_.push_back(std::move(pick));
  models_.push_back(model);
  views_.push_back(view);
}

void TablesPage::Attach(const app::Session& session) {
  for (std::size_t i = 0; i < picks_.size(); ++i) {
    models_[i]->SetTable(&picks_[i](session));
    // Columns fitted to a sample of rows: a full measure would read every cell.
    views_[i]->horizontalHeader()->setResizeContentsPrecision(200);
    views_[i]->resizeColumnsToContents();
  }
}

void TablesPage::Detach() {
  for (TableModel* model : models_) model->SetTable(nullptr);
}

}  // namespace quillmar::gui
