/*
 * Holds one tab per added table, each with its own model over a session table found by its Pick
 * function. Attach points every model at its table and fits the columns; Detach clears every model
 * before the session is gone.
 */
#include "gui/main_window/tables_page.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "gui/models/table_view.h"

namespace quillmar::gui {

TablesPage::TablesPage(QWidget* parent) : QWidget(parent), tabs_(new QTabWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(tabs_);
  // With only one table the tab bar hides itself.
  tabs_->tabBar()->setAutoHide(true);
}

void TablesPage::AddTable(const QString& caption, Pick pick) {
  auto* model = new TableModel(this);
  QTableView* view = MakeTableView(model);
  // The model is reparented to its view, so deleting the tab's view also deletes the model.
  model->setParent(view);
  view->verticalHeader()->setVisible(false);
  tabs_->addTab(view, caption);
  picks_.push_back(std::move(pick));
  models_.push_back(model);
  views_.push_back(view);
}

void TablesPage::Attach(const app::Session& session) {
  for (std::size_t i = 0; i < picks_.size(); ++i) {
    models_[i]->SetTable(&picks_[i](session));
    FitColumns(views_[i]);
  }
}

void TablesPage::Detach() {
  for (TableModel* model : models_) model->SetTable(nullptr);
}

}  // namespace quillmar::gui
