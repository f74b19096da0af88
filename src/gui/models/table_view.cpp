#include "gui/models/table_view.h"

#include <QHeaderView>

namespace quillmar::gui {

QTableView* MakeTableView(QAbstractItemModel* model, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setModel(model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

void FitColumns(QTableView* view, int sample) {
  // The rows a column's width is measured on are the vertical header's to say.
  view->verticalHeader()->setResizeContentsPrecision(sample);
  view->resizeColumnsToContents();
  // A cell of a whole list of calls must not push every other column out of sight.
  const int widest = std::max(200, view->viewport()->width() / 2);
  for (int c = 0; c < view->horizontalHeader()->count(); ++c) {
    if (view->columnWidth(c) > widest) view->setColumnWidth(c, widest);
  }
}

}  // namespace quillmar::gui
